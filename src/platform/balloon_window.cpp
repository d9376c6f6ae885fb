/*
 * Shows a report in a small tooltip-coloured window at the bottom-right of the primary screen,
 * with a painted level icon beside a bold title and the text. ShowBalloon fills the labels,
 * chooses wrapping from the widest line, sizes the window, places it and shows it. It does this
 * without taking focus from the window in use. A click hides it and calls OnClicked.
 * BalloonPicture paints the icon with QPainter at any size, scaling its shapes from a 32-unit
 * grid.
 */
#include "platform/balloon_window.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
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

QPixmap BalloonPicture(BalloonIcon icon, int size) {
  // Drawn here rather than looked up in the desktop's icon theme, whose index costs the
  // first balloon hundreds of kilobytes and milliseconds to read.
  QPixmap picture(size, size);
  picture.fill(Qt::transparent);
  if (icon == BalloonIcon::None) return picture;
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box(1, 1, size - 2, size - 2);
  // Positions given to stroke are on a 32-unit grid: at size 32 one unit is one pixel, and at 64
  // it is two.
  const qreal unit = size / 32.0;
  // A stroke with a dot, as "i" (dot above) and "!" (dot below) are drawn; no font is needed.
  auto stroke = [&](const QColor& colour, qreal top, qreal bottom, qreal dot) {
    p.setPen(QPen(colour, 4 * unit, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(size / 2.0, top * unit), QPointF(size / 2.0, bottom * unit));
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QPointF(size / 2.0, dot * unit), 2.4 * unit, 2.4 * unit);
  };
  switch (icon) {
    case BalloonIcon::Information:
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0x1f, 0x6f, 0xd0));
      p.drawEllipse(box);
      stroke(Qt::white, 14, 24, 8.5);
      break;
    case BalloonIcon::Warning: {
      // The apex is at the top middle, and the base lies one pixel above the bottom, inside the
      // same one-pixel border the circles keep.
      const QPointF corners[] = {{size / 2.0, 1}, {size - 1.0, size - 2.0}, {1, size - 2.0}};
      p.setPen(QPen(QColor(0x8a, 0x6a, 0x00), unit));
      p.setBrush(QColor(0xf5, 0xc2, 0x11));
      p.drawPolygon(corners, 3);
      stroke(Qt::black, 11, 20, 25.5);
      break;
    }
    case BalloonIcon::Error: {
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0xd0, 0x26, 0x26));
      p.drawEllipse(box);
      p.setPen(QPen(Qt::white, 3.5 * unit, Qt::SolidLine, Qt::RoundCap));
      // The cross runs from 32% to 68% of the size: at 32 pixels, from about 10.2 to 21.8 on each
      // axis.
      const qreal a = size * 0.32, b = size * 0.68;
      p.drawLine(QPointF(a, a), QPointF(b, b));
      p.drawLine(QPointF(a, b), QPointF(b, a));
      break;
    }
    case BalloonIcon::None: break;
  }
  return picture;
}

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
  // The previous title, icon and labels are left as they were; Text() reports nothing because the
  // window is hidden.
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
  // Each line is measured on its own, after BalloonLines has turned every CR into a line break.
  for (const QString& line : lines.split(u'\n')) widest = std::max(widest, textLabel_->fontMetrics().horizontalAdvance(line));
  // A text whose widest line is at most 320 pixels keeps its natural width. A wider one is fixed
  // at 320 and wraps there, so the window takes the full balloon width.
  textLabel_->setWordWrap(widest > 320);
  if (widest > 320) textLabel_->setFixedWidth(320);
  else {
    textLabel_->setMinimumWidth(0);
    textLabel_->setMaximumWidth(320);
  }

  if (icon == BalloonIcon::None) {
    iconLabel_->clear();
    iconLabel_->hide();
  } else {
    iconLabel_->setPixmap(BalloonPicture(icon, 32));
    iconLabel_->show();
  }
  // The size must be settled before PlaceInCorner, which places the window by its current width
  // and height.
  adjustSize();
  PlaceInCorner();
  show();
  raise();
}

QString BalloonWindow::Title() const { return titleLabel_->text(); }
// A hidden balloon, whether clicked away or emptied, reports no text, though its label still holds
// the last words.
QString BalloonWindow::Text() const { return isVisible() ? textLabel_->text() : QString(); }

void BalloonWindow::mousePressEvent(QMouseEvent*) {
  hide();
  if (OnClicked) OnClicked();
}

void BalloonWindow::PlaceInCorner() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  // right() and bottom() are the last pixels inside the area, hence the +1. On a 1920x1040 area, a
  // 300x80 balloon goes to x 1608, y 948, which leaves 12 pixels to the right and below.
  move(area.right() - width() - kMargin + 1, area.bottom() - height() - kMargin + 1);
}
