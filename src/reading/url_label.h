#pragma once
// A label that carries a link. Feed text is shown as plain text, never as mark-up.

#include <QLabel>

class TURLLabel : public QLabel {
 public:
  explicit TURLLabel(QWidget* parent = nullptr);

  const QString& URL() const { return FURL; }
  void SetURL(const QString& url);

 private:
  QString FURL;
};
