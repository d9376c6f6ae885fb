/*
 * Drives the main window TForm1 through StartProgram over a FakeEnvironment, whose fakes for the
 * tray, message boxes and opened addresses record what the program does so each test can check it
 * afterwards. Every test builds its own environment and program, then reaches controls through the
 * form's View, News, Session, Tabs and Reports accessors or by object name with Child. The checks
 * cover start-up files, geometry, captions, menus, timers and the show, hide and close paths.
 * Layout results are read only after processEvents or WaitIdle has let the event loop apply a
 * resize or show.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QStyleOptionComboBox>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QGuiApplication>
#include <QScrollArea>

#include "app/form1.h"
#include "app/program.h"
#include "app/program_fixture.h"
#include "controls/panels/ruv_groupbox.h"
#include "controls/menus/popup_menu.h"
#include "controls/tabs/tab_set.h"
#include "controls/buttons/xp_speed_button.h"
#include "platform/app_timer.h"
#include "controls/view/rss_view_item.h"
#include "controls/view/url_label.h"
#include "settings/form_setting.h"
#include "support/fakes.h"
#include "support/files.h"
#include "support/http_test_server.h"
#include "support/wait.h"

namespace {

// Separators become "-" and every other action gives its text, so a whole menu, separators
// included, can be compared with one string list.
QStringList Captions(const QList<QAction*>& actions) {
  QStringList out;
  for (QAction* a : actions) out << (a->isSeparator() ? QStringLiteral("-") : a->text());
  return out;
}

}  // namespace

TEST(MainWindow, FirstStartMakesTheDataFoldersAndOpensNearTheBottomRightCorner) {
  FakeEnvironment env;
  // Unlike the empty placeholders in PlaceholdersAlreadyInPlaceAreNotWrittenAgain, this one holds
  // bytes, and the check below expects start-up to leave it empty.
  QDir().mkpath(env.Path("xml"));
  QFile stale(env.Path("xml/null.txt"));
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.write("left over");
  stale.close();

  auto program = StartProgram(env.services);
  TForm1& form = *program->form;

  // All three placeholders must exist and be empty after start, the stale xml one included.
  for (const char* placeholder : {"xml/null.txt", "xslt/null.txt", "html/null.txt"})
    EXPECT_EQ(ReadBytes(env.Path(placeholder)), QByteArray()) << placeholder;

  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // As wide as the site tabs' least width beside the shown side panel allows.
  EXPECT_EQ(form.size(), QSize(670, 300));
  // The right edge ends 50 pixels and the bottom 100 pixels short of the primary screen. The
  // screen's geometry is read rather than assumed, so the check holds on any display.
  EXPECT_EQ(form.x() + form.width(), screen.width() - 50);
  EXPECT_EQ(form.y() + form.height(), screen.height() - 100);

  EXPECT_TRUE(form.isVisible());
  EXPECT_FALSE(form.Starting());
  // The title shows the default timeout option of 30 as minutes, after two leading spaces.
  EXPECT_EQ(form.windowTitle(), QStringLiteral("  Quorvane (интервал обновлений 30 мин.)"));
  EXPECT_TRUE(env.tray.visible);
  // Start-up must have installed a context-menu handler on the tray fake.
  EXPECT_TRUE(env.tray.OnContextMenu);
  EXPECT_TRUE(env.boxes.errors.isEmpty());
  // The news timer runs while the panel and the window are shown; the loader stands in the
  // panel from the first moment.
  EXPECT_TRUE(form.News().TimerAdvertisingShow->Enabled());
  EXPECT_TRUE(form.News().ImageLoader->isVisible());
  EXPECT_FALSE(form.News().ScrollBoxAdvertising->isVisible());
  EXPECT_FALSE(program->settings->isVisible());
}

TEST(MainWindow, HasItsControlsAndMenus) {
  FakeEnvironment env;
  auto program = StartProgram(env.services);
  TForm1& form = *program->form;

  // A fresh environment gives a single tab, the archive, and it is selected.
  EXPECT_EQ(form.Tabs().TabsCount(), 1);
  EXPECT_EQ(form.Tabs().TabsList().Strings(0), QStringLiteral("Архив"));
  EXPECT_EQ(form.Tabs().TabIndex(), 0);

  // Each pair is a hidden label and its start caption. lfw and lfh equal the window's start size
  // of 670×300, and SaveWindowState later writes the place, size and panel state into lft, lfl,
  // lfw, lfh and lwqvv.
  const std::pair<QLabel*, const char*> holders[] = {{Child<QLabel>(form, "lft"), "0"},   {Child<QLabel>(form, "lfl"), "0"}, {Child<QLabel>(form, "lfw"), "670"},
                                                      {Child<QLabel>(form, "lfh"), "300"}, {Child<QLabel>(form, "lti"), "0"}, {Child<QLabel>(form, "lwqvv"), "-1"}};
  for (const auto& [label, caption] : holders) {
    EXPECT_EQ(label->text(), QLatin1String(caption)) << label->objectName().toStdString();
    EXPECT_TRUE(label->isHidden());
  }

  // Next, back and delete start disabled, as do the filter check box and the empty jump list
  // below.
  for (QPushButton* button : {form.View().Button1(), form.View().Button2(), form.View().Button3()}) EXPECT_FALSE(button->isEnabled());
  EXPECT_EQ(form.View().Button1()->text(), QStringLiteral("Далее>"));
  EXPECT_EQ(form.View().Button2()->text(), QStringLiteral("<Назад"));
  EXPECT_EQ(form.View().Button3()->text(), QStringLiteral("Удалить"));
  EXPECT_EQ(form.View().ChBFiltered()->text(), QStringLiteral("Фильтр"));
  EXPECT_FALSE(form.View().ChBFiltered()->isEnabled());
  EXPECT_FALSE(form.View().CBFastTransition()->isEnabled());
  EXPECT_EQ(form.View().CBFastTransition()->count(), 0);
  EXPECT_EQ(form.View().EditFilter()->toolTip(), QStringLiteral("Введите ключевые слова через пробел"));
  EXPECT_EQ(form.News().RGBScrollBoxAdvertising->Caption(), QStringLiteral(" Тарвел "));
  EXPECT_TRUE(form.News().ScrollBoxAdvertising->isHidden());
  EXPECT_FALSE(form.Session().FilterTimer()->Enabled());
  EXPECT_EQ(form.Session().FilterTimer()->Interval(), 500);
  EXPECT_TRUE(form.Session().UpdateTimer()->Enabled());  // the update option, 30 minutes and 5 seconds
  EXPECT_EQ(form.Session().UpdateTimer()->Interval(), 1805000);
  // Balloons are hidden by a 5000 ms timer.
  EXPECT_EQ(form.Reports().TimerHideBallon()->Interval(), 5000);

  // Header labels: 8 pt window font, so 11 pt title and 7 pt date; 10 pt item title.
  EXPECT_EQ(form.View().ChannelTitleLabel()->font().pointSize(), 11);
  EXPECT_EQ(form.View().ChannelDateLabel()->font().pointSize(), 7);
  EXPECT_EQ(form.View().ItemView()->ViRSSTitle()->font().pointSize(), 10);
  // The title label belongs to Panel2, the header panel whose separator line is checked in a later
  // test.
  EXPECT_EQ(form.View().ChannelTitleLabel()->parentWidget(), form.View().Panel2());

  QStringList bar;
  for (QAction* a : form.menuBar()->actions()) bar << a->text();
  EXPECT_EQ(bar, (QStringList{"Файл", "Источник", "Категория", "Настройки", "Справка"}));
  EXPECT_EQ(Captions(Child<QMenu>(form, "N1")->actions()),
            (QStringList{"Скрыть", "-", "Импорт OPML…", "Экспорт OPML…", "-", "Выход"}));
  EXPECT_EQ(Captions(Child<QMenu>(form, "N15")->actions()), (QStringList{"Сайт программы", "-", "О программе"}));
  EXPECT_EQ(Captions(Child<QMenu>(form, "RuvPopupMenu1")->actions()),
            (QStringList{"Показать", "-", "Настройки", "-", "Сайт", "Категория", "-", "Добавить ленту…", "Обновить все", "Отметить все как просмотренные", "-",
                         "Выход"}));
  // The tray menu's default action is N9, the same show and hide toggle that the tray and no-tray
  // tests call.
  EXPECT_EQ(Child<QMenu>(form, "RuvPopupMenu1")->defaultAction(), Child<QAction>(form, "N9"));

  // The options the reports read start at their defaults.
  TFormSetting& settings = *program->settings;
  EXPECT_EQ(settings.CBTimeOut->currentText(), QStringLiteral("30"));
  EXPECT_EQ(settings.CBFilterAssociation->currentText(), QStringLiteral("И"));
  EXPECT_EQ(settings.CBAlphaBlend->currentText(), QStringLiteral("20"));
  // Stay-on-top, item-position storing, balloons-off and sounds all start unchecked.
  for (QCheckBox* box : {settings.ChBStayOnTop, settings.ChBStoreXMLItemPos, settings.ChBBallonsOff,
                         settings.ChBSoundsUse})
    EXPECT_FALSE(box->isChecked());
}

TEST(MainWindow, SidePanelColumnKeepsItsSwitchCentred) {
  FakeEnvironment env;
  auto program = StartProgram(env.services);
  TForm1& form = *program->form;
  // After a 700×400 resize and a pass of the event loop, the side panel is 170 wide and the news
  // group fills it from the top. The switch is centred vertically: for example, a panel 360 high
  // with a 40-high switch puts the switch's top at 160.
  form.resize(700, 400);
  QCoreApplication::processEvents();
  EXPECT_EQ(form.News().Panel1->width(), 170);
  EXPECT_EQ(form.News().RGBScrollBoxAdvertising->y(), 0);
  EXPECT_EQ(form.News().RGBScrollBoxAdvertising->height(), form.News().Panel1->height());
  EXPECT_EQ(form.News().RuvXPSpeedButton1->y(), (form.News().Panel1->height() - form.News().RuvXPSpeedButton1->height()) / 2);
}

TEST(MainWindow, TheHeaderAndTheItemBarArePartedFromTheItemByOneLine) {
  FakeEnvironment env;
  auto program = StartProgram(env.services);
  TForm1& form = *program->form;
  QCoreApplication::processEvents();
  // The palette's Mid colour is the separator colour, and both panels are compared against this
  // one value.
  const QColor line = form.View().Panel2()->palette().color(QPalette::Mid);
  // The header's line is its bottom row, the item bar's its top row; nothing else is drawn.
  struct Case {
    QFrame* panel;
    int lineRow;
    int clearRow;
  } cases[] = {{form.View().Panel2(), form.View().Panel2()->height() - 1, form.View().Panel2()->height() - 2}, {form.View().Panel3(), 0, 1}};
  for (const Case& c : cases) {
    const QImage image = c.panel->grab().toImage();
    const int x = image.width() - 3;  // right of every child
    EXPECT_EQ(image.pixelColor(x, c.lineRow).rgb(), line.rgb()) << qPrintable(c.panel->objectName());
    EXPECT_NE(image.pixelColor(x, c.clearRow).rgb(), line.rgb()) << qPrintable(c.panel->objectName());
  }
  // The line takes its row from the children's room.
  EXPECT_EQ(form.View().Panel2()->contentsRect().bottom(), form.View().Panel2()->height() - 2);
  EXPECT_EQ(form.View().Panel3()->contentsRect().top(), 1);
}

// The columns of the switch's picture where its arrow is drawn, row by row: the pixels that
// differ from the same switch without a glyph.
QList<int> ArrowColumns(TRuvXPSpeedButton* button, int row) {
  const QImage withArrow = button->Render();
  const QImage glyph = button->Glyph();
  // The glyph is removed for a bare render and then put back, so the button is unchanged for the
  // checks that follow. Only the given row is compared, pixel by pixel.
  button->SetGlyph(QImage());
  const QImage bare = button->Render();
  button->SetGlyph(glyph);
  QList<int> columns;
  for (int x = 0; x < bare.width(); ++x)
    if (withArrow.pixel(x, row) != bare.pixel(x, row)) columns.append(x);
  return columns;
}

TEST(MainWindow, TheSwitchPointsWhereThePanelGoes) {
  FakeEnvironment env;
  auto program = StartProgram(env.services);
  TForm1& form = *program->form;
  TRuvXPSpeedButton* button = form.News().RuvXPSpeedButton1;
  // The 10×40 size is asserted first because the expected column numbers below depend on it.
  ASSERT_EQ(button->size(), QSize(10, 40));
  // A 4 × 10 arrow centred in 10 × 40, one pixel down: columns 3..6, rows 16..25. Its
  // second row holds only the pixel by the arrow's base, its middle rows the whole width.
  EXPECT_EQ(ArrowColumns(button, 17), QList<int>({3}));  // shown: points right, to close
  EXPECT_EQ(ArrowColumns(button, 20), QList<int>({3, 4, 5, 6}));
  // Each click toggles the side panel, and the arrow flips with it: on row 17 the single differing
  // pixel moves from column 3 to column 6 and back.
  button->click();
  ASSERT_TRUE(form.News().RGBScrollBoxAdvertising->isHidden());
  EXPECT_EQ(ArrowColumns(button, 17), QList<int>({6}));  // hidden: points left, to open
  button->click();
  EXPECT_EQ(ArrowColumns(button, 17), QList<int>({3}));
}

TEST(MainWindow, ShowHideTogglesThroughTheTray) {
  FakeEnvironment env(/*hasTray=*/true);
  auto program = StartProgram(env.services);
  TForm1& form = *program->form;
  // With a tray the window carries Qt::Tool, and the no-tray test checks that it lacks the flag.
  EXPECT_TRUE(form.windowFlags().testFlag(Qt::Tool));

  // N13 hides the window, and the news timer stops while it is hidden.
  Child<QAction>(form, "N13")->trigger();
  EXPECT_FALSE(form.isVisible());
  EXPECT_FALSE(form.News().TimerAdvertisingShow->Enabled());

  // A double click on the tray fake shows the window again and restarts the news timer.
  env.tray.OnDblClick();
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(form.News().TimerAdvertisingShow->Enabled());

  // Showing again does not run the first-show steps once more.
  Child<QAction>(form, "N9")->trigger();
  Child<QAction>(form, "N9")->trigger();
  EXPECT_TRUE(form.isVisible());
  EXPECT_FALSE(form.Starting());
}

