#pragma once
// Labels of the feed view. A caption is kept exactly as it was set, so what the view shows
// can be read back unchanged; line breaks in it show as line breaks. Feed text is shown as
// plain text, never as mark-up.

#include <QColor>
#include <QLabel>
#include <functional>

class UrlOpener;

class CaptionLabel : public QLabel {
 public:
  explicit CaptionLabel(QWidget* parent = nullptr);
  const QString& Caption() const { return caption_; }
  void SetCaption(const QString& caption);

 private:
  QString caption_;
};

// A label that carries a link: drawn in the link colour while it has one, underlined under
// the pointer, and opened in the browser when clicked.
class TURLLabel : public CaptionLabel {
 public:
  explicit TURLLabel(UrlOpener* opener, QWidget* parent = nullptr);

  const QString& URL() const { return FURL; }
  void SetURL(const QString& url);
  QColor URLFontColor() const { return FURLFontColor; }
  void SetURLFontColor(const QColor& color);

  std::function<void()> OnClick;
  // Told, with the reason, when a click finds a link that is not opened.
  std::function<void(const QString& why)> OnRefused;
  // The colour the caption is drawn in now.
  QColor ShownColour() const;

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void SetUnderline(bool on);
  void ApplyColour();

  QString FURL;
  QColor FURLFontColor = QColor(0, 128, 192);
  QColor SaveFontColor;  // the label's own colour, kept while the link colour covers it
  UrlOpener* opener_;
};
