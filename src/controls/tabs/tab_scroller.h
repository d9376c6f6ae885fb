#pragma once
// The pair of arrow buttons that steps the tab set's selection back and forth when its tabs
// do not all fit. The tab set's paint decides when it shows and where.

#include <QImage>
#include <QWidget>

#include "controls/buttons/tool_buttons.h"
#include "controls/style/image_list.h"
#include "controls/tabs/tab_model.h"

class TRuvCustomTabSet;

class TRuvTabSetBtn : public TRuvToolsBitBtn {
 public:
  explicit TRuvTabSetBtn(QWidget* parent);
};

class TRuvTabSetScroller : public QWidget {
 public:
  explicit TRuvTabSetScroller(TRuvCustomTabSet* tabSet);

  TRuvTabSetBtn* PriorBtn() const { return FPriorBtn; }
  TRuvTabSetBtn* NextBtn() const { return FNextBtn; }
  QPoint Position() const { return pos(); }
  void SetPosition(const QPoint& value);
  TScrlOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TScrlOrientation value);
  int SpacingBtns() const { return FSpacingBtns; }
  void SetSpacingBtns(int value);
  int BtnsSize() const { return FBtnsSize; }
  void SetBtnsSize(int value);
  // Pictures 0 to 3 of the list replace the left, right, up and down arrows (a missing
  // picture leaves its button bare); none brings the pack's own arrows back.
  void SetBtnsImages(const TImageList* images);
  TRuvCustomTabSet* RuvTabSet() const { return FRuvTabSet; }

  virtual void PriorBtnClick();
  virtual void NextBtnClick();

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void LoadArrows();
  void SetGlyphs();
  void LayOut();

  QImage bmpLeft, bmpRight, bmpUp, bmpDown;
  TRuvTabSetBtn* FPriorBtn;
  TRuvTabSetBtn* FNextBtn;
  TScrlOrientation FOrientation = soHorizontal;
  int FSpacingBtns = 0;
  int FBtnsSize = 17;
  TRuvCustomTabSet* FRuvTabSet;
};
