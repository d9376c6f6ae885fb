/*
 * Tests the settings window's options page and the about window through a fake environment and a
 * recording host. Each ProgramOptions test builds a TFormSetting over FakeEnvironment's services
 * and a RecordingHost. It then checks what the host was handed and what was written to qvss.ini.
 * Any file must be prepared before Start, since the first test shows values applied at
 * construction. The About tests check the lines built from a version table and memory figures,
 * that the window frees itself, and its fixed, centred size. The last test checks that every
 * visible text fits on both tab pages.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QAbstractButton>

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "controls/tabs/tab_control.h"
#include "platform/ansi_text.h"
#include "platform/app_timer.h"
#include "settings/about.h"
#include "settings/form_setting.h"
#include "support/files.h"
#include "settings/recording_host.h"
#include "support/fakes.h"

namespace {

class ProgramOptions : public ::testing::Test {
 protected:
  // The window is built while host.starting is still true, its default; clearing it afterwards is
  // what lets later edits reach qvss.ini, as the end of EveryChangeIsStoredAndAppliedAtOnce shows.
  void Start() {
    window = std::make_unique<TFormSetting>(env.services, &host);
    host.starting = false;  // the main window has been shown
  }
  // Qt emits activated only for user choices, not for setCurrentIndex, so the signal is emitted by
  // hand to run the window's handler as a real choice would.
  void Choose(QComboBox* list, int index) {
    list->setCurrentIndex(index);
    emit list->activated(index);
  }
  // The file is in the ANSI code page; decoding it lets tests compare it with literal text and
  // CRLF line ends.
  QString Stored() const { return ansi::Decode(ReadBytes(env.Path("qvss.ini"))); }
  FakeEnvironment env;
  RecordingHost host;
  std::unique_ptr<TFormSetting> window;
};

}  // namespace

TEST_F(ProgramOptions, FirstRunValues) {
  Start();
  // Construction alone applies the options exactly once; with no qvss.ini these are the defaults.
  ASSERT_EQ(host.applied.size(), 1u);
  const Options& first = host.applied[0];
  EXPECT_EQ(first.timeOut, QStringLiteral("30"));
  EXPECT_EQ(first.alphaBlendPercent, 20);
  EXPECT_FALSE(first.stayOnTop);
  EXPECT_FALSE(first.storeItemPos);
  EXPECT_EQ(first.filterJoin, FilterJoin::AllWords);
  EXPECT_FALSE(first.balloonsOff);
  EXPECT_FALSE(first.soundsOff);
  EXPECT_FALSE(QFile::exists(env.Path("qvss.ini")));  // nothing changed, nothing written
  // The site list with the archive first, its first site chosen.
  EXPECT_EQ(host.Titles(), QStringList{"Архив"});
  EXPECT_EQ(host.index, 0);
}

TEST_F(ProgramOptions, EveryChangeIsStoredAndAppliedAtOnce) {
  Start();
  TFormSetting& options = *window;
  options.RuvTabControl1->SetTabIndex(1);  // the "Настройки" page
  Choose(options.CBTimeOut, 0);
  // The construction call plus the one for this choice.
  ASSERT_EQ(host.applied.size(), 2u);
  EXPECT_EQ(host.applied.back().timeOut, QStringLiteral("1"));
  // One edit writes the whole [FormSetting] section, one key per control. CBAlphaBlend's item
  // index times ten is the percent: the default 20 is stored as ItemIndex=2.
  EXPECT_EQ(Stored(),
            "[FormSetting]\r\n"
            "TFormSetting_FormSetting_TCheckBox_ChBStayOnTop_Checked=False\r\n"
            "TFormSetting_FormSetting_TComboBox_CBTimeOut_ItemIndex=0\r\n"
            "TFormSetting_FormSetting_TCheckBox_ChBStoreXMLItemPos_Checked=False\r\n"
            "TFormSetting_FormSetting_TComboBox_CBFilterAssociation_ItemIndex=0\r\n"
            "TFormSetting_FormSetting_TComboBox_CBAlphaBlend_ItemIndex=2\r\n"
            "TFormSetting_FormSetting_TCheckBox_ChBBallonsOff_Checked=False\r\n"
            "TFormSetting_FormSetting_TCheckBox_ChBSoundsUse_Checked=False\r\n");

  // Index 10 times ten gives 100.
  Choose(options.CBAlphaBlend, 10);  // "100"
  EXPECT_EQ(host.applied.back().alphaBlendPercent, 100);
  options.ChBStayOnTop->click();
  EXPECT_TRUE(host.applied.back().stayOnTop);
  // Checking ChBSoundsUse turns soundsOff on.
  options.ChBSoundsUse->click();
  EXPECT_TRUE(host.applied.back().soundsOff);
  EXPECT_TRUE(Stored().contains("TFormSetting_FormSetting_TCheckBox_ChBSoundsUse_Checked=True\r\n"));
  // Every edit reached the host at once too.
  EXPECT_TRUE(host.changed.back().soundsOff);

  // While the main window starts nothing is stored.
  host.starting = true;
  const QString before = Stored();
  // With starting set, the edit skips the file but still reaches OptionsChanged.
  options.ChBBallonsOff->click();
  EXPECT_EQ(Stored(), before);
  EXPECT_TRUE(host.changed.back().balloonsOff);
}

TEST_F(ProgramOptions, StoredOptionsAreReadAtStartUp) {
  // The file holds no CBTimeOut key and ItemIndex=5 for alpha blend, which is 50 percent.
  ASSERT_TRUE(WriteBytes(env.Path("qvss.ini"),
                         "[FormSetting]\r\nTFormSetting_FormSetting_TCheckBox_ChBSoundsUse_Checked=True\r\n"
                         "TFormSetting_FormSetting_TComboBox_CBAlphaBlend_ItemIndex=5\r\n"));
  Start();
  // No CBTimeOut key: the first interval, one minute.
  EXPECT_EQ(window->CBTimeOut->currentIndex(), 0);
  ASSERT_FALSE(host.applied.empty());
  EXPECT_EQ(host.applied.back().timeOut, QStringLiteral("1"));
  EXPECT_TRUE(host.applied.back().soundsOff);
  EXPECT_EQ(host.applied.back().alphaBlendPercent, 50);
  // A partial file raises no error box.
  EXPECT_TRUE(env.boxes.errors.isEmpty());
}

TEST(About, LinesFromTheVersionTableAndMemory) {
  const VersionTable version = {{"FileVersion", "1.2.3"}, {"Comments", " \t "}, {"ProductName", "Quorvane"}};
  // 536870912 bytes divided by 1024 is 524288 KB. The Russian locale groups thousands with a
  // no-break space.
  const QStringList lines = AboutLines(version, {536870912, 57}, QLocale(QLocale::Russian));
  // The whitespace-only Comments entry gives no line. What is left is product name, file version,
  // a blank separator and two memory lines.
  ASSERT_EQ(lines.size(), 5);
  EXPECT_EQ(lines[0], QStringLiteral("Название продукта: Quorvane"));
  EXPECT_EQ(lines[1], QStringLiteral("Версия файла: 1.2.3"));
  EXPECT_EQ(lines[2], QString());
  EXPECT_EQ(lines[3], QStringLiteral("Физической памяти: 524\u00a0288 KB"));
  EXPECT_EQ(lines[4], QStringLiteral("Используется памяти: 57 %"));

  // 64-bit totals: 16 GiB.
  EXPECT_EQ(AboutLines({}, {quint64(16) << 30, 0}, QLocale(QLocale::English, QLocale::UnitedStates))[1], QStringLiteral("Физической памяти: 16,777,216 KB"));
}

TEST(About, TheWindowListsTheProgramAndCloses) {
  // Created without a parent; the test relies on the window deleting itself on close.
  auto* about = new TFormAbout;
  ASSERT_GE(about->ListBox1->count(), 3);
  EXPECT_EQ(about->ListBox1->item(0)->text(), QStringLiteral("Название продукта: Quorvane"));
  EXPECT_TRUE(about->ListBox1->item(about->ListBox1->count() - 1)->text().startsWith("Используется памяти: "));
  QPointer<TFormAbout> alive(about);
  about->show();
  about->Button1->click();
  // A deferred delete is only carried out when posted DeferredDelete events are processed, so they
  // are sent here before checking the guard.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(alive.isNull());  // it frees itself
  const MemoryStatus memory = ReadMemoryStatus();
  EXPECT_GT(memory.totalBytes, quint64(0));
}

TEST(About, CentredOnTheDesktopWithAFixedSize) {
  QWidget mainWindow;
  // The main window sits far from the desktop's middle, so centring on it would fail the check
  // below.
  mainWindow.setGeometry(20, 30, 300, 200);  // far from the middle
  mainWindow.show();
  auto* about = new TFormAbout(&mainWindow);
  about->show();
  const QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
  // Within a window frame of the middle; the main window is hundreds of pixels away.
  EXPECT_LE((about->geometry().center() - desktop.center()).manhattanLength(), 8);
  EXPECT_EQ(about->size(), QSize(245, 236));
  // Equal minimum and maximum mean the size cannot be changed.
  EXPECT_EQ(about->minimumSize(), about->maximumSize());
  about->close();
}

TEST(SettingsWindow, EveryTextIsWholeOnBothPages) {
  FakeEnvironment env;
  RecordingHost host;
  TFormSetting window(env.services, &host);
  QFont dejavu(QStringLiteral("DejaVu Sans"), 8);
  QFont wider = dejavu;  // a font a fifth wider
  wider.setLetterSpacing(QFont::PercentageSpacing, 120);
  for (const QFont& font : {dejavu, wider}) {
    window.setFont(font);
    window.show();
    window.resize(429, 330);  // its size at creation; the window grows where its texts need it
    for (const char* page : {"Сайты", "Настройки"}) {
      window.RuvTabControl1->SetActivePage(QString::fromUtf8(page));
      // The new font's sizes travel up the layouts one posted request at a time.
      for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
      for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisible()) continue;
        QString text;
        if (auto* label = qobject_cast<QLabel*>(w)) text = label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(w)) text = button->text();
        if (text.isEmpty()) continue;
        const std::string at = std::string(page) + " " + w->objectName().toStdString() + " \"" + text.toStdString() +
                               "\" spacing " + std::to_string(font.letterSpacing());
        EXPECT_GE(w->width(), w->sizeHint().width()) << at;
        // Comparing with the smaller of the size hint and one line of the font's height lets
        // widgets whose hint asks for more than a line pass.
        EXPECT_GE(w->height(), std::min(w->sizeHint().height(), QFontMetrics(w->font()).height())) << at;
        // The widget's rectangle, mapped into window coordinates, must lie wholly inside the
        // window.
        const QRect inWindow(w->mapTo(&window, QPoint(0, 0)), w->size());
        EXPECT_TRUE(window.rect().contains(inWindow)) << at;
      }
    }
    window.hide();
  }
}
