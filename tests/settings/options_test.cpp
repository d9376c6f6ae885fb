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
#include "support/program_fixture.h"

namespace {

class ProgramOptions : public ProgramTest {
 protected:
  // Counts the update ticks from here on.
  void CountTicks() {
    auto original = form->Timer1->OnTimer;
    form->Timer1->OnTimer = [this, original](AppTimer* t) {
      ++ticks;
      original(t);
    };
  }
  void Choose(QComboBox* list, int index) {
    list->setCurrentIndex(index);
    emit list->activated(index);
  }
  QString Stored() const { return ansi::Decode(ReadBytes(env.Path("qvss.ini"))); }
  int ticks = 0;
};

}  // namespace

TEST_F(ProgramOptions, FirstRunValues) {
  Start();
  EXPECT_EQ(form->windowTitle(), QStringLiteral("  Quorvane (интервал обновлений 30 мин.)"));
  EXPECT_EQ(form->AlphaBlendValue(), 204);
  EXPECT_FALSE(form->StayOnTop());
  EXPECT_EQ(form->Timer1->Interval(), 1805000);
  EXPECT_TRUE(form->Timer1->Enabled());
  EXPECT_FALSE(QFile::exists(env.Path("qvss.ini")));  // nothing changed, nothing written
}

TEST_F(ProgramOptions, EveryChangeIsStoredAndAppliedAtOnce) {
  Start();
  CountTicks();
  TFormSetting& options = *form->FormSetting;
  options.RuvTabControl1->SetTabIndex(1);  // the "Настройки" page
  Choose(options.CBTimeOut, 0);
  EXPECT_EQ(form->Timer1->Interval(), 65000);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("  Quorvane (интервал обновлений 1 мин.)"));
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(Stored(),
            "[FormSetting]\r\n"
            "TFormSetting_FormSetting_TCheckBox_ChBStayOnTop_Checked=False\r\n"
            "TFormSetting_FormSetting_TComboBox_CBTimeOut_ItemIndex=0\r\n"
            "TFormSetting_FormSetting_TCheckBox_ChBStoreXMLItemPos_Checked=False\r\n"
            "TFormSetting_FormSetting_TComboBox_CBFilterAssociation_ItemIndex=0\r\n"
            "TFormSetting_FormSetting_TComboBox_CBAlphaBlend_ItemIndex=2\r\n"
            "TFormSetting_FormSetting_TCheckBox_ChBBallonsOff_Checked=False\r\n"
            "TFormSetting_FormSetting_TCheckBox_ChBSoundsUse_Checked=False\r\n");

  Choose(options.CBAlphaBlend, 10);  // "100"
  EXPECT_EQ(form->AlphaBlendValue(), 0);
  options.ChBStayOnTop->click();
  EXPECT_TRUE(form->StayOnTop());
  EXPECT_TRUE(form->isVisible());

  options.ChBSoundsUse->click();
  EXPECT_TRUE(Stored().contains("TFormSetting_FormSetting_TCheckBox_ChBSoundsUse_Checked=True\r\n"));
  env.InstallSounds();
  env.sound.played.clear();
  EXPECT_TRUE(form->SoundFilePlay(stUpdate));
  EXPECT_TRUE(env.sound.played.empty());
}

TEST_F(ProgramOptions, StoredOptionsAreReadAtStartUp) {
  ASSERT_TRUE(WriteBytes(env.Path("qvss.ini"),
                         "[FormSetting]\r\nTFormSetting_FormSetting_TCheckBox_ChBSoundsUse_Checked=True\r\n"
                         "TFormSetting_FormSetting_TComboBox_CBAlphaBlend_ItemIndex=5\r\n"));
  Start();
  // No CBTimeOut key: the first interval, one minute.
  EXPECT_EQ(form->FormSetting->CBTimeOut->currentIndex(), 0);
  EXPECT_EQ(form->Timer1->Interval(), 65000);
  EXPECT_TRUE(form->FormSetting->ChBSoundsUse->isChecked());
  EXPECT_EQ(form->AlphaBlendValue(), 128);
  EXPECT_TRUE(env.boxes.errors.isEmpty());
}

TEST(About, LinesFromTheVersionTableAndMemory) {
  const VersionTable version = {{"FileVersion", "1.2.3"}, {"Comments", " \t "}, {"ProductName", "Quorvane"}};
  const QStringList lines = AboutLines(version, {536870912, 57}, QLocale(QLocale::Russian));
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
  auto* about = new TFormAbout;
  ASSERT_GE(about->ListBox1->count(), 3);
  EXPECT_EQ(about->ListBox1->item(0)->text(), QStringLiteral("Название продукта: Quorvane"));
  EXPECT_TRUE(about->ListBox1->item(about->ListBox1->count() - 1)->text().startsWith("Используется памяти: "));
  QPointer<TFormAbout> alive(about);
  about->show();
  about->Button1->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(alive.isNull());  // it frees itself
  const MemoryStatus memory = ReadMemoryStatus();
  EXPECT_GT(memory.totalBytes, quint64(0));
}

TEST(About, CentredOnTheDesktopWithAFixedSize) {
  QWidget mainWindow;
  mainWindow.setGeometry(20, 30, 300, 200);  // far from the middle
  mainWindow.show();
  auto* about = new TFormAbout(&mainWindow);
  about->show();
  const QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
  // Within a window frame of the middle; the main window is hundreds of pixels away.
  EXPECT_LE((about->geometry().center() - desktop.center()).manhattanLength(), 8);
  EXPECT_EQ(about->size(), QSize(245, 236));
  EXPECT_EQ(about->minimumSize(), about->maximumSize());
  about->close();
}

TEST(SettingsWindow, EveryTextIsWholeOnBothPages) {
  FakeEnvironment env;
  auto program = StartProgram(env.services);
  TFormSetting& window = *program->form->FormSetting;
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
        EXPECT_GE(w->height(), std::min(w->sizeHint().height(), QFontMetrics(w->font()).height())) << at;
        const QRect inWindow(w->mapTo(&window, QPoint(0, 0)), w->size());
        EXPECT_TRUE(window.rect().contains(inWindow)) << at;
      }
    }
    window.hide();
  }
}
