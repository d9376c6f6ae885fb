#pragma once
// The lines of the news page, drawn by one widget. Each line wraps at the width, inside a
// word that is longer than the width too; it is drawn in its own colour, size and style, in
// the link blue when it has a link, underlined under the pointer; a click opens its link.
// Lines are laid out as they come, and again a batch at a time after the width changed, so
// a page of any length neither holds the window up nor costs a widget a line; only the
// lines in view are drawn.

#include <QColor>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

#include "news/news_page.h"

class UrlOpener;

class NewsLinesView : public QWidget {
 public:
  static constexpr int kMarginX = 8;
  static constexpr int kMarginY = 6;
  static constexpr int kRelayoutBatch = 500;

  NewsLinesView(UrlOpener* urls, QWidget* parent = nullptr);

  // Appends a line below the others, laid out at the present width.
  void Add(const NewsLine& line);
  void Clear();
  int Count() const { return int(lines_.size()); }
  const std::vector<NewsLine>& Lines() const { return lines_; }
  // Where a line stands in the view: the text width between the margins, its rows' height.
  QRect LineRect(int index) const;
  // The bottom of the lowest line.
  int ContentHeight() const;
  // The width the lines wrap in (the viewport's); a change lays every line out anew.
  void SetWidth(int width);
  // A layout after a change of width is still under way.
  bool Relaying() const { return relayoutFrom_ >= 0; }
  // The line under the pointer, -1 for none.
  int HotLine() const { return hot_; }

  std::function<void()> OnClick;
  QColor LinkColour = QColor(0, 0, 255);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  struct Placed {
    int y = 0;
    int height = 0;
    int font = 0;  // index into fonts_
  };
  int FontIndex(const NewsLine& line);
  int Measure(int index) const;
  void RelayoutBatch();
  void FitHeight();
  int LineAt(const QPoint& point) const;
  void SetHot(int line);

  std::vector<NewsLine> lines_;
  std::vector<Placed> placed_;
  std::vector<QFont> fonts_;  // the few distinct fonts of the lines
  int width_ = 0;
  int relayoutFrom_ = -1;
  int hot_ = -1;
  QTimer relayout_;
  UrlOpener* urls_;
};
