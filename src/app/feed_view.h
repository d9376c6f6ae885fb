#pragma once
// The feed view: the channel header, the item, and the item bar with the filter, the archive
// button, the step buttons and the jump list. It paints the values it is handed and passes
// on what the user does; it decides nothing.

#include <QWidget>
#include <functional>

#include "session/feed_session.h"

class CaptionLabel;
class NumberListModel;
class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QScrollArea;
class TRSSViewItem;
class TURLLabel;
class UrlOpener;

class FeedView : public QWidget {
 public:
  FeedView(UrlOpener* urls, QWidget* parent);
  ~FeedView() override;

  // Paints the state; only what changed is touched.
  void Show(const FeedViewState& state);
  // The jump list's width: its design width, or what its largest number needs.
  int JumpListWidth() const;
  // The filter as the state file restored it, without telling anyone.
  void RestoreFilter(const QString& words, bool checked);
  // Widths of the item bar from the font on screen; its least width follows.
  void FitItemBar();

  // What the user does.
  std::function<void(int delta)> OnStep;
  std::function<void(int index)> OnJump;
  std::function<void()> OnArchive;
  std::function<void(const QString& text)> OnFilterText;
  std::function<void(bool modifiersHeld)> OnFilterKeyUp;
  std::function<void(bool checked)> OnFilterChecked;  // the box's state, however it changed
  std::function<void(bool checked)> OnFilterBox;      // the user clicked the box
  std::function<void()> OnJumpListClosed;
  std::function<void(const QString& why)> OnLinkRefused;
  std::function<void()> OnItemBarWidth;

  // The controls, by their design names.
  QFrame* Panel2() const { return panel2_; }
  QFrame* Panel3() const { return panel3_; }
  QScrollArea* ScrollBox2() const { return scrollBox2_; }
  TURLLabel* ChannelTitleLabel() const { return title_; }
  CaptionLabel* ChannelDateLabel() const { return date_; }
  TRSSViewItem* ItemView() const { return item_; }
  QLineEdit* EditFilter() const { return editFilter_; }
  QCheckBox* ChBFiltered() const { return chBFiltered_; }
  QPushButton* Button1() const { return button1_; }
  QPushButton* Button2() const { return button2_; }
  QPushButton* Button3() const { return button3_; }
  QComboBox* CBFastTransition() const { return jumpList_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void BuildHeader();
  void EditFilterExit();
  void BuildItemBar();
  void PlaceItemBar();
  void ShowItem(const ShownItem& item);

  QFrame* panel2_;
  QScrollArea* scrollBox2_;
  QFrame* panel3_;
  TURLLabel* title_;
  CaptionLabel* date_;
  TRSSViewItem* item_;
  QLineEdit* editFilter_;
  QCheckBox* chBFiltered_;
  QPushButton* button3_;
  QPushButton* button2_;
  QComboBox* jumpList_;
  QPushButton* button1_;
  NumberListModel* jumpNumbers_;
  UrlOpener* urls_;
  FeedViewState shown_;
  bool painted_ = false;  // the first paint replaces the design texts
};
