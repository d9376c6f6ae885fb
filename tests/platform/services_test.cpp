/*
 * Tests the desktop services: the rule for which addresses may be opened and how they are
 * normalised, WAV length taken from the header, and the sound player that loads its module on
 * first use. It also checks that the program binary needs no multimedia library, and that the
 * self-drawn balloon window is placed and drawn correctly. The tray's fallback to that window and
 * the Russian button and Qt texts are covered as well. Several tests show real widgets and rely on
 * the offscreen desktop having no notification area.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include "platform/russian_ui.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>

#include "platform/balloon_window.h"
#include "platform/qt_services.h"
#include "platform/url_policy.h"
#include "support/wait.h"
#include "platform/wav_info.h"

TEST(UrlPolicy, OnlyWebAddressesAreOpened) {
  const struct {
    const char* url;
    // The opened column gives the expected result: the normalised address as passed on, or nothing
    // when the input is refused.
    const char* opened;  // as handed to the browser; null when refused
  } cases[] = {
      {"http://example.org/", "http://example.org/"},
      {"https://example.org/feed?x=1&y=2", "https://example.org/feed?x=1&y=2"},
      {"HTTPS://Example.org", "https://example.org"},
      {"  http://example.org/  ", "http://example.org/"},
      {"example.org", "http://example.org"},
      {"www.example.org/x", "http://www.example.org/x"},
      {"localhost:8080/a", "http://localhost:8080/a"},
      {"http://example.org/a b|c{d}", "http://example.org/a%20b%7Cc%7Bd%7D"},
      {"", nullptr},
      {"file:///etc/passwd", nullptr},
      {"javascript:alert(1)", nullptr},
      {"ftp://example.org/", nullptr},
      {"mailto:a@example.org", nullptr},
      {"http://", nullptr},
      {"http://exa mple.org/", nullptr},
      {"/usr/bin/xterm", nullptr},
  };
  for (const auto& c : cases) {
    QUrl parsed;
    // The parsed address is only compared when the input is accepted. IsOpenableUrl lowercases the
    // scheme and host, trims blanks, and puts http in front of a bare host, including one with a
    // port.
    EXPECT_EQ(IsOpenableUrl(QString::fromUtf8(c.url), &parsed), c.opened != nullptr) << c.url;
    if (c.opened) {
      // FullyEncoded output turns blanks, bars and braces in the path into percent escapes.
      EXPECT_EQ(parsed.toString(QUrl::FullyEncoded), QString::fromUtf8(c.opened)) << c.url;
    }
    // UrlRefusal gives an empty text exactly when IsOpenableUrl accepts, so the two always agree
    // on every row.
    EXPECT_EQ(UrlRefusal(QString::fromUtf8(c.url)).isEmpty(), c.opened != nullptr) << c.url;
  }
  EXPECT_EQ(UrlRefusal("file:///etc/passwd"), QStringLiteral("Ссылка не открыта: открываются только адреса http и https."));
}

TEST(QtUrlOpener, RefusesWhatTheRuleRefuses) {
  QtUrlOpener opener;
  // The opener applies the same rule and returns false instead of opening.
  EXPECT_FALSE(opener.Open("file:///etc/passwd"));
  EXPECT_FALSE(opener.Open("calc.exe"));
}

TEST(Wav, DurationComesFromTheHeader) {
  // MakeWav takes samples and a rate: 22050 samples at 22050 Hz last 1000 ms, and 11025 at that
  // rate last 500 ms.
  EXPECT_EQ(WavDurationMs(MakeWav(std::vector<qint16>(22050), 22050)), 1000);
  EXPECT_EQ(WavDurationMs(MakeWav(std::vector<qint16>(11025), 22050)), 500);
  // A header that stops short, or bytes that are no RIFF file, give no duration rather than a
  // wrong one.
  EXPECT_EQ(WavDurationMs(QByteArray("RIFF....WAVEjunk")), std::nullopt);
  EXPECT_EQ(WavDurationMs(QByteArray("not a sound")), std::nullopt);
}

// The sound files from the build must all parse, and each must last more than 50 ms and less than
// 1000 ms.
TEST(Wav, TheTenBuiltSoundsAreShortWaveFiles) {
  const QDir sounds(QStringLiteral(QUORVANE_SOUNDS_DIR));
  const QStringList names = {"noconnect.wav", "error.wav",  "warning.wav", "update.wav",   "wqvshow.wav",
                             "add.wav",       "del.wav",    "itemok.wav",  "itemfail.wav", "itemempty.wav"};
  for (const QString& name : names) {
    QFile f(sounds.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    const auto ms = WavDurationMs(f.readAll());
    ASSERT_TRUE(ms.has_value()) << name.toStdString();
    EXPECT_GT(*ms, 50);
    EXPECT_LT(*ms, 1000);
  }
}

TEST(QtSoundPlayer, LoadsItsModuleAtTheFirstSoundAndRefusesAMissingFileOrAMissingDevice) {
  QtSoundPlayer player({QStringLiteral(QUORVANE_PROGRAM_DIR)});
  // A missing file is refused before anything is loaded, so Loaded stays false.
  EXPECT_FALSE(player.Play("/nonexistent/error.wav", true));
  EXPECT_FALSE(player.Loaded());  // a missing file asks nothing of the device
  // The first sound waits for the module, which loads beside the program.
  EXPECT_TRUE(player.Play(QStringLiteral(QUORVANE_SOUNDS_DIR "/add.wav"), false));
  EXPECT_TRUE(player.Loading());
  ASSERT_TRUE(WaitUntil([&] { return player.Loaded(); }, 10000));
  EXPECT_FALSE(player.Loading());
  // Only without an output device is a later play refused, so a synchronous sound cannot block.
  if (QMediaDevices::audioOutputs().isEmpty()) {
    // Without an output device nothing is accepted, and nothing waits.
    EXPECT_FALSE(player.Play(QStringLiteral(QUORVANE_SOUNDS_DIR "/error.wav"), true));
  }
}

TEST(QtSoundPlayer, WithoutItsModuleTheProgramStaysSilent) {
  QTemporaryDir empty;
  // Both search places hold no module: one folder is empty and the other does not exist. Loading
  // ends without success and every later play is refused.
  QtSoundPlayer player({empty.path(), empty.filePath(QStringLiteral("missing"))});
  player.Play(QStringLiteral(QUORVANE_SOUNDS_DIR "/add.wav"), false);
  ASSERT_TRUE(WaitUntil([&] { return !player.Loading(); }, 10000));
  EXPECT_FALSE(player.Loaded());
  EXPECT_FALSE(player.Play(QStringLiteral(QUORVANE_SOUNDS_DIR "/add.wav"), false));
}

TEST(QtSoundPlayer, TheProgramStartsWithoutTheMultimediaLibraries) {
  QProcess objdump;
  // objdump -p lists the libraries the program binary needs in its NEEDED entries.
  objdump.start(QStringLiteral("objdump"), {QStringLiteral("-p"), QStringLiteral(QUORVANE_PROGRAM_BINARY)});
  ASSERT_TRUE(objdump.waitForFinished(30000));
  const QByteArray needed = objdump.readAllStandardOutput();
  // Requiring the widgets library first proves that real output was read, so the two checks below
  // cannot pass on an empty text.
  ASSERT_TRUE(needed.contains("NEEDED") && needed.contains("libQt6Widgets"));
  EXPECT_FALSE(needed.contains("Multimedia"));
  EXPECT_FALSE(needed.contains("libpulse"));
}

TEST(BalloonWindow, ShowsTitleLinesAndIconNearTheBottomRightCorner) {
  BalloonWindow balloon;
  balloon.ShowBalloon(QStringLiteral("Обновление"), QStringLiteral("http://example.org/rss\rЛента обновлена"),
                      BalloonIcon::Warning);
  EXPECT_TRUE(balloon.isVisible());
  EXPECT_EQ(balloon.Title(), QStringLiteral("Обновление"));
  // A carriage return in the text is shown as a line break.
  EXPECT_EQ(balloon.Text(), QStringLiteral("http://example.org/rss\nЛента обновлена"));
  EXPECT_EQ(balloon.Icon(), BalloonIcon::Warning);

  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  const QRect frame = balloon.frameGeometry();
  EXPECT_TRUE(area.contains(frame));
  // The frame lies inside the screen's free area and past its centre in both directions, that is,
  // in the lower right quarter.
  EXPECT_GT(frame.left(), area.center().x());
  EXPECT_GT(frame.top(), area.center().y());

  // A markup-looking text stays text.
  balloon.ShowBalloon("t", "<b>x</b>", BalloonIcon::None);
  EXPECT_EQ(balloon.Text(), QStringLiteral("<b>x</b>"));

  balloon.ShowBalloon("t", QString(), BalloonIcon::None);
  // An empty text hides the balloon instead of showing an empty one.
  EXPECT_FALSE(balloon.isVisible());
}

TEST(QtTrayService, WithoutATrayTheProgramShowsItsOwnBalloon) {
  // The tray gets its session bus through a function, so the bus is only reached when it is
  // needed.
  QtTrayService tray(MakeAppIcon(), [] { return QDBusConnection::sessionBus(); });
  ASSERT_FALSE(tray.HasTray());  // the offscreen desktop has no notification area
  auto findBalloon = [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* b = dynamic_cast<BalloonWindow*>(w)) return b;
    return static_cast<BalloonWindow*>(nullptr);
  };
  // Nothing is built until there is a balloon to show.
  EXPECT_EQ(findBalloon(), nullptr);
  tray.ShowBalloon("Архив", QString(), BalloonIcon::Information);
  // An empty text builds no window at all.
  EXPECT_EQ(findBalloon(), nullptr);
  tray.ShowBalloon("Архив", "Добавлено", BalloonIcon::Information);
  // Shown once the desktop has said it shows no notifications of its own.
  ASSERT_TRUE(WaitUntil([&] { return findBalloon() && findBalloon()->isVisible(); }, 5000));
  BalloonWindow* balloon = findBalloon();
  ASSERT_NE(balloon, nullptr);
  EXPECT_TRUE(balloon->isVisible());
  EXPECT_EQ(balloon->Text(), QStringLiteral("Добавлено"));
  // An empty text hides the window that is already built.
  tray.ShowBalloon("Архив", QString(), BalloonIcon::Information);
  EXPECT_FALSE(balloon->isVisible());
}

TEST(RussianTexts, BoxButtonsAndQtsOwnTextsAreRussian) {
  QMessageBox box(QMessageBox::Question, "t", "x", QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
  // Gives the four standard buttons Russian captions.
  NameButtonsInRussian(box);
  EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QStringLiteral("Да"));
  EXPECT_EQ(box.button(QMessageBox::No)->text(), QStringLiteral("Нет"));
  EXPECT_EQ(box.button(QMessageBox::Ok)->text(), QStringLiteral("ОК"));
  EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Отмена"));

  // The set-up installs Qt's Russian translation; the program loads it.
  ASSERT_TRUE(InstallRussianQtTexts());
  // The loaded translation is checked through one of Qt's own button texts.
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));
}

// A scheme counts when the text starts with a letter, continues with letters, digits, plus, dot or
// hyphen, and reaches a colon. A host followed by a port of digits that ends the text, or is
// followed by a slash, question mark or hash, is not a scheme. Digits followed by a letter, or
// nothing at all after the colon, still count as a scheme.
TEST(UrlPolicy, ASchemeIsANameAndAColonButNotAHostAndPort) {
  const struct {
    const char* text;
    bool scheme;
  } cases[] = {{"http://x", true},         {"HTTPS://x", true},        {"feed:http://x", true},
               {"svn+ssh://x", true},      {"a.b-c:rest", true},       {"mailto:a@b", true},
               {"host:8080", false},       {"host:8080/rss", false},   {"host:81?x=1", false},
               {"host:81#top", false},     {"host:81x", true},         {"host:", true},
               {"1http://x", false},       {"-a:b", false},            {"www.example.org/x", false},
               {"", false},                {"ru:пример", true},        {"пример:80", false},
               {"a b:c", false},           {"x:/path", true}};
  for (const auto& c : cases) EXPECT_EQ(StartsWithScheme(QString::fromUtf8(c.text)), c.scheme) << c.text;
}

TEST(BalloonWindow, EachLevelHasAPictureOfItsOwnColour) {
  // The colour that fills most of the picture's middle-left part, by level.
  auto dominant = [](BalloonIcon icon) {
    const QImage image = BalloonPicture(icon, 32).toImage();
    QMap<QRgb, int> count;
    for (int y = 18; y < 26; ++y)
      for (int x = 8; x < 13; ++x) ++count[image.pixel(x, y)];
    QRgb best = 0;
    for (auto it = count.begin(); it != count.end(); ++it)
      if (it.value() > count.value(best)) best = it.key();
    return QColor::fromRgba(best);
  };
  EXPECT_GT(dominant(BalloonIcon::Information).blue(), 180);
  EXPECT_GT(dominant(BalloonIcon::Error).red(), 180);
  EXPECT_LT(dominant(BalloonIcon::Error).green(), 80);
  EXPECT_GT(dominant(BalloonIcon::Warning).red(), 200);
  EXPECT_GT(dominant(BalloonIcon::Warning).green(), 150);
  EXPECT_LT(dominant(BalloonIcon::Warning).blue(), 60);
  // With no icon the block is fully transparent.
  EXPECT_EQ(dominant(BalloonIcon::None).alpha(), 0);

  // The balloon shows its level's picture.
  BalloonWindow balloon;
  balloon.ShowBalloon(QStringLiteral("Документ"), QStringLiteral("Ошибка"), BalloonIcon::Error);
  const QImage shown = balloon.grab().toImage();
  int red = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) {
      const QColor c = shown.pixelColor(x, y);
      red += c.red() > 180 && c.green() < 80 && c.blue() < 80;
    }
  // More than 200 strongly red pixels in the grabbed window show that the error picture is really
  // drawn in it.
  EXPECT_GT(red, 200);
}
