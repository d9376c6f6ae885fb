/*
 * Sets up and copies the menu settings objects and writes the ready-made colour sets onto them.
 * Constructors give each object its defaults and Assign copies settings field by field.
 * ApplyPreset copies one kPresets row, indexed by the enumerator, onto an item-settings object and
 * a colours object. Item gradients pass their changes to the parent item: a MenuBarHost parent
 * rebuilds its menus' look itself, and any other parent gets the base gradient's handling.
 */
#include "controls/menus/menu_settings.h"

#include <QWidget>

// Only a widget that also derives from MenuBarHost takes the first path; a null parent falls to
// the base.
void TItemThreeColorsGradientCustom::SetParentItemProperty(QWidget* AParentItem) {
  if (auto* host = dynamic_cast<MenuBarHost*>(AParentItem))
    host->UpdateBarMenuProperty();
  else
    TThreeColorsGradientCustom::SetParentItemProperty(AParentItem);
}

// TRuvItemCustom's constructor calls this on both item gradients, so they hold these values until
// a preset overwrites them.
void TItemThreeColorsGradientCustom::SetItemDefaults() {
  SetColorStart(12632256);
  SetColorMiddle(16777215);
  SetColorEnd(8421504);
  SetMiddleTop(0.23);
  SetMiddleWidth(0.05);
}

TRuvItemCustom::TRuvItemCustom() {
  SelectedItemGradient.SetItemDefaults();
  NoSelectedItemGradient.SetItemDefaults();
}

// Both gradients report to the same widget as the settings.
void TRuvItemCustom::SetParentItem(QWidget* parent) {
  parent_ = parent;
  SelectedItemGradient.SetParentItem(parent);
  NoSelectedItemGradient.SetParentItem(parent);
}

// Copies every setting but the parent, so the target stays attached to its own widget.
void TRuvItemCustom::Assign(const TRuvItemCustom& source) {
  GraspBitmapSelected = source.GraspBitmapSelected;
  GraspBitmapNoSelected = source.GraspBitmapNoSelected;
  CheckRadiusSelected = source.CheckRadiusSelected;
  CheckRadiusNoSelected = source.CheckRadiusNoSelected;
  SelectedItemGradient.Assign(source.SelectedItemGradient);
  NoSelectedItemGradient.Assign(source.NoSelectedItemGradient);
}

// The icon strip's gradient runs left to right with square corners.
TRuvMenuColors::TRuvMenuColors() {
  IconBackgroundGradient.SetGradientMode(fdLeftToRight);
  IconBackgroundGradient.SetRadius(0);
  IconBackgroundGradient.SetMiddleTop(0.25);
  IconBackgroundGradient.SetMiddleWidth(0.1);
  IconBackgroundGradient.SetColorStart(14142406);
  IconBackgroundGradient.SetColorMiddle(15790062);
  IconBackgroundGradient.SetColorEnd(11046534);
  IconBackgroundGradient.SetGradientUse(true);
}

void TRuvMenuColors::Assign(const TRuvMenuColors& source) {
  IconBackgroundGradient.Assign(source.IconBackgroundGradient);
  CheckBoxBackgroundColor = source.CheckBoxBackgroundColor;
  CheckBoxBackgroundSelectColor = source.CheckBoxBackgroundSelectColor;
  CheckBoxFrameColor = source.CheckBoxFrameColor;
  FontHilightColor = source.FontHilightColor;
  FontNormalColor = source.FontNormalColor;
  FrameColor = source.FrameColor;
  BackgroundColor = source.BackgroundColor;
  SeparatorColor = source.SeparatorColor;
  XPBorderWidth = source.XPBorderWidth;
  DrawChecked = source.DrawChecked;
}

void TRuvMainMenuColors::Assign(const TRuvMainMenuColors& source) {
  // The shared menu colours are copied first, then the three bar colours.
  TRuvMenuColors::Assign(source);
  CaptionBackgroundColor = source.CaptionBackgroundColor;
  CaptionActiveColor = source.CaptionActiveColor;
  CaptionFontDeactiveColor = source.CaptionFontDeactiveColor;
}

TRuvMenuTitle::TRuvMenuTitle() {
  TitleGradient.SetColorStart(12615680);
  TitleGradient.SetColorEnd(clNavy);
  VerticalFont = QFont(QStringLiteral("Times New Roman"), 12);
  VerticalFont.setBold(true);
  VerticalFont.setItalic(true);
}

