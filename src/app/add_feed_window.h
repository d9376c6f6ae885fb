#pragma once
// "Добавить ленту…": a small window that takes an address (the clipboard's offered first),
// finds the feed there or the feeds its page announces, lets the user pick one and name its
// site and category (from the channel's title), and hands them to the main window to add.

#include <QDialog>
#include <functional>
#include <memory>

#include "session/feed_finder.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class AddFeedWindow : public QDialog {
 public:
  AddFeedWindow(FeedDownloader& downloader, const QString& scratchFile, QWidget* parent);
  ~AddFeedWindow() override;

  // Shows the window, the address box holding the clipboard's address if it has one.
  void Open();
  // Adds the chosen feed; false with `message` when it cannot.
  std::function<bool(const QString& site, const QString& category, const QString& url, QString& message)> OnAdd;

 private:
  void FindClick();
  void Found(const FinderEnd& end);
  void Chosen();
  void AddClick();
  void Say(const QString& text);

  FeedFinder finder_;
  QList<FoundFeed> feeds_;
  QLineEdit* address_;
  QPushButton* find_;
  QListWidget* list_;
  QLineEdit* site_;
  QLineEdit* category_;
  QLabel* message_;
  QPushButton* add_;
};
