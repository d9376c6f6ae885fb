#pragma once
// The pack's panel: a three-colour gradient face inside rounded two-tone bevels, a window
// of the same rounded shape, and a caption measured and placed by hand.

#include <QWidget>
#include <functional>
#include <memory>

#include "controls/style/style_settings.h"

class TCustomRuvPanel;

enum TPanelBevel { bvNone, bvLowered, bvRaised, bvSpace };
enum TPanelBorderStyle { bsNone, bsSingle };

// The panel's face gradient: any change also makes the panel take its shape anew.
class TRuvPThreeColorsGradientCustom : public TThreeColorsGradientCustom {
 public:
  explicit TRuvPThreeColorsGradientCustom(TCustomRuvPanel* panel);
  void SetParentItemProperty(QWidget* AParentItem) override;

 private:
  TCustomRuvPanel* panel_;
};

class TCustomRuvPanel : public QWidget {
 public:
  explicit TCustomRuvPanel(QWidget* parent = nullptr);
  ~TCustomRuvPanel() override;

  TRuvPThreeColorsGradientCustom& PanelCustomize() { return *FPanelCustomize; }
  const QString& Caption() const { return caption_; }
  void SetCaption(const QString& caption);
  Qt::Alignment Alignment() const { return FAlignment; }
  void SetAlignment(Qt::Alignment value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool value);
  TPanelBevel BevelInner() const { return FBevelInner; }
  void SetBevelInner(TPanelBevel value);
  TPanelBevel BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TPanelBevel value);
  int BevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(int value);
  int BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int value);
  TPanelBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TPanelBorderStyle value);

  std::function<void(TCustomRuvPanel* Sender, bool& CanPaint)> OnPaint;
  std::function<void(TCustomRuvPanel* Sender, const QString& aText, QPainter& aCanvas, const QFont& aFont,
                     const QRect& aRect, bool& CanDrawCaption)>
      OnDrawCaption;
  std::function<void(TCustomRuvPanel*)> OnMouseEnter;
  std::function<void(TCustomRuvPanel*)> OnMouseLeave;

  // The window's shape is applied again at the next paint.
  void ForgetShape() { shapeSet_ = false; }
  bool ShapeSet() const { return shapeSet_; }
  // The panel's picture as its paint draws it (without the window shape).
  QImage Render();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  int BevelsWidth() const;
  void AdjustClientRect();

  std::unique_ptr<TRuvPThreeColorsGradientCustom> FPanelCustomize;
  QString caption_;
  Qt::Alignment FAlignment = Qt::AlignHCenter;
  bool FWordWrap = false;
  TPanelBevel FBevelInner = bvNone;
  TPanelBevel FBevelOuter = bvRaised;
  int FBevelWidth = 2;
  int FBorderWidth = 1;
  TPanelBorderStyle FBorderStyle = bsNone;
  bool shapeSet_ = false;
};

using TRuvPanel = TCustomRuvPanel;
