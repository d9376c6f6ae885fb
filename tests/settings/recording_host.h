/*
 * Implements SettingsHost by appending each options call to a vector and keeping the last site
 * list, the chosen index and a count of ShowSites calls, so tests read back what the window
 * passed.
 */
#pragma once
// The main window as the settings window sees it: what it was handed, recorded.

#include <vector>

#include "settings/options.h"

class RecordingHost : public SettingsHost {
 public:
  // Tests flip starting to false after building the window.
  bool Starting() const override { return starting; }
  bool Closing() const override { return false; }
  void OptionsChanged(const Options& options) override { changed.push_back(options); }
  void ApplyOptions(const Options& options) override { applied.push_back(options); }
  void ShowSites(const SiteList& list, int chosen) override {
    sites = list;
    index = chosen;
    ++shown;
  }
  QStringList Titles() const {
    QStringList out;
    for (const SiteEntry& site : sites) out << site.title;
    return out;
  }

  bool starting = true;
  std::vector<Options> changed;
  std::vector<Options> applied;
  SiteList sites;
  // -1 until ShowSites is first called.
  int index = -1;
  int shown = 0;
};
