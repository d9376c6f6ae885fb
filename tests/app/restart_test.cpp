/*
 * Checks that the window's state survives a restart on the same folder. Each test starts the
 * program, changes the window and closes it so the state goes to qv.ini. Restarted then destroys
 * that program and starts a new one, which reads the state back. Stored keys are checked both as
 * text in qv.ini, decoded with ansi::Decode, and through the restored widgets. Other cases cover
 * design values on a first run, stored values out of range, filters whose characters clash with
 * the file's encoding, a save that cannot be written, and a termination signal reaching its
 * handler.
 */
#include <gtest/gtest.h>

#include <QWindow>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <csignal>

#include <QPushButton>

#include "controls/panels/ruv_groupbox.h"
#include "platform/app_timer.h"
#include "controls/buttons/xp_speed_button.h"
#include "platform/ansi_text.h"
#include "platform/termination.h"
#include "settings/form_setting.h"
#include "support/files.h"
#include "app/program_fixture.h"
#include "support/wait.h"

namespace {

class Restart : public ProgramTest {
 protected:
  // Writes the site list and a feed copy for each remote site before any test starts the program,
  // so every test begins with the archive plus two sites, each with a copy on disk.
  void SetUp() override {
    ASSERT_TRUE(WriteBytes(env.Path("qvs.ini"),
                           ansi::Encode(QStringLiteral(
                               "[item_0]\r\ntitle=Архив\r\n00_name=Архив сообщений\r\n00_url=qv_arhive.xml\r\n"
                               "[item_1]\r\ntitle=Один\r\n10_name=Лента\r\n10_url=http://127.0.0.1:9/one.xml\r\n"
                               "[item_2]\r\ntitle=Два\r\n20_name=Лента\r\n20_url=http://127.0.0.1:9/two.xml\r\n"))));
    // One minimal item is enough here. The copies are named by the site's index followed by the
    // URL's file name: item_1's one.xml becomes 1one.xml.
    const QByteArray feed = "<rss><channel><title>T</title><item><title>t</title><link>http://t/</link></item></channel></rss>";
    ASSERT_TRUE(WriteBytes(env.Path("xml/1one.xml"), feed));
    ASSERT_TRUE(WriteBytes(env.Path("xml/2two.xml"), feed));
  }
  void Restarted() {
    // The old program is destroyed before Start, so only one program works on the folder's files
    // at a time. Until Start assigns them again, form and settings still point into the destroyed
    // program.
    program.reset();
    Start();
  }
};

}  // namespace

TEST_F(Restart, TheWindowComesBackAsItWasLeft) {
  Start();
  form->setGeometry(100, 120, 700, 360);
  form->Tabs().SetTabIndex(2);
  form->View().EditFilter()->setText("php qt");
  form->View().ChBFiltered()->setEnabled(true);
  form->View().ChBFiltered()->setChecked(true);
  form->News().RuvXPSpeedButton1->click();  // the side panel off; this writes the state too
  EXPECT_TRUE(form->News().RGBScrollBoxAdvertising->isHidden());
  EXPECT_EQ(form->News().Panel1->width(), 10);
  // Closing is what writes qv.ini; everything read from the file below comes from this close.
  form->close();

  const QString stored = ansi::Decode(ReadBytes(env.Path("qv.ini")));
  // lft must be the first key under [Form1], and every value is stored as a label caption or a
  // control property key.
  EXPECT_TRUE(stored.startsWith("[Form1]\r\nTForm1_Form1_TLabel_lft_Caption="));
  for (const char* key : {"lft", "lfl", "lfw", "lfh", "lti", "lwqvv"})
    EXPECT_TRUE(stored.contains(QStringLiteral("TForm1_Form1_TLabel_%1_Caption=").arg(key))) << key;
  // The keys are checked as one block, so their order counts too. lti holds the tab index 2, and
  // the space in "php qt" is stored as <"32">.
  EXPECT_TRUE(stored.contains("TForm1_Form1_TLabel_lti_Caption=2\r\nTForm1_Form1_TLabel_lwqvv_Caption=0\r\n"
                              "TForm1_Form1_TEdit_EditFilter_Text=php<\"32\">qt\r\n"
                              "TForm1_Form1_TCheckBox_ChBFiltered_Caption=Фильтр\r\n"
                              "TForm1_Form1_TCheckBox_ChBFiltered_Checked=True\r\n"));
  // Taken from the window rather than from the requested rectangle, so the comparison after the
  // restart holds even if the window adjusted what setGeometry asked for.
  const QRect left = form->geometry();

  Restarted();
  EXPECT_EQ(form->geometry(), left);
  EXPECT_EQ(form->Tabs().TabIndex(), 2);
  // The settings editor's site box follows the restored tab index.
  EXPECT_EQ(settings->CBSites->currentIndex(), 2);
  EXPECT_EQ(form->View().EditFilter()->text(), QStringLiteral("php qt"));
  // The session's stored filter equals the restored box text, so the filter is in effect and not
  // only shown.
  EXPECT_EQ(form->Session().LastFilterText(), QStringLiteral("php qt"));
  EXPECT_TRUE(form->View().ChBFiltered()->isChecked());
  EXPECT_TRUE(form->View().ChBFiltered()->isEnabled());
  EXPECT_TRUE(form->News().RGBScrollBoxAdvertising->isHidden());
  // With the panel stored as hidden, its show timer stays off after the restart.
  EXPECT_FALSE(form->News().TimerAdvertisingShow->Enabled());
}

