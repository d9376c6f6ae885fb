#pragma once
// The settings window: the site editor on its "Сайты" page and the program options on its
// "Настройки" page. It lives hidden for the whole run, owns the site list, and hands the
// list and the options to its host as values.

#include <QWidget>
#include <memory>
#include <vector>

#include "controls/ruv_textresini.h"
#include "controls/widget_components.h"
#include "feeds/site_list.h"
#include "settings/options.h"
#include "platform/services.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class TRSSItem;
class TRuvGroupBox;
class TRuvTabControl;

class TFormSetting : public QWidget {
 public:
  // With a host, the site list becomes its tabs and the options its behaviour; without one
  // (tests of the list alone) the window only keeps them.
  explicit TFormSetting(const Services& services, SettingsHost* host = nullptr);
  ~TFormSetting() override;

  TRuvTabControl* RuvTabControl1;

  // "Сайты": CBSites lists the sites' titles, in the order of the list.
  QComboBox* CBSites;
  TRuvGroupBox* RuvGroupBox1;
  QLabel* LESiteNameLabel;
  QLineEdit* LESiteName;
  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  QScrollArea* ScrollBox1;
  QPushButton* Button3;  // "Новый"
  QPushButton* Button4;  // "Добавить RSS"
  QPushButton* Button2;  // "Сохранить"
  QPushButton* Button6;  // "Удалить"

  // "Настройки".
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
  QCheckBox* ChBWatchAll;  // kept in its own file, beside qvss.ini
  QCheckBox* ChBOnlyNew;   // in the same file

  QPushButton* Button1;  // "Закрыть"

  // The site list.
  void LoadSiteList();
  void SaveSiteList();
  const SiteList& Sites() const { return sites_; }
  std::shared_ptr<TRSSItemData> SiteRecord(int index) const;
  // Rebuilds the main window's tabs and "Источник" menu from the site list.
  void SetTabs();
  // The options as the page shows them.
  Options CurrentOptions() const;

  // The options, stored in qvss.ini and applied to the main window.
  TRuvTextResIni RuvTextResIni1;
  void CBTimeOutChange();
  // The watch option's own file: read before the options are applied, written on a click.
  void ReadWatchOption();
  QString WatchOptionPath() const;
  void ChBWatchAllClick();
  void ChBOnlyNewClick();
  // One key of the watch's own options file, stored at once.
  void WriteWatchOption(const QString& key, bool on);
  void RuvTextResIni1AfterExecute(TRuvTextResIni* Sender, bool AResult);
  void RuvTextResIni1UseReadVal(PersistComponent* Instance, const QString& PropName, const QVariant& Value,
                                bool& UseVal);
  PersistComponent* Components() const { return components_.get(); }

  // The site editor.
  void FormCreate();
  void FormShow();
  void FormClose() {}
  void FormDestroy();
  void CBSitesChange();
  void LESiteNameChange();
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button4Click();
  void Button6Click();
  void RSSDelClick(TRSSItem* row);
  void FillRSSItems();
  void ClearRSSItems();
  std::shared_ptr<TRSSItemData> GetRSSItemData();
  // The chosen site's feed rows. They are built when the window is shown or first asked
  // for, so a start that never opens the window builds none.
  std::vector<TRSSItem*> Rows();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* BuildSitesPage(QWidget* page);
  QWidget* BuildOptionsPage(QWidget* page);
  TRSSItem* AddRow(const QString& name, const QString& url, int tag);
  // Builds the rows of the chosen site when they are still to be built.
  void BuildPendingRows();
  QString SiteListPath() const;
  // Saves the list; a write error is shown, never thrown out of a handler.
  bool TrySaveSiteList();

  Services services_;
  SettingsHost* Form1;
  SiteList sites_;  // the site list; the main window's tabs share its records
  QWidget* rowsHost_ = nullptr;
  bool rowsPending_ = false;
  std::unique_ptr<WidgetComponent> components_;
};
