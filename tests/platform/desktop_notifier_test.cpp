#include <gtest/gtest.h>

#include <QApplication>

#include "platform/balloon_window.h"
#include "platform/desktop_notifier.h"
#include "platform/qt_services.h"
#include "platform/reporter.h"
#include "support/fake_notifications.h"
#include "support/fakes.h"
#include "support/wait.h"

namespace {

class Notifications : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(bus.Started()) << "dbus-daemon did not start"; }
  // A notifier of the program on the private bus, once it knows whether a service is there.
  std::unique_ptr<DesktopNotifier> Notifier() {
    auto notifier = std::make_unique<DesktopNotifier>(bus.Connect(QStringLiteral("program")), "Quorvane", "quorvane");
    notifier->Probe();
    return notifier;
  }
  PrivateBus bus;
};

}  // namespace

TEST_F(Notifications, TheServiceGetsTitleTextLevelTimeoutNameAndIconAndTheBalloonsReplaceOneAnother) {
  FakeNotificationService service(bus.Connect(QStringLiteral("service")));
  ASSERT_TRUE(service.registered);
  auto notifier = Notifier();
  ASSERT_TRUE(WaitUntil([&] { return notifier->Available(); }, 5000));
  EXPECT_FALSE(notifier->Markup());

  notifier->Show(QStringLiteral("Обновление"), QStringLiteral("http://x/a<b>\rОбновление выполнено."),
                 BalloonIcon::Warning, Reporter::kBalloonTimeout);
  ASSERT_TRUE(WaitUntil([&] { return service.Calls("Notify").size() == 1; }, 5000));
  const auto first = service.Calls("Notify")[0];
  EXPECT_EQ(first.args.value(0).toString(), QStringLiteral("Quorvane"));
  EXPECT_EQ(first.args.value(1).toUInt(), 0u);
  EXPECT_EQ(first.args.value(2).toString(), QStringLiteral("quorvane"));
  EXPECT_EQ(first.args.value(3).toString(), QStringLiteral("Обновление"));
  EXPECT_EQ(first.args.value(4).toString(), QStringLiteral("http://x/a<b>\nОбновление выполнено."));
  EXPECT_EQ(first.args.value(7).toInt(), 5000);
  EXPECT_EQ(NotifyHint(first, "image-path").toString(), QStringLiteral("dialog-warning"));
  EXPECT_EQ(NotifyHint(first, "desktop-entry").toString(), QStringLiteral("quorvane"));
  // A click on it is its default action, told to the program; another's is not.
  EXPECT_EQ(first.args.value(5).toStringList(), (QStringList{"default", "Показать"}));
  int activated = 0;
  notifier->OnActivated = [&] { ++activated; };
  ASSERT_TRUE(WaitUntil([&] { return notifier->Shown() == 1u; }, 5000));
  service.Invoke(7, QStringLiteral("default"));
  service.Invoke(1, QStringLiteral("default"));
  ASSERT_TRUE(WaitUntil([&] { return activated > 0; }, 5000));
  QTest::qWait(100);
  EXPECT_EQ(activated, 1);

  // The next balloon takes the place of the first; taking it down closes it.
  QTest::qWait(100);
  notifier->Show(QStringLiteral("Документ"), QStringLiteral("Элемент добавлен в архив."), BalloonIcon::Information, 5000);
  ASSERT_TRUE(WaitUntil([&] { return service.Calls("Notify").size() == 2; }, 5000));
  EXPECT_EQ(service.Calls("Notify")[1].args.value(1).toUInt(), 1u);
  EXPECT_EQ(NotifyHint(service.Calls("Notify")[1], "image-path").toString(), QStringLiteral("dialog-information"));
  QTest::qWait(100);
  notifier->Close();
  ASSERT_TRUE(WaitUntil([&] { return service.Calls("CloseNotification").size() == 1; }, 5000));
  EXPECT_EQ(service.Calls("CloseNotification")[0].args.value(0).toUInt(), 2u);
}

TEST_F(Notifications, AServiceThatReadsMarkUpGetsTheTextEscapedAndABalloonTakenDownAtOnceIsClosed) {
  FakeNotificationService service(bus.Connect(QStringLiteral("service")), {"body", "body-markup"});
  auto notifier = Notifier();
  ASSERT_TRUE(WaitUntil([&] { return notifier->Available(); }, 5000));
  EXPECT_TRUE(notifier->Markup());
  notifier->Show("T", "<b>&</b>", BalloonIcon::None, 5000);
  notifier->Close();  // before the service has said which balloon it is
  ASSERT_TRUE(WaitUntil([&] { return service.Calls("CloseNotification").size() == 1; }, 5000));
  const auto shown = service.Calls("Notify").at(0);
  EXPECT_EQ(shown.args.value(4).toString(), QStringLiteral("&lt;b&gt;&amp;&lt;/b&gt;"));
  EXPECT_FALSE(NotifyHint(shown, "image-path").isValid());
  EXPECT_EQ(service.Calls("CloseNotification")[0].args.value(0).toUInt(), 1u);
}

TEST_F(Notifications, WithoutAServiceTheBalloonsStayTheProgramsOwnAndAServiceStartedLaterIsTaken) {
  auto notifier = Notifier();
  QTest::qWait(300);
  EXPECT_FALSE(notifier->Available());
  FakeNotificationService service(bus.Connect(QStringLiteral("service")));
  ASSERT_TRUE(WaitUntil([&] { return notifier->Available(); }, 5000));
}