TEST_F(Restart, FirstRunWritesTheDesignValuesAndBadIndexesFallBack) {
  Start();
  form->close();
  const QString stored = ansi::Decode(ReadBytes(env.Path("qv.ini")));
  // On a first run with no qv.ini, closing writes the design values: top 0, left 0, width 670,
  // height 300, and an empty filter.
  EXPECT_TRUE(stored.contains("lft_Caption=0\r\nTForm1_Form1_TLabel_lfl_Caption=0\r\n"
                              "TForm1_Form1_TLabel_lfw_Caption=670\r\nTForm1_Form1_TLabel_lfh_Caption=300\r\n"));
  EXPECT_TRUE(stored.contains("TForm1_Form1_TEdit_EditFilter_Text=\r\n"));

  // A tab index past the last tab (a site deleted since): the archive.
  ASSERT_TRUE(WriteBytes(env.Path("qv.ini"), "[Form1]\r\nTForm1_Form1_TLabel_lti_Caption=3\r\n"
                                             "TForm1_Form1_TLabel_lft_Caption=0\r\nTForm1_Form1_TLabel_lfl_Caption=700\r\n"));
  // The rewritten qv.ini holds tab index 3 while there are only three sites (0 to 2), a top of 0,
  // a left of 700, and no width or height.
  Restarted();
  // Index 3 falls back to 0, the archive, whose third button then reads Удалить.
  EXPECT_EQ(form->Tabs().TabIndex(), 0);
  EXPECT_EQ(form->View().Button3()->text(), QStringLiteral("Удалить"));
  EXPECT_FALSE(form->View().ChBFiltered()->isEnabled());  // no filter words
  // The labels' design width applies; a window beyond the screen's right edge comes back.
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // Without a stored width, the design width of 670 applies.
  EXPECT_EQ(form->width(), 670);
  // The stored left of 700 is not kept as is: the window ends flush with the screen's right edge.
  EXPECT_EQ(form->x() + form->width(), screen.width());
  // A stored top of 0 is not applied: the window stays at the bottom (give or take its frame).
  EXPECT_NEAR(form->y() + form->height(), screen.height() - 100, 2);
}

TEST_F(Restart, SavingTheWindowStateWritesWhereTheWindowIs) {
  Start();
  // Removing qv.ini first makes SaveWindowState's own write the only content read below.
  QFile::remove(env.Path("qv.ini"));
  form->setGeometry(90, 110, 680, 320);
  form->SaveWindowState();
  const QString stored = ansi::Decode(ReadBytes(env.Path("qv.ini")));
  const QRect frame = form->geometry();
  // lft holds the top (y) and lfl the left (x); the width and height come from geometry().
  for (const auto& [key, value] : {std::pair{"lft", form->y()}, {"lfl", form->x()}, {"lfw", frame.width()},
                                   {"lfh", frame.height()}})
    EXPECT_TRUE(stored.contains(QStringLiteral("TForm1_Form1_TLabel_%1_Caption=%2\r\n").arg(key).arg(value)))
        << key << "\n" << stored.toStdString();
  // A direct save writes lwqvv as -1, where the close in the first test wrote 0.
  EXPECT_TRUE(stored.contains("TForm1_Form1_TLabel_lwqvv_Caption=-1\r\n"));
}

TEST_F(Restart, AMoveJustBeforeClosingIsKept) {
  Start();
  form->windowHandle()->setGeometry(QRect(100, 160, 680, 330));  // as the desktop moves it
  // processEvents delivers the window system's move to the widget before close, which then follows
  // at once.
  QCoreApplication::processEvents();
  form->close();  // well within the half second a move needs to come to rest
  Restarted();
  // The restarted window has exactly the moved rectangle, so closing saves the latest position
  // without waiting for the move to settle.
  EXPECT_EQ(form->geometry(), QRect(100, 160, 680, 330));
}

TEST_F(Restart, FiltersComeBackExactlyAsTyped) {
  // Quotes, spaces at either end, non-Latin letters, and the literal <"32"> that the file uses for
  // a space must all come back unchanged.
  for (const QString& typed : {QStringLiteral("\"php\""), QStringLiteral("'qt'"), QStringLiteral(" пробел "),
                               QStringLiteral("café 日本"), QStringLiteral("a<\"32\">b")}) {
    // Start assigns form again on each pass. program.reset at the end of the loop body leaves no
    // program running for the next pass.
    Start();
    form->View().EditFilter()->setText(typed);
    form->close();
    Restarted();
    EXPECT_EQ(form->View().EditFilter()->text(), typed) << typed.toStdString();
    EXPECT_EQ(form->Session().LastFilterText(), typed) << typed.toStdString();
    program.reset();
  }
}

TEST_F(Restart, AStateFileThatCannotBeWrittenKeepsItsContentAndSaysSo) {
  Start();
  form->View().EditFilter()->setText("php");
  form->SaveWindowState();
  const QByteArray before = ReadBytes(env.Path("qv.ini"));
  ASSERT_TRUE(before.contains("EditFilter_Text=php"));
  form->View().EditFilter()->setText("other");
  {
    // The limit lasts only for this scope, so close's save fails but the read below does not.
    FileSizeLimit full(0);  // as on a full disk
    ASSERT_TRUE(full.Active());
    form->close();
  }
  // The failed write leaves the earlier save byte for byte: the unsaved "other" is lost, not the
  // whole file.
  EXPECT_EQ(ReadBytes(env.Path("qv.ini")), before);
  ASSERT_FALSE(env.boxes.errors.isEmpty());
  // The error box names the file that could not be written.
  EXPECT_TRUE(env.boxes.errors.back().contains("qv.ini")) << env.boxes.errors.back().toStdString();
}

TEST(Termination, ASignalClosesTheWindowThroughItsHandler) {
  int requests = 0;
  OnTerminationRequest([&] { ++requests; });
  std::raise(SIGTERM);
  // The handler may run after raise returns, so the count is polled, and it must reach exactly
  // one.
  EXPECT_TRUE(WaitUntil([&] { return requests == 1; }));
}
