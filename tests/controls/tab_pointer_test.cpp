// The tab strip's hot caption and its keys through the window system: the pointer going on
// into the page, the focus going to another control, and Tab with nowhere else to go.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "controls/tabs/tab_set.h"
#include "support/wait.h"

namespace {

// A window with a line edit, a tab strip whose page holds another, and one more edit below.
struct StripWindow {
  explicit StripWindow(bool edits = true) {
    auto* layout = new QVBoxLayout(&window);
    if (edits) {
      above = new QLineEdit(&window);
      layout->addWidget(above);
    }
    tabs = new TRuvTabSet(&window);
    tabs->setMinimumSize(360, 160);
    layout->addWidget(tabs);
    for (const char* c : {"Один", "Два", "Три"}) tabs->TabsList().Add(QString::fromUtf8(c));
    tabs->SetTabIndex(2);
    tabs->SetHotTrack(true);
    if (edits) {
      inPage = new QLineEdit(tabs->PageArea());
      inPage->setGeometry(10, 10, 120, 24);
    }
    TRuvCustomTabSet::HotTabIndex = -1;
    TRuvCustomTabSet::KeyNavigation = false;
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::qWait(100);
  }
  // The pointer onto a tab (a real pointer: its moves come back from the X server), until the
  // strip has lit it and the server has nothing more to say about the pointer.
  void Hover(int index) {
    const QPoint at = tabs->TabRect(index).center();
    QTest::mouseMove(tabs, at + QPoint(-2, 0));
    QTest::mouseMove(tabs, at);
    WaitUntil([index] { return TRuvCustomTabSet::HotTabIndex == index; }, 2000);
    QTest::qWait(50);
  }
  QWidget window;
  QLineEdit* above = nullptr;
  QLineEdit* inPage = nullptr;
  TRuvTabSet* tabs;
};

}  // namespace

TEST(TabStripPointer, TheHotCaptionGoesOutWhenThePointerGoesOnIntoThePage) {
  StripWindow w;
  w.Hover(0);
  ASSERT_EQ(TRuvCustomTabSet::HotTabIndex, 0);
  // Into the page's empty part, and into a control on the page.
  QTest::mouseMove(w.tabs->PageArea(), QPoint(200, 100));
  EXPECT_TRUE(WaitUntil([] { return TRuvCustomTabSet::HotTabIndex == -1; }, 2000));
  w.Hover(1);
  ASSERT_EQ(TRuvCustomTabSet::HotTabIndex, 1);
  QTest::mouseMove(w.inPage, QPoint(5, 5));
  EXPECT_TRUE(WaitUntil([] { return TRuvCustomTabSet::HotTabIndex == -1; }, 2000));
}

TEST(TabStripPointer, AFocusChangeElsewhereInTheWindowPutsOutTheHotCaption) {
  StripWindow w;
  w.above->setFocus();
  QTest::qWait(50);
  // Shift+Tab from the first edit goes round to the last stop, the edit in the page: the
  // focus moves between two other controls and the strip's caption goes out.
  w.Hover(0);
  ASSERT_EQ(TRuvCustomTabSet::HotTabIndex, 0);
  QTest::keyClick(w.window.windowHandle(), Qt::Key_Backtab, Qt::ShiftModifier);
  ASSERT_TRUE(WaitUntil([&] { return w.inPage->hasFocus(); }, 2000));
  EXPECT_EQ(TRuvCustomTabSet::HotTabIndex, -1);
  // And back with Tab, from the page's edit round to the first.
  w.Hover(1);
  ASSERT_EQ(TRuvCustomTabSet::HotTabIndex, 1);
  QTest::keyClick(w.window.windowHandle(), Qt::Key_Tab);
  ASSERT_TRUE(WaitUntil([&] { return w.above->hasFocus(); }, 2000));
  EXPECT_EQ(TRuvCustomTabSet::HotTabIndex, -1);
}

TEST(TabStripKeys, TabWithNowhereElseToGoIsOfferedOnce) {
  StripWindow w(/*edits=*/false);
  int offered = 0;
  w.tabs->OnKeyDown = [&](TRuvCustomTabSet*, int& key, Qt::KeyboardModifiers) { offered += key == Qt::Key_Tab; };
  w.tabs->setFocus();
  QTest::qWait(50);
  ASSERT_TRUE(w.tabs->hasFocus());
  ASSERT_EQ(w.tabs->TabIndex(), 2);  // the last: Tab goes on to the window, which has no other stop
  QTest::keyClick(w.window.windowHandle(), Qt::Key_Tab);
  EXPECT_EQ(offered, 1);
  // Before the last tab, Tab steps the selection and is offered once too.
  w.tabs->SetTabIndex(0);
  QTest::keyClick(w.window.windowHandle(), Qt::Key_Tab);
  EXPECT_EQ(offered, 2);
  EXPECT_EQ(w.tabs->TabIndex(), 1);
}
