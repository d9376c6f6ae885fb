/*
 * Draws the news page's lines in one widget, keeping for each line its y position, its height and
 * an index into a small table of distinct fonts. Add lays a new line out below the last one at
 * once. SetWidth lays every line out again from the top, either at once for short pages or in
 * batches of kRelayoutBatch lines driven by a zero-interval single-shot timer that each batch
 * restarts. The widget's own height follows the content through FitHeight. Painting and
 * hit-testing binary-search the placed lines by their bottom edge, which relies on y rising from
 * line to line.
 */
#include "news/news_lines_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "platform/services.h"

namespace {

// The line's rows at `width`: its breaks kept, wrapped between words where it can and inside
// a word where it must.
int LayOut(QTextLayout& layout, const NewsLine& line, const QFont& font, int width) {
  // Every form of line break becomes a line separator, at which QTextLayout breaks a row. "\r\n"
  // goes first so that it makes one break, not two.
  QString text = line.text;
  text.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
  text.replace(u'\r', QChar::LineSeparator).replace(u'\n', QChar::LineSeparator);
  layout.setText(text);
  layout.setFont(font);
  QTextOption option(line.align);
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  qreal y = 0;
  layout.beginLayout();
  for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine()) {
    row.setLeadingIncluded(true);
    // A zero or negative width, before the widget has one, still lays out at one pixel.
    row.setLineWidth(std::max(width, 1));
    row.setPosition(QPointF(0, y));
    y += row.height();
  }
  layout.endLayout();
  // Rounded up so that a line's height never falls short of its rows.
  return int(std::ceil(y));
}

}  // namespace

NewsLinesView::NewsLinesView(UrlOpener* urls, QWidget* parent) : QWidget(parent), urls_(urls) {
  setObjectName(QStringLiteral("NewsLines"));
  setMouseTracking(true);
  relayout_.setSingleShot(true);
  relayout_.setInterval(0);
  QObject::connect(&relayout_, &QTimer::timeout, this, [this] { RelayoutBatch(); });
}

// Fonts are shared by equality, so a page of thousands of lines holds only a few QFont values;
// plain and bold text at the view's size give indices 0 and 1 for every line.
int NewsLinesView::FontIndex(const NewsLine& line) {
  QFont f = font();
  f.setItalic(line.italic);
  f.setBold(line.bold);
  if (line.fontSize > 0) f.setPointSize(line.fontSize);
  for (size_t i = 0; i < fonts_.size(); ++i)
    if (fonts_[i] == f) return int(i);
  fonts_.push_back(f);
  return int(fonts_.size() - 1);
}

int NewsLinesView::Measure(int index) const {
  QTextLayout layout;
  // The layout is thrown away and only its height is kept; paintEvent lays the line out again when
  // it draws it.
  return LayOut(layout, lines_[size_t(index)], fonts_[size_t(placed_[size_t(index)].font)], width_ - 2 * kMarginX);
}

void NewsLinesView::Add(const NewsLine& line) {
  lines_.push_back(line);
  Placed placed;
  placed.font = FontIndex(line);
  placed.y = placed_.empty() ? kMarginY : placed_.back().y + placed_.back().height;
  placed_.push_back(placed);
  // The Placed entry must be in the vector before Measure runs, since Measure reads the line's
  // font through placed_.
  placed_.back().height = Measure(Count() - 1);
  FitHeight();
  // Only the new line's area is repainted.
  update(LineRect(Count() - 1));
}

void NewsLinesView::Clear() {
  // Released whole: a page of any length goes at the cost of freeing its texts.
  std::vector<NewsLine>().swap(lines_);
  std::vector<Placed>().swap(placed_);
  fonts_.clear();
  relayout_.stop();
  // Any pending batch is cancelled, so a stale timer shot finds no relayout to continue.
  relayoutFrom_ = -1;
  hot_ = -1;
  unsetCursor();
  FitHeight();
  update();
}

QRect NewsLinesView::LineRect(int index) const {
  const Placed& p = placed_[size_t(index)];
  return QRect(kMarginX, p.y, std::max(width_ - 2 * kMarginX, 1), p.height);
}

int NewsLinesView::ContentHeight() const { return placed_.empty() ? 0 : placed_.back().y + placed_.back().height; }

void NewsLinesView::FitHeight() {
  // The bottom margin matches the top one, and the height is at least 1.
  const int height = std::max(ContentHeight() + kMarginY, 1);
  if (size() != QSize(width_, height)) resize(width_, height);
}