TEST(MainWindow, WithoutATrayHidingMinimizesAndKeepsTheTaskBarEntry) {
  FakeEnvironment env(/*hasTray=*/false);
  auto program = StartProgram(env.services);
  TForm1& form = *program->form;
  EXPECT_FALSE(form.windowFlags().testFlag(Qt::Tool));

  // Without a tray, N9Click minimizes instead of hiding, and IsShown then reports false. A second
  // call restores the window.
  form.N9Click();
  EXPECT_TRUE(form.isMinimized());
  EXPECT_FALSE(form.IsShown());
  EXPECT_FALSE(form.News().TimerAdvertisingShow->Enabled());

  form.N9Click();
  EXPECT_FALSE(form.isMinimized());
  EXPECT_TRUE(form.IsShown());
}

TEST(MainWindow, WidthLimitDependsOnTheSidePanel) {
  FakeEnvironment env;
  auto program = StartProgram(env.services);
  TForm1& form = *program->form;
  const struct {
    bool panelShown;
    int asked;
    int given;
  } cases[] = {{true, 600, 670}, {true, 800, 800}, {false, 600, 600}, {false, 400, 510}};
  for (const auto& c : cases) {
    form.News().RGBScrollBoxAdvertising->setHidden(!c.panelShown);
    int w = c.asked, h = 300;
    bool resize = false;
    // FormCanResize adjusts the width and the resize flag through references, and here the flag
    // ends true in every case.
    form.FormCanResize(w, h, resize);
    EXPECT_EQ(w, c.given) << c.panelShown << " " << c.asked;
    EXPECT_TRUE(resize);
  }
}

