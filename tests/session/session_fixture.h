#pragma once
// A feed session as the program runs it, without a window: a temporary program folder, a
// real reporter over the recording tray and sound, a fixed clock, and the site list given.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <memory>

#include "feeds/site_list.h"
#include "platform/reporter.h"
#include "session/feed_session.h"
#include "support/fakes.h"
#include "support/files.h"
#include "support/wait.h"

// A site of the list: a title and its feeds as name and address.
inline SiteEntry Site(const QString& title, const std::vector<std::pair<QString, QString>>& feeds) {
  auto record = std::make_shared<TRSSItemData>();
  for (const auto& [name, url] : feeds) record->Append(name, url);
  return {title, record};
}

class SessionTest : public ::testing::Test {
 protected:
  SessionTest() {
    env.InstallSounds();
    QDir().mkpath(env.Path("xml"));  // as the program makes it at start
    reporter.OnStatus = [this](const QString& text) { status = text; };
    env.clock.fixed = QDateTime::currentDateTime();
    SessionEnvironment e;
    e.programFolder = env.dir.path();
    e.reporter = &reporter;
    e.clock = &env.clock;
    e.connection = &env.connection;
    e.homePage = QStringLiteral("https://quorvane.org/");
    e.generalError = [this](const QString& text) { errors << text; };
    session = std::make_unique<FeedSession>(e);
    session->OnViewChanged = [this] { ++paints; };
    // The store opens beside the program's thread; the program starts its first fetch later.
    EXPECT_TRUE(WaitUntil([this] { return session->Store().IsReady(); }, 10000));
  }
  ~SessionTest() override { session.reset(); }

  // The archive first, then the sites given; nothing is shown yet.
  void UseSites(std::vector<SiteEntry> sites) {
    sites.insert(sites.begin(), MakeArchiveSite());
    session->SetSites(sites);
    session->SetStarting(false);
  }
  // A site chosen as its tab would be, and what it loads arrived.
  void Open(int site) {
    session->ChooseSite(site);
    EXPECT_TRUE(WaitIdle());
  }
  bool WaitIdle(int ms = 15000) { return WaitUntil([this] { return !session->Loading(); }, ms); }
  // Takes down what was reported so far and forgets it.
  void Forget() {
    reporter.TimerHideBallonTimer();
    env.tray.balloons.clear();
    env.sound.played.clear();
  }
  const FeedViewState& View() const { return session->View(); }
  // The step buttons as the user presses them: a button that is off does nothing.
  void Next() {
    if (View().nextEnabled) session->Step(1);
  }
  void Back() {
    if (View().backEnabled) session->Step(-1);
  }
  QString Title() const { return View().item.title; }
  QStringList Sounds() const {
    QStringList out;
    for (const auto& p : env.sound.played) out << QFileInfo(p.file).fileName();
    return out;
  }
  QStringList Balloons() const {
    QStringList out;
    for (const ShownBalloon& b : env.tray.balloons)
      if (!b.text.isEmpty()) out << b.text;
    return out;
  }
  // The texts of the balloons that told of new items.
  QStringList NewItemBalloons() const {
    QStringList out;
    for (const ShownBalloon& b : env.tray.balloons)
      if (!b.text.isEmpty() && b.title == QStringLiteral("Новые элементы")) out << b.text;
    return out;
  }
  QString LastBalloon() const { return env.tray.balloons.empty() ? QString() : env.tray.balloons.back().text; }

  FakeEnvironment env;
  QObject owner;
  Reporter reporter{&env.tray, &env.sound, env.dir.path(), &owner};
  QString status;
  QStringList errors;
  int paints = 0;
  std::unique_ptr<FeedSession> session;
};
