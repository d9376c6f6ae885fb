#pragma once
// The settings window. It lives hidden for the whole run, and the other parts of the
// program read the options straight from its controls.

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class TRuvGroupBox;

class TFormSetting : public QWidget {
 public:
  explicit TFormSetting(QWidget* parent = nullptr);

  TRuvGroupBox* RuvGroupBox2;
  QCheckBox* ChBStayOnTop;
  QLabel* LabelTimeOut;
  QComboBox* CBTimeOut;
  QCheckBox* ChBStoreXMLItemPos;
  QLabel* LabelFilterAssociation;
  QComboBox* CBFilterAssociation;
  QLabel* LabelAlphaBlend;
  QComboBox* CBAlphaBlend;
  QCheckBox* ChBBallonsOff;
  QCheckBox* ChBSoundsUse;
  QPushButton* Button1;

  void Button1Click();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};