TEST(MainWindow, HintsAndTheHomePageCommand) {
  FakeEnvironment env;
  auto program = StartProgram(env.services);
  TForm1& form = *program->form;

  // A status tip sent straight to the form appears in the status bar after one leading space.
  QStatusTipEvent tip(QStringLiteral("Быстрый переход"));
  QCoreApplication::sendEvent(&form, &tip);
  EXPECT_EQ(form.Status().currentMessage(), QStringLiteral(" Быстрый переход"));

  // N16 asks the address fake to open the program's site. asked records the request and opened
  // records what was passed on.
  Child<QAction>(form, "N16")->trigger();
  ASSERT_EQ(env.urls.asked.size(), 1);
  EXPECT_EQ(env.urls.opened, env.urls.asked);  // the configured address is a web address

  // N2 shows the settings window, and its Button1 hides it again.
  Child<QAction>(form, "N2")->trigger();
  EXPECT_TRUE(program->settings->isVisible());
  program->settings->Button1->click();
  EXPECT_FALSE(program->settings->isVisible());
}

TEST(MainWindow, SaveWindowStateCapturesPlaceSizeAndPanel) {
  FakeEnvironment env;
  auto program = StartProgram(env.services);
  TForm1& form = *program->form;
  // After the geometry is set and the panel hidden, SaveWindowState writes top into lft and left
  // into lfl. lwqvv turns from its start value of -1 into 0 for the hidden panel.
  form.setGeometry(120, 80, 700, 350);
  form.News().RGBScrollBoxAdvertising->hide();
  form.SaveWindowState();
  EXPECT_EQ(Child<QLabel>(form, "lft")->text(), QString::number(form.y()));
  EXPECT_EQ(Child<QLabel>(form, "lfl")->text(), QString::number(form.x()));
  EXPECT_EQ(Child<QLabel>(form, "lfw")->text(), QStringLiteral("700"));
  EXPECT_EQ(Child<QLabel>(form, "lfh")->text(), QStringLiteral("350"));
  EXPECT_EQ(Child<QLabel>(form, "lwqvv")->text(), QStringLiteral("0"));
}

