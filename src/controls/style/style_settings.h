#pragma once
// The settings objects the pack's controls publish for their fills and their inactive
// images. Every setter compares first; a change tells the owning control through
// SetParentItemProperty, which repaints it unless a control asks for more.

#include <QString>
#include <cstdint>
#include <functional>

#include "controls/style/color.h"

class QWidget;

enum TFillDirection : std::uint8_t { fdTopToBottom, fdBottomToTop, fdLeftToRight, fdRightToLeft, fdEllipse, fdOval };
enum TGrayType : std::uint8_t { gtNone, gtGray, gtTranslucent, gtAverage };
enum TStyleButton : std::uint8_t { sbClassic, sbRectangle, sbRoundRect, sbEllipse };

// Where the settings' messages go (a box in the program, a recorder in tests).
void SetStyleMessageHandler(std::function<void(const QString&)> handler);

class TStyleSettings {
 public:
  virtual ~TStyleSettings() { FParentItem = nullptr; }
  QWidget* ParentItem() const { return FParentItem; }
  void SetParentItem(QWidget* value);
  // Asks the control to repaint; controls that must do more override it.
  virtual void SetParentItemProperty(QWidget* AParentItem);

 protected:
  template <typename T>
  void Set(T& field, const T& value) {
    if (field == value) return;
    field = value;
    SetParentItemProperty(FParentItem);
  }
  QWidget* FParentItem = nullptr;
};

class TCustomRuvGrayStyle : public TStyleSettings {
 public:
  TGrayType GrayType() const { return FGrayType; }
  void SetGrayType(TGrayType v) { Set(FGrayType, v); }
  int PixelFormat() const { return FPixelFormat; }
  void SetPixelFormat(int v) { Set(FPixelFormat, v); }
  std::uint8_t GrayMin() const { return FGrayMin; }
  void SetGrayMin(std::uint8_t v) { Set(FGrayMin, v); }
  std::uint8_t GrayMax() const { return FGrayMax; }
  void SetGrayMax(std::uint8_t v) { Set(FGrayMax, v); }
  std::uint8_t AverageDepthMin() const { return FAverageDepthMin; }
  void SetAverageDepthMin(std::uint8_t v) { Set(FAverageDepthMin, v); }
  std::uint8_t AverageDepthMax() const { return FAverageDepthMax; }
  void SetAverageDepthMax(std::uint8_t v) { Set(FAverageDepthMax, v); }
  // Copies every value but the owner, asking for no repaint.
  void Assign(const TCustomRuvGrayStyle& source);

 private:
  TGrayType FGrayType = gtGray;
  int FPixelFormat = 15;  // kept and copied; nothing draws by it
  std::uint8_t FGrayMin = 100;
  std::uint8_t FGrayMax = 250;
  std::uint8_t FAverageDepthMin = 100;
  std::uint8_t FAverageDepthMax = 250;
};
using TRuvGrayStyle = TCustomRuvGrayStyle;

// What both gradient settings have: the corner, whether to fill as a gradient, its
// direction, and the start and end colours.
class TGradientCommon : public TStyleSettings {
 public:
  std::uint16_t Radius() const { return FRadius; }
  void SetRadius(std::uint16_t v) { Set(FRadius, v); }
  bool GradientUse() const { return FGradientUse; }
  void SetGradientUse(bool v) { Set(FGradientUse, v); }
  TFillDirection GradientMode() const { return FGradientMode; }
  void SetGradientMode(TFillDirection v) { Set(FGradientMode, v); }
  TColor ColorStart() const { return FColorStart; }
  void SetColorStart(TColor v) { Set(FColorStart, v); }
  TColor ColorEnd() const { return FColorEnd; }
  void SetColorEnd(TColor v) { Set(FColorEnd, v); }

 protected:
  TGradientCommon(TColor start, TColor end) : FColorStart(start), FColorEnd(end) {}

 private:
  std::uint16_t FRadius = 2;
  bool FGradientUse = true;
  TFillDirection FGradientMode = fdTopToBottom;
  TColor FColorStart;
  TColor FColorEnd;
};

class TGradientCustom : public TGradientCommon {
 public:
  TGradientCustom() : TGradientCommon(clWhite, clSilver) {}
  void Assign(const TGradientCustom& source);
};
using TRuvGradientCustom = TGradientCustom;

class TThreeColorsGradientCustom : public TGradientCommon {
 public:
  TThreeColorsGradientCustom() : TGradientCommon(clSilver, clGray) {}
  TColor ColorMiddle() const { return FColorMiddle; }
  void SetColorMiddle(TColor v) { Set(FColorMiddle, v); }
  double MiddleTop() const { return FMiddleTop; }
  // Outside 0..1: a message, and 0.25 is stored instead.
  void SetMiddleTop(double v);
  double MiddleWidth() const { return FMiddleWidth; }
  // Outside 0..1: a message, and 0 is stored instead.
  void SetMiddleWidth(double v);
  void Assign(const TThreeColorsGradientCustom& source);

 private:
  TColor FColorMiddle = clWhite;
  double FMiddleTop = 0.25;
  double FMiddleWidth = 0.1;
};
using TRuvThreeColorsGradientCustom = TThreeColorsGradientCustom;
