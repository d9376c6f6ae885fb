#pragma once
// The settings window. It lives hidden for the whole run, and the other parts of the
// program read the options straight from its controls.

#include <QWidget>
#include <memory>

#include "feeds/site_list.h"
#include "platform/services.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class TRuvGroupBox;
class TForm1;

class TFormSetting : public QWidget {
 public:
  // With a main window, the site list becomes its tabs; without one (tests of the list
  // alone) the window only keeps the list.
  explicit TFormSetting(const Services& services, TForm1* mainForm = nullptr);

  // The site list: entry i of CBSites is site i, its text the title, its data the record.
  QComboBox* CBSites;
  void LoadSiteList();
  void SaveSiteList();
  void InsertArchiveSite();
  SiteList Sites() const;
  // Rebuilds the main window's tabs and "Источник" menu from the site list.
  void SetTabs();
  // The update interval option on the main window's timer.
  void ApplyUpdateInterval();
  std::shared_ptr<TRSSItemData> SiteRecord(int index) const;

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
  void FormCreate();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QString SiteListPath() const;

  Services services_;
  TForm1* Form1;
};
