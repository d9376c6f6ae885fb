/*
 * Builds the arrow pair as two flat square buttons inside one widget, side by side or one above
 * the other, whose clicks move the tab set's selection by one tab. Every setter stores its value
 * and calls LayOut, which places the buttons and resizes the widget to hold both, so the tab set
 * can read the scroller's size right after a change and place it. The arrow pictures come from a
 * pack image or from a list handed in, and SetGlyphs picks the pair that matches the orientation.
 */
#include "controls/tabs/tab_scroller.h"

#include <QEvent>

#include "controls/style/drawing.h"
#include "controls/tabs/tab_set.h"

// The face runs from highlight to shadow with square corners and a shadow frame, with no caption,
// no outer frame and no focus mark.
TRuvTabSetBtn::TRuvTabSetBtn(QWidget* parent) : TRuvToolsBitBtn(parent) {
  BtnCustomize().SetRadius(0);
  BtnCustomize().SetColorStart(clBtnHighlight);
  BtnCustomize().SetColorEnd(clBtnShadow);
  SetColorFrameLeftTop(clBtnShadow);
  SetColorFrameRightBottom(clBtnShadow);
  SetExternalFrame(false);
  SetEndEllipsis(false);
  setText(QString());
  GrayStyle().SetGrayType(gtAverage);
  SetMarkBtnFocused(false);
  // The keyboard stays with the strip; the arrows are for the mouse.
  setFocusPolicy(Qt::NoFocus);
}

TRuvTabSetScroller::TRuvTabSetScroller(TRuvCustomTabSet* tabSet)
    : QWidget(tabSet), FPriorBtn(new TRuvTabSetBtn(this)), FNextBtn(new TRuvTabSetBtn(this)), FRuvTabSet(tabSet) {
  // Hidden until the tab set finds tabs left out; the geometry set here is only a start, and
  // LayOut below gives the size from the buttons.
  hide();
  setGeometry(2, 2, 34, 17);
  FPriorBtn->setToolTip(QStringLiteral("Предыдущая страница"));
  FNextBtn->setToolTip(QStringLiteral("Следующая страница"));
  // The lambdas call the virtual handlers, so a subclass that overrides them takes the clicks.
  QObject::connect(FPriorBtn, &QAbstractButton::clicked, this, [this] { PriorBtnClick(); });
  QObject::connect(FNextBtn, &QAbstractButton::clicked, this, [this] { NextBtnClick(); });
  LoadArrows();
  FPriorBtn->resize(FBtnsSize, FBtnsSize);
  FNextBtn->resize(FBtnsSize, FBtnsSize);
  SetGlyphs();
  LayOut();
}

void TRuvTabSetScroller::LoadArrows() {
  // Pictures 0 to 3 of the pack are read as left, right, up and down, the same order SetBtnsImages
  // takes from a list.
  const TImageList arrows = TImageList::Load(QStringLiteral("tab_arrows_9x9.png"), 9, 9);
  bmpLeft = arrows.Image(0);
  bmpRight = arrows.Image(1);
  bmpUp = arrows.Image(2);
  bmpDown = arrows.Image(3);
}

void TRuvTabSetScroller::SetGlyphs() {
  // The prior button shows left or up and the next button right or down, by orientation, together
  // with the accessible names.
  const bool horizontal = FOrientation == soHorizontal;
  FPriorBtn->SetGlyph(horizontal ? bmpLeft : bmpUp);
  FNextBtn->SetGlyph(horizontal ? bmpRight : bmpDown);
  // The arrows carry no caption: a screen reader names them by what they do.
  FPriorBtn->setAccessibleName(horizontal ? QStringLiteral("Прокрутить влево") : QStringLiteral("Прокрутить вверх"));
  FNextBtn->setAccessibleName(horizontal ? QStringLiteral("Прокрутить вправо") : QStringLiteral("Прокрутить вниз"));
}

// The prior button always sits at the origin and the next one after it, FSpacingBtns away. With
// 17-pixel buttons and no spacing, horizontal gives 34×17 and vertical 17×34.
void TRuvTabSetScroller::LayOut() {
  FPriorBtn->move(0, 0);
  if (FOrientation == soHorizontal) {
    FNextBtn->move(FPriorBtn->width() + FSpacingBtns, 0);
    resize(FPriorBtn->width() + FSpacingBtns + FNextBtn->width(), FPriorBtn->height());
  } else {
    FNextBtn->move(0, FPriorBtn->height() + FSpacingBtns);
    resize(FPriorBtn->width(), FPriorBtn->height() + FSpacingBtns + FNextBtn->height());
  }
  update();
}

void TRuvTabSetScroller::SetPosition(const QPoint& value) {
  move(value);
  LayOut();
}

void TRuvTabSetScroller::SetOrientation(TScrlOrientation value) {
  FOrientation = value;
  SetGlyphs();
  LayOut();
}

void TRuvTabSetScroller::SetSpacingBtns(int value) {
  FSpacingBtns = value;
  LayOut();
}

// Both buttons stay square and of the same size; LayOut then grows or shrinks the scroller around
// them.
void TRuvTabSetScroller::SetBtnsSize(int value) {
  FBtnsSize = value;
  FPriorBtn->resize(value, value);
  FNextBtn->resize(value, value);
  LayOut();
}

void TRuvTabSetScroller::SetBtnsImages(const TImageList* images) {
  if (!images) {
    LoadArrows();
  } else {
    bmpLeft = images->Image(0);
    bmpRight = images->Image(1);
    bmpUp = images->Image(2);
    bmpDown = images->Image(3);
  }
  SetGlyphs();
}

void TRuvTabSetScroller::PriorBtnClick() {
  // Steps the selection, not the range: the tab set's layout then scrolls to keep the selected tab
  // shown. At the first tab, or with no tabs, nothing happens.
  if (FRuvTabSet->TabsCount() > 0 && FRuvTabSet->TabIndex() > 0) FRuvTabSet->SetTabIndex(FRuvTabSet->TabIndex() - 1);
}

void TRuvTabSetScroller::NextBtnClick() {
  const int n = FRuvTabSet->TabsCount();
  // With no tabs, or at the last tab, nothing happens.
  if (n > 0 && FRuvTabSet->TabIndex() < n - 1) FRuvTabSet->SetTabIndex(FRuvTabSet->TabIndex() + 1);
}

void TRuvTabSetScroller::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Only a palette change restyles the buttons; every other change is left to QWidget.
  if (event->type() != QEvent::PaletteChange) return;
  // Both buttons end their face in the scroller's colour, a little darker.
  const TColor end = ShadeColor(FromQColor(palette().color(QPalette::Window)), 16, false);
  FPriorBtn->BtnCustomize().SetColorEnd(end);
  FNextBtn->BtnCustomize().SetColorEnd(end);
}