void TRuvMenuTitle::Assign(const TRuvMenuTitle& source) {
  TitleBarWidth = source.TitleBarWidth;
  Bitmap = source.Bitmap;
  BitmapOffsetX = source.BitmapOffsetX;
  BitmapOffsetY = source.BitmapOffsetY;
  BitmapVertAlignment = source.BitmapVertAlignment;
  BitmapHorzAlignment = source.BitmapHorzAlignment;
  VerticalFont = source.VerticalFont;
  VerticalFontColor = source.VerticalFontColor;
  TitleGradient.Assign(source.TitleGradient);
}

namespace {

// One three-colour gradient: its colours, the middle band's position and width as fractions, and
// its corner radius.
struct Three {
  TColor start, middle, end;
  double middleTop, middleWidth;
  int radius;
};

// The fields come in the order the kPresets rows list them.
struct Preset {
  bool graspSelected, graspNoSelected;
  TColor background, checkBox, checkBoxSelect, frame;
  Three icon;
  int checkRadiusSelected, checkRadiusNoSelected;
  Three selected, normal;
};

// One row per preset, in the order of TReadySetsOptions.
const Preset kPresets[] = {
    {true, false, 16251129, 10475007, 7323903, clNavy, {14142406, 15790062, 11046534, 0.25, 0.1, 0}, 0, 0,
     {15920878, 16777215, 13022640, 0.23, 0, 2}, {15524319, 16249842, 16249584, 0.85, 0, 2}},
    {true, true, 15591390, 13619124, 12961189, 15591390, {14537407, 15525853, 11573359, 0.25, 0.1, 0}, 8, 2,
     {13483427, 14932426, 15591390, 0.38, 0, 5}, {14735047, 15196115, 15591390, 0.46, 0, 7}},
    {false, false, clWhite, 10475007, 7323903, 9677477, {12506060, 15003114, 5206886, 0.25, 0.1, 0}, 5, 5,
     {13364203, 14679548, 6261628, 0.15, 0.05, 11}, {15726069, 12967390, 12179159, 0.7, 0.15, 5}},
    {true, false, clMenu, 10475007, 7323903, clNavy, {13221572, 15657708, 13221572, 0.25, 0.2, 0}, 0, 0,
     {15717318, 15717318, 15717318, 0.05, 0, 0}, {clMenu, clMenu, clMenu, 0.05, 0, 0}},
};

void Apply(TItemThreeColorsGradientCustom& g, const Three& t, TFillDirection mode) {
  // Turns the gradient on and overwrites each value it sets; the radius is narrowed to 16 bits.
  g.SetGradientUse(true);
  g.SetGradientMode(mode);
  g.SetColorStart(t.start);
  g.SetColorMiddle(t.middle);
  g.SetColorEnd(t.end);
  g.SetMiddleTop(t.middleTop);
  g.SetMiddleWidth(t.middleWidth);
  g.SetRadius(std::uint16_t(t.radius));
}

}  // namespace

void ApplyPreset(TReadySetsOptions preset, TRuvItemCustom& items, TRuvMenuColors& colors) {
  // The enumerator indexes kPresets with no check, so preset must be one of its four values.
  const Preset& p = kPresets[preset];
  items.GraspBitmapSelected = p.graspSelected;
  items.GraspBitmapNoSelected = p.graspNoSelected;
  items.CheckRadiusSelected = p.checkRadiusSelected;
  items.CheckRadiusNoSelected = p.checkRadiusNoSelected;
  colors.BackgroundColor = p.background;
  colors.CheckBoxBackgroundColor = p.checkBox;
  colors.CheckBoxBackgroundSelectColor = p.checkBoxSelect;
  // The check box frame, the drawing mode and both font colours are the same for every preset. The
  // separator colour and strip width are left as they were.
  colors.CheckBoxFrameColor = clNavy;
  colors.DrawChecked = dcAll;
  colors.FontHilightColor = clMenuText;
  colors.FontNormalColor = clMenuText;
  colors.FrameColor = p.frame;
  // The strip's gradient runs left to right and the item gradients top to bottom.
  Apply(colors.IconBackgroundGradient, p.icon, fdLeftToRight);
  Apply(items.SelectedItemGradient, p.selected, fdTopToBottom);
  Apply(items.NoSelectedItemGradient, p.normal, fdTopToBottom);
}
