#pragma once
// The settings objects of the pack's menus: the look of items, the bar colours, the popup
// menu's title bar, and the four ready-made colour sets.

#include <QFont>
#include <QImage>
#include <QString>

#include "controls/style/style_settings.h"

enum TDrawChecked : std::uint8_t { dcNone, dcAll, dcCheckOnly, dcTickOnly };
enum TReadySetsOptions : std::uint8_t { roSilver, roBlueLists, roGold, roClassic };
enum TBitmapVertAlignment : std::uint8_t { bvaTop, bvaBottom, bvaMiddle };
enum TBitmapHorzAlignment : std::uint8_t { bhaLeft, bhaRight, bhaCenter };

// A control that rebuilds its menus' look itself when a setting changes (the menu bar panel).
class MenuBarHost {
 public:
  virtual ~MenuBarHost() = default;
  virtual void UpdateBarMenuProperty() = 0;
};

class TItemThreeColorsGradientCustom : public TThreeColorsGradientCustom {
 public:
  void SetParentItemProperty(QWidget* AParentItem) override;
  // The values of the item gradients before any preset.
  void SetItemDefaults();
};

class TRuvItemCustom {
 public:
  TRuvItemCustom();
  bool GraspBitmapSelected = true;
  bool GraspBitmapNoSelected = false;
  int CheckRadiusSelected = 0;
  int CheckRadiusNoSelected = 0;
  TItemThreeColorsGradientCustom SelectedItemGradient;
  TItemThreeColorsGradientCustom NoSelectedItemGradient;
  void SetParentItem(QWidget* parent);
  QWidget* ParentItem() const { return parent_; }
  void Assign(const TRuvItemCustom& source);

 private:
  QWidget* parent_ = nullptr;
};

class TRuvMenuColors {
 public:
  TRuvMenuColors();
  TItemThreeColorsGradientCustom IconBackgroundGradient;
  TColor CheckBoxBackgroundColor = 10475007;
  TColor CheckBoxBackgroundSelectColor = 7323903;
  TColor CheckBoxFrameColor = clNavy;
  TColor FontHilightColor = clMenuText;
  TColor FontNormalColor = clMenuText;
  TColor FrameColor = 10252659;
  TColor BackgroundColor = 16251129;
  TColor SeparatorColor = clBtnShadow;
  int XPBorderWidth = 24;  // the icon strip
  TDrawChecked DrawChecked = dcAll;
  void Assign(const TRuvMenuColors& source);
};

class TRuvMainMenuColors : public TRuvMenuColors {
 public:
  TColor CaptionBackgroundColor = clNone;
  TColor CaptionActiveColor = 15717318;
  TColor CaptionFontDeactiveColor = clGray;
  void Assign(const TRuvMainMenuColors& source);
};

class TRuvMenuTitle {
 public:
  TRuvMenuTitle();
  int TitleBarWidth = 24;  // 0: no title bar
  TGradientCustom TitleGradient;
  QImage Bitmap;
  int BitmapOffsetX = 0;
  int BitmapOffsetY = -4;
  TBitmapVertAlignment BitmapVertAlignment = bvaBottom;
  TBitmapHorzAlignment BitmapHorzAlignment = bhaLeft;
  QFont VerticalFont;
  TColor VerticalFontColor = clSilver;
  QString VerticalText;
  int VerticalTextOffsetY = -6;
  bool BitmapTransparent = true;
  // Copies all but the text and its offset.
  void Assign(const TRuvMenuTitle& source);
};

// A preset's colours onto the item settings and the bar colours.
void ApplyPreset(TReadySetsOptions preset, TRuvItemCustom& items, TRuvMenuColors& colors);