// The program's own tray service on the private bus: reports reach
// the service through the reporter, the balloons option still holds, and without the service
// the program's own balloon shows.
TEST_F(Notifications, TheReporterBalloonsGoToTheServiceOfTheSessionBus) {
  auto service = std::make_unique<FakeNotificationService>(bus.Connect(QStringLiteral("service")));
  FakeSound sound;
  QObject owner;
  QtTrayService tray(QIcon{}, [program = bus.Connect(QStringLiteral("program"))] { return program; });
  Reporter reporter(&tray, &sound, QString(), &owner);
  ASSERT_TRUE(WaitUntil([&] { return service->Calls("GetCapabilities").size() == 1; }, 5000));
  QTest::qWait(100);
  reporter.Report(ReportLevel::Error, QStringLiteral("Документ"), QStringLiteral("Ошибка парсинга."), std::nullopt);
  ASSERT_TRUE(WaitUntil([&] { return service->Calls("Notify").size() == 1; }, 5000));
  EXPECT_EQ(service->Calls("Notify")[0].args.value(3).toString(), QStringLiteral("Документ"));
  EXPECT_EQ(service->Calls("Notify")[0].args.value(4).toString(), QStringLiteral("Ошибка парсинга."));
  EXPECT_EQ(NotifyHint(service->Calls("Notify")[0], "image-path").toString(), QStringLiteral("dialog-error"));
  // A click on it (its default action) is told with the balloon it was.
  QStringList clicked;
  tray.OnBalloonClicked = [&](const QString& title, const QString& text) { clicked << title << text; };
  QTest::qWait(100);
  service->Invoke(1, QStringLiteral("default"));
  ASSERT_TRUE(WaitUntil([&] { return !clicked.isEmpty(); }, 5000));
  EXPECT_EQ(clicked, (QStringList{"Документ", "Ошибка парсинга."}));
  // The balloon's time ends: it is taken down.
  QTest::qWait(100);
  reporter.TimerHideBallonTimer();
  ASSERT_TRUE(WaitUntil([&] { return service->Calls("CloseNotification").size() == 1; }, 5000));
  // Balloons off: nothing is sent.
  reporter.SetBalloonsOff(true);
  reporter.Report(ReportLevel::Info, "x", "y", std::nullopt);
  QTest::qWait(300);
  EXPECT_EQ(service->Calls("Notify").size(), 1u);
  reporter.SetBalloonsOff(false);
  // The service goes: the program's own balloon shows the next report.
  service.reset();
  QTest::qWait(300);
  reporter.Report(ReportLevel::Info, QStringLiteral("Обновление"), QStringLiteral("Обновление выполнено."), std::nullopt);
  BalloonWindow* own = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* balloon = dynamic_cast<BalloonWindow*>(w); balloon && w->isVisible()) own = balloon;
  ASSERT_NE(own, nullptr);
  // A click on it takes it down and is told too.
  clicked.clear();
  QTest::mouseClick(own, Qt::LeftButton);
  EXPECT_FALSE(own->isVisible());
  EXPECT_EQ(clicked, (QStringList{"Обновление", "Обновление выполнено."}));
}

namespace {
bool OwnBalloonShown() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (dynamic_cast<BalloonWindow*>(w) && w->isVisible()) return true;
  return false;
}
}  // namespace

// The first balloon of a start comes before the desktop has answered: it waits for the answer
// and goes to the desktop's notifications, never to the program's own window.
TEST_F(Notifications, TheFirstBalloonWaitsForTheDesktopsAnswer) {
  FakeNotificationService service(bus.Connect(QStringLiteral("service")));
  ASSERT_TRUE(service.registered);
  QtTrayService tray(QIcon{}, [program = bus.Connect(QStringLiteral("program"))] { return program; });
  tray.ShowBalloon(QStringLiteral("Обновление"), QStringLiteral("Первое"), BalloonIcon::Information);
  EXPECT_FALSE(OwnBalloonShown());
  ASSERT_TRUE(WaitUntil([&] { return service.Calls("Notify").size() == 1; }, 5000));
  EXPECT_EQ(service.Calls("Notify")[0].args.value(4).toString(), QStringLiteral("Первое"));
  EXPECT_FALSE(OwnBalloonShown());
}

// A balloon the program showed itself, before a service came, is taken down by the program.
TEST_F(Notifications, ABalloonIsTakenDownByWhoeverShowedIt) {
  QtTrayService tray(QIcon{}, [program = bus.Connect(QStringLiteral("program"))] { return program; });
  tray.ShowBalloon(QStringLiteral("Обновление"), QStringLiteral("Своё"), BalloonIcon::Information);
  ASSERT_TRUE(WaitUntil([&] { return OwnBalloonShown(); }, 5000));
  FakeNotificationService service(bus.Connect(QStringLiteral("service")));
  ASSERT_TRUE(WaitUntil([&] { return service.Calls("GetCapabilities").size() >= 1; }, 5000));
  QTest::qWait(200);
  tray.ShowBalloon(QStringLiteral("Обновление"), QString(), BalloonIcon::Information);
  EXPECT_FALSE(OwnBalloonShown());
  // The next one goes to the service.
  tray.ShowBalloon(QStringLiteral("Обновление"), QStringLiteral("Второе"), BalloonIcon::Information);
  ASSERT_TRUE(WaitUntil([&] { return service.Calls("Notify").size() == 1; }, 5000));
  EXPECT_FALSE(OwnBalloonShown());
}