TEST(MainWindow, ClosingReleasesTheViewAndEndsTheProgram) {
  FakeEnvironment env;
  auto program = StartProgram(env.services);
  TForm1& form = *program->form;
  bool ended = false;
  // The callback given to SetOnClosed lets the test see that the close path ran to its end.
  form.SetOnClosed([&] { ended = true; });

  // N8 runs the close path: the callback fires, Starting() reads true again, and both the window
  // and the tray icon are hidden.
  Child<QAction>(form, "N8")->trigger();
  EXPECT_TRUE(ended);
  EXPECT_TRUE(form.Starting());
  EXPECT_FALSE(form.isVisible());
  EXPECT_FALSE(env.tray.visible);
  // Nothing reaches the view of a closed window any more.
  const int title = form.View().ChannelTitleLabel()->Caption().size();
  // A title load after closing leaves the label's caption length as it was, and the update timer
  // is off.
  form.Session().LoadXmlFileGetTitle();
  EXPECT_EQ(form.View().ChannelTitleLabel()->Caption().size(), title);
  EXPECT_FALSE(form.Session().UpdateTimer()->Enabled());
}

TEST(MainWindow, PlaceholdersAlreadyInPlaceAreNotWrittenAgain) {
  FakeEnvironment env;
  // Each placeholder gets an old modification time, so an unchanged time after start shows that
  // the file was not written.
  const QDateTime old(QDate(2020, 1, 1), QTime(0, 0));
  for (const char* placeholder : {"xml/null.txt", "xslt/null.txt", "html/null.txt"}) {
    // Each placeholder lives in its own folder, so the parent path is created before the file.
    QDir().mkpath(QFileInfo(env.Path(placeholder)).path());
    QFile file(env.Path(placeholder));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
  }
  auto program = StartProgram(env.services);
  for (const char* placeholder : {"xml/null.txt", "xslt/null.txt", "html/null.txt"})
    EXPECT_EQ(QFileInfo(env.Path(placeholder)).lastModified(), old) << placeholder;
}