void NewsLinesView::SetWidth(int width) {
  if (width == width_) return;
  width_ = width;
  FitHeight();
  if (lines_.empty()) return;
  // The relayout starts from the top, since each line's y rests on the line above.
  relayoutFrom_ = 0;
  // A short page at once; a long one a batch at a time, the window free between batches.
  if (Count() <= kRelayoutBatch)
    RelayoutBatch();
  else
    relayout_.start();
}

void NewsLinesView::RelayoutBatch() {
  // A timer shot after Clear, or after the relayout has finished, does nothing.
  if (relayoutFrom_ < 0) return;
  const int end = std::min(Count(), relayoutFrom_ + kRelayoutBatch);
  for (int i = relayoutFrom_; i < end; ++i) {
    // Lines past the current batch keep their old positions until their turn comes. With 1200
    // lines the batches are 0–499, 500–999 and 1000–1199, after which relayoutFrom_ becomes -1.
    placed_[size_t(i)].y = i == 0 ? kMarginY : placed_[size_t(i - 1)].y + placed_[size_t(i - 1)].height;
    placed_[size_t(i)].height = Measure(i);
  }
  relayoutFrom_ = end < Count() ? end : -1;
  if (relayoutFrom_ >= 0) relayout_.start();
  FitHeight();
  update();
}

int NewsLinesView::LineAt(const QPoint& point) const {
  // Points in the side margins hit no line.
  if (point.x() < kMarginX || point.x() >= width_ - kMarginX) return -1;
  // The first line whose bottom lies below the point.
  const auto it = std::upper_bound(placed_.begin(), placed_.end(), point.y(),
                                   [](int y, const Placed& p) { return y < p.y + p.height; });
  // A point past the last line, or in the top margin above the first, hits no line.
  if (it == placed_.end() || point.y() < it->y) return -1;
  return int(it - placed_.begin());
}

void NewsLinesView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QRect area = event->rect();
  auto it = std::upper_bound(placed_.begin(), placed_.end(), area.top(),
                             [](int y, const Placed& p) { return y < p.y + p.height; });
  // Only lines meeting the repaint area are laid out and drawn, starting at the first line whose
  // bottom lies below the area's top.
  for (; it != placed_.end() && it->y <= area.bottom(); ++it) {
    const int index = int(it - placed_.begin());
    const NewsLine& line = lines_[size_t(index)];
    QFont font = fonts_[size_t(it->font)];
    // A copy of the font is underlined, so the shared table stays unchanged.
    if (index == hot_ && !line.url.isEmpty()) font.setUnderline(true);
    QTextLayout layout;
    LayOut(layout, line, font, width_ - 2 * kMarginX);
    painter.setPen(line.url.isEmpty() ? line.color : LinkColour);
    layout.draw(&painter, QPointF(kMarginX, it->y));
  }
}

void NewsLinesView::SetHot(int line) {
  if (line == hot_) return;
  // Both the old and the new hot line are repainted to move the underline; the Count check skips
  // an index no longer in range.
  if (hot_ >= 0 && hot_ < Count()) update(LineRect(hot_));
  hot_ = line;
  if (hot_ >= 0) update(LineRect(hot_));
  if (hot_ >= 0 && !lines_[size_t(hot_)].url.isEmpty())
    setCursor(Qt::PointingHandCursor);
  else
    unsetCursor();
}

void NewsLinesView::mouseMoveEvent(QMouseEvent* event) {
  SetHot(LineAt(event->position().toPoint()));
  QWidget::mouseMoveEvent(event);
}

void NewsLinesView::leaveEvent(QEvent* event) {
  SetHot(-1);
  QWidget::leaveEvent(event);
}

void NewsLinesView::mouseReleaseEvent(QMouseEvent* event) {
  QWidget::mouseReleaseEvent(event);
  if (event->button() != Qt::LeftButton) return;
  const int line = LineAt(event->position().toPoint());
  if (line < 0) return;
  // OnClick runs for a click on any line, with or without a link, before the link is opened.
  if (OnClick) OnClick();
  // Only a web address is handed to the browser.
  const QString url = lines_[size_t(line)].url;
  // With no opener, links are not opened.
  if (!url.isEmpty() && urls_) urls_->Open(url);
}

void NewsLinesView::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::FontChange || lines_.empty()) return;
  // Every line's font rests on the view's.
  fonts_.clear();
  for (int i = 0; i < Count(); ++i) placed_[size_t(i)].font = FontIndex(lines_[size_t(i)]);
  const int width = width_;
  // Setting -1 stops SetWidth from returning early on an unchanged width, so it lays every line
  // out again with the new fonts.
  width_ = -1;
  SetWidth(width);
}
