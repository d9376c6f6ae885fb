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

class TFormSetting : public QWidget {
 public:
  explicit TFormSetting(const Services& services, QWidget* parent = nullptr);

  // The site list: entry i of CBSites is site i, its text the title, its data the record.
  QComboBox* CBSites;
  void LoadSiteList();
  void SaveSiteList();
  void InsertArchiveSite();
  SiteList Sites() const;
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
};
