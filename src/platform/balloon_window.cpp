#include "platform/balloon_window.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QScreen>
#include <QStyle>

namespace {
constexpr int kMargin = 12;

// A carriage return in a report is its line break; a CR LF pair is one break.
QString BalloonLines(const QString& text) {
  QString out = text;
  out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  out.replace(u'\r', u'\n');
  return out;
}
}  // namespace

BalloonWindow::BalloonWindow()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      iconLabel_(new QLabel(this)),
      titleLabel_(new QLabel(this)),
      textLabel_(new QLabel(this)) {
  setObjectName(QStringLiteral("BalloonWindow"));
  setAttribute(Qt::WA_ShowWithoutActivating);
  setBackgroundRole(QPalette::ToolTipBase);
  setAutoFillBackground(true);
  for (QLabel* label : {titleLabel_, textLabel_}) {
    label->setTextFormat(Qt::PlainText);
    label->setForegroundRole(QPalette::ToolTipText);
  }
  QFont bold = titleLabel_->font();
  bold.setBold(true);
  titleLabel_->setFont(bold);
  textLabel_->setWordWrap(true);
  textLabel_->setMaximumWidth(320);

  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(10, 8, 10, 8);
  grid->setHorizontalSpacing(8);
  grid->addWidget(iconLabel_, 0, 0, 2, 1, Qt::AlignTop);
  grid->addWidget(titleLabel_, 0, 1);
  grid->addWidget(textLabel_, 1, 1);
}

void BalloonWindow::ShowBalloon(const QString& title, const QString& text, BalloonIcon icon) {
  if (text.isEmpty()) {
    hide();
    return;
  }
  icon_ = icon;
  titleLabel_->setText(title);
  titleLabel_->setVisible(!title.isEmpty());
  const QString lines = BalloonLines(text);
  textLabel_->setText(lines);
  // Short lines stay on one line; long ones wrap at the balloon's width.
  int widest = 0;
  for (const QString& line : lines.split(u'\n')) widest = std::max(widest, textLabel_->fontMetrics().horizontalAdvance(line));
  textLabel_->setWordWrap(widest > 320);
  if (widest > 320) textLabel_->setFixedWidth(320);
  else {
    textLabel_->setMinimumWidth(0);
    textLabel_->setMaximumWidth(320);
  }

  QStyle::StandardPixmap pixmap = QStyle::SP_MessageBoxInformation;
  switch (icon) {
    case BalloonIcon::None: break;
    case BalloonIcon::Information: pixmap = QStyle::SP_MessageBoxInformation; break;
    case BalloonIcon::Warning: pixmap = QStyle::SP_MessageBoxWarning; break;
    case BalloonIcon::Error: pixmap = QStyle::SP_MessageBoxCritical; break;
  }
  if (icon == BalloonIcon::None) {
    iconLabel_->clear();
    iconLabel_->hide();
  } else {
    iconLabel_->setPixmap(style()->standardIcon(pixmap).pixmap(32, 32));
    iconLabel_->show();
  }
  adjustSize();
  PlaceInCorner();
  show();
  raise();
}

QString BalloonWindow::Title() const { return titleLabel_->text(); }
QString BalloonWindow::Text() const { return isVisible() ? textLabel_->text() : QString(); }

void BalloonWindow::mousePressEvent(QMouseEvent*) { hide(); }

void BalloonWindow::PlaceInCorner() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  move(area.right() - width() - kMargin + 1, area.bottom() - height() - kMargin + 1);
}