TEST(MainWindow, APlaceholderThatCannotBeWrittenIsReportedAndStartUpGoesOn) {
  FakeEnvironment env;
  // A directory with the file's name cannot be opened for writing. Exactly one error box naming
  // the file is expected, and the window and the other placeholders still come up.
  QDir().mkpath(env.Path("html/null.txt"));  // a folder in the file's place
  auto program = StartProgram(env.services);
  ASSERT_EQ(env.boxes.errors.size(), 1);
  EXPECT_TRUE(env.boxes.errors[0].contains("null.txt"));
  EXPECT_TRUE(program->form->isVisible());
  EXPECT_EQ(ReadBytes(env.Path("xml/null.txt")), QByteArray());
}

TEST(MainWindow, MinimizingWithATraySendsTheWindowToTheTray) {
  FakeEnvironment env(/*hasTray=*/true);
  auto program = StartProgram(env.services);
  TForm1& form = *program->form;
  // With a tray, minimizing hides the window. N9Click then brings it back visible and not
  // minimized.
  form.showMinimized();
  QCoreApplication::processEvents();
  EXPECT_FALSE(form.isVisible());

  form.N9Click();
  EXPECT_TRUE(form.isVisible());
  EXPECT_FALSE(form.isMinimized());
}

TEST(MainWindow, TheItemBarIsWholeAtEveryWidthTheWindowAllows) {
  FakeEnvironment env;
  auto program = StartProgram(env.services);
  TForm1& form = *program->form;
  ASSERT_TRUE(WaitIdle(form));  // the start's own load is done before the bar is set by hand
  QFont dejavu(QStringLiteral("DejaVu Sans"), 8);
  QFont wider = dejavu;  // a font a fifth wider
  wider.setLetterSpacing(QFont::PercentageSpacing, 120);
  const QList<QWidget*> bar = {form.View().EditFilter(), form.View().ChBFiltered(), form.View().Button3(), form.View().Button2(), form.View().CBFastTransition(),
                               form.View().Button1()};
  form.View().ChannelTitleLabel()->SetCaption(QStringLiteral("Новости науки и техники"));
  form.View().ChannelDateLabel()->SetCaption(QStringLiteral("Обновлено: Sat, 12 Dec 2026 10:00:00 +0300"));
  // Each case pairs a font with an item count. 100000 and 10000 put six- and five-digit numbers in
  // the jump list, the widest text the combo must fit at every width.
  for (const auto& [font, items] : {std::pair{dejavu, 5}, {wider, 5}, {dejavu, 100000}, {wider, 10000}}) {
    form.setFont(font);
    // The jump list holds every item's number, the last one chosen.
    FeedViewState state;
    state.jumpCount = items;
    state.jumpIndex = items - 1;
    state.jumpEnabled = true;
    form.View().Show(state);
    for (int toggle = 0; toggle < 2; ++toggle) {
      if (toggle) form.News().RuvXPSpeedButton1->click();  // the side panel off
      // Asking for 100 clamps the window to its least width, so the loop starts there and steps by
      // 37 up to 1000.
      form.resize(100, 300);                        // held to the least width
      for (int width = form.width(); width <= 1000; width += 37) {
        form.resize(width, 300);
        QCoreApplication::processEvents();
        const std::string at = font.family().toStdString() + " " + std::to_string(font.letterSpacing()) + " " +
                               std::to_string(items) + " items, width " +
                               std::to_string(form.width()) + (toggle ? " no panel" : " panel");
        // The tab set keeps at least 480 pixels at every step.
        EXPECT_GE(form.Tabs().width(), 480) << at;
        for (QLabel* header : {static_cast<QLabel*>(form.View().ChannelTitleLabel()), static_cast<QLabel*>(form.View().ChannelDateLabel())}) {
          EXPECT_GE(header->width(), header->sizeHint().width()) << header->objectName().toStdString() << " " << at;
          EXPECT_GE(header->height(), header->sizeHint().height()) << header->objectName().toStdString() << " " << at;
          EXPECT_TRUE(form.View().Panel2()->rect().contains(header->geometry())) << header->objectName().toStdString() << " " << at;
        }
        for (int i = 0; i < bar.size(); ++i) {
          QWidget* w = bar[i];
          EXPECT_TRUE(form.View().Panel3()->rect().contains(w->geometry())) << w->objectName().toStdString() << " " << at;
          for (int k = i + 1; k < bar.size(); ++k)
            EXPECT_FALSE(w->geometry().intersects(bar[k]->geometry()))
                << w->objectName().toStdString() << " / " << bar[k]->objectName().toStdString() << " " << at;
          if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            const int text = QFontMetrics(button->font()).horizontalAdvance(button->text());
            // Each button is at least as wide as its text plus 8, or as its size hint when that is
            // smaller.
            EXPECT_GE(button->width(), std::min(text + 8, button->sizeHint().width())) << w->objectName().toStdString() << " " << at;
          }
          if (auto* combo = qobject_cast<QComboBox*>(w)) {
            // The chosen number fits the field the list paints it in.
            QStyleOptionComboBox option;
            option.initFrom(combo);
            // The edit-field rectangle comes from the style, which is where the combo paints its
            // chosen text.
            const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
            EXPECT_EQ(combo->currentText(), QString::number(items)) << at;
            EXPECT_GE(field.width(), QFontMetrics(combo->font()).horizontalAdvance(combo->currentText())) << at;
          }
        }
      }
      // The second click shows the side panel again, so the next font case starts with it shown.
      if (toggle) form.News().RuvXPSpeedButton1->click();
    }
  }
}

// Closing the window stops the news panel whole: its timers and the page under way.
TEST(MainWindow, ClosingStopsEveryTimerAndTheFetchOfTheNewsPanel) {
  HttpTestServer server;
  // The page answers only after 8000 ms, so the fetch is still running when the window closes.
  server.Route("/news", TestResponse::After(8000, "<html><body><a href=\"http://x/\">x</a></body></html>"));
  // The news address is read from the environment, so the old value is kept and restored at the
  // end.
  const QByteArray saved = qgetenv("QUORVANE_NEWS_URL");
  qputenv("QUORVANE_NEWS_URL", server.Url(QStringLiteral("/news")).toUtf8());
  FakeEnvironment env;
  auto program = StartProgram(env.services);
  TForm1& form = *program->form;
  // The fetch begins after the loader's pause and is then under way.
  EXPECT_TRUE(WaitUntil([&] { return !server.Requests().empty(); }, 10000));
  EXPECT_TRUE(form.News().Running());
  // Closing must leave the news panel not running and its show timer disabled.
  form.close();
  EXPECT_FALSE(form.News().Running());
  EXPECT_FALSE(form.News().TimerAdvertisingShow->Enabled());
  qputenv("QUORVANE_NEWS_URL", saved);
}
