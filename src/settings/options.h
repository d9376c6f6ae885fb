#pragma once
// The program options of the settings window's "Настройки" page, as values, and what the
// settings window hands its edits to.

#include <QString>

#include "feeds/site_list.h"

// The file of the option to watch every site.
inline const QString kWatchOptionFile = QStringLiteral("qvwatch.ini");

enum class FilterJoin { AllWords, AnyWord };

struct Options {
  QString timeOut = QStringLiteral("30");  // update interval in minutes, as the list shows it
  bool stayOnTop = false;
  bool storeItemPos = false;
  FilterJoin filterJoin = FilterJoin::AllWords;
  int alphaBlendPercent = 20;  // transparency; -1 when none is chosen
  bool balloonsOff = false;
  bool soundsOff = false;
  bool watchAll = false;  // every site's feeds kept current; kept in a file of its own
  bool onlyNew = false;   // no balloon or sound for an update that brought nothing new; in the same file

  bool operator==(const Options&) const = default;
};

// The main window, to the settings window: where the site list and the options go.
class SettingsHost {
 public:
  virtual ~SettingsHost() = default;
  // Before the first show, and again once closing has begun.
  virtual bool Starting() const = 0;
  virtual bool Closing() const = 0;
  // The options as edited; nothing else happens.
  virtual void OptionsChanged(const Options& options) = 0;
  // The options after they were read or stored: the window takes them in whole.
  virtual void ApplyOptions(const Options& options) = 0;
  // The site list as tabs and menus, with the site at `index` chosen.
  virtual void ShowSites(const SiteList& sites, int index) = 0;
};
