#pragma once
// The site tab strip. For now it holds its tabs plainly over one page area; the full
// model and its own painting come later.

#include <QWidget>

class QTabBar;
class QVBoxLayout;

class TRuvTabSet : public QWidget {
 public:
  explicit TRuvTabSet(QWidget* parent = nullptr);

  int TabIndex() const;
  void SetTabIndex(int index);
  int TabCount() const;
  int AddTab(const QString& caption);
  QString TabCaption(int index) const;
  // The object a tab carries (the site record of a site tab).
  QVariant TabData(int index) const;
  void SetTabData(int index, const QVariant& data);

  bool HotTrack() const { return hotTrack_; }
  void SetHotTrack(bool on);

  // The area below the tabs that shows the selected tab's content.
  QWidget* Page() const { return page_; }

 private:
  QTabBar* tabs_;
  QWidget* page_;
  bool hotTrack_ = false;
};
