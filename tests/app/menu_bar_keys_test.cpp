// The main window's menu bar and the filter box driven through the window system: every key
// goes to the window first, as a user's does.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "app/program_fixture.h"
#include "controls/style/application_style.h"

namespace {

class MainWindowKeys : public ProgramTest {
 protected:
  void StartShown() {
    QCursor::setPos(0, 0);  // the real pointer away from the window (it opens bottom right) and its menus
    // The program's own style, as its entry sets it: it lights the bar item the keyboard is on.
    if (!dynamic_cast<PackApplicationStyle*>(QApplication::style())) QApplication::setStyle(new PackApplicationStyle);
    Start();
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    QTest::qWait(150);
    bar = form->menuBar();
    edit = View().EditFilter();
    edit->setFocus();
    ASSERT_TRUE(WaitUntil([&] { return edit->hasFocus(); }, 2000));
  }
  // The window the keyboard reaches now: an open menu's, else the main window's.
  QWindow* KeyWindow() const {
    QWidget* popup = QApplication::activePopupWidget();
    return popup ? popup->windowHandle() : form->windowHandle();
  }
  void Type(const char* text) {
    for (const char* c = text; *c; ++c) QTest::keyClick(KeyWindow(), *c);
  }
  void Tap(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyPress(KeyWindow(), key, modifiers);
    QTest::keyRelease(KeyWindow(), key, key == Qt::Key_Alt ? Qt::NoModifier : modifiers);
  }
  // Pixels of the selection colour on the bar's first item.
  int LitPixels() const {
    const QImage picture = bar->grab().toImage();
    const QRect first = bar->actionGeometry(bar->actions().at(0));
    const QColor lit = bar->palette().color(QPalette::Highlight);
    int n = 0;
    for (int y = first.top(); y <= first.bottom(); ++y)
      for (int x = first.left(); x <= first.right(); ++x) n += picture.pixelColor(x, y) == lit;
    return n;
  }

  QMenuBar* bar = nullptr;
  QLineEdit* edit = nullptr;
};

}  // namespace

TEST_F(MainWindowKeys, AltAndF10ShowWhereTheKeyboardIsAndLetTypingGoOn) {
  StartShown();
  Type("ab");
  EXPECT_EQ(LitPixels(), 0);
  // Alt: the keyboard is at the bar, its first item lit.
  Tap(Qt::Key_Alt, Qt::AltModifier);
  ASSERT_TRUE(WaitUntil([&] { return bar->hasFocus(); }, 2000));
  EXPECT_GT(LitPixels(), 20);
  // Letters of no item go on into the box; nothing typed is lost.
  Type("cd");
  EXPECT_EQ(edit->text(), QStringLiteral("abcd"));
  EXPECT_TRUE(edit->hasFocus());
  EXPECT_EQ(LitPixels(), 0);
  // F10 does what Alt does; Esc gives the keyboard back where it was.
  Tap(Qt::Key_F10);
  ASSERT_TRUE(WaitUntil([&] { return bar->hasFocus(); }, 2000));
  EXPECT_EQ(bar->activeAction(), bar->actions().at(0));
  EXPECT_GT(LitPixels(), 20);
  Tap(Qt::Key_Escape);
  ASSERT_TRUE(WaitUntil([&] { return edit->hasFocus(); }, 2000));
  Type("ef");
  EXPECT_EQ(edit->text(), QStringLiteral("abcdef"));
  // F10 twice: in and out again.
  Tap(Qt::Key_F10);
  ASSERT_TRUE(WaitUntil([&] { return bar->hasFocus(); }, 2000));
  Tap(Qt::Key_F10);
  EXPECT_TRUE(WaitUntil([&] { return edit->hasFocus(); }, 2000));
}

TEST_F(MainWindowKeys, AMenuLeavesTheFilterBoxsCaretWhereItWas) {
  StartShown();
  Type("ab");
  // A menu opened with the mouse and closed with Esc.
  QMenu* file = bar->actions().at(0)->menu();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(bar->actions().at(0)).center());
  ASSERT_TRUE(WaitUntil([&] { return file->isVisible(); }, 3000));
  Tap(Qt::Key_Escape);
  ASSERT_TRUE(WaitUntil([&] { return !file->isVisible(); }, 3000));
  // Qt's bar may keep the keyboard after its menu closes: Esc once more gives it back.
  if (!edit->hasFocus()) Tap(Qt::Key_Escape);
  ASSERT_TRUE(WaitUntil([&] { return edit->hasFocus(); }, 2000));
  Type("ef");
  EXPECT_EQ(edit->text(), QStringLiteral("abef"));
  // Alt and Esc, the same.
  Tap(Qt::Key_Alt, Qt::AltModifier);
  ASSERT_TRUE(WaitUntil([&] { return bar->hasFocus(); }, 2000));
  Tap(Qt::Key_Escape);
  ASSERT_TRUE(WaitUntil([&] { return edit->hasFocus(); }, 2000));
  Type("gh");
  EXPECT_EQ(edit->text(), QStringLiteral("abefgh"));
  // Moving on to another control is leaving the box: the words show from their start.
  Tap(Qt::Key_Tab);
  ASSERT_TRUE(WaitUntil([&] { return !edit->hasFocus(); }, 2000));
  EXPECT_EQ(edit->cursorPosition(), 0);
}
