#pragma once
// The pack's group box: a rounded frame line in one colour (or a three-line 3-D frame), the
// caption set into the frame at the left, right or centre, engraved while disabled.

#include <QWidget>

#include "controls/style/color.h"

class TRuvGroupBox : public QWidget {
 public:
  explicit TRuvGroupBox(const QString& caption, QWidget* parent = nullptr);

  const QString& Caption() const { return caption_; }
  void SetCaption(const QString& caption);
  Qt::Alignment Alignment() const { return FAlignment; }
  void SetAlignment(Qt::Alignment value);
  int Radius() const { return FRadius; }
  void SetRadius(int value);
  TColor ColorSimpleFrame() const { return FColorSimpleFrame; }
  void SetColorSimpleFrame(TColor value);
  bool Ctl3D() const { return ctl3D_; }
  void SetCtl3D(bool value);

  // The caption's place: on the frame's top line.
  QRect CaptionRect() const;
  // The frame, as the half-open rectangle (left, top, right, bottom) of the drawing.
  QRect FrameRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  int TextHeight() const;
  void AdjustClientRect();

  QString caption_;
  Qt::Alignment FAlignment = Qt::AlignLeft;
  int FRadius = 4;
  TColor FColorSimpleFrame = clWindowFrame;
  bool ctl3D_ = true;
};
