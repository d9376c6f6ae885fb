#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include "controls/tabs/tab_scroller.h"
#include "controls/tabs/tab_set.h"

namespace {

// A tab set with its events recorded.
struct Recorder {
  Recorder() {
    tabs.resize(400, 200);
    tabs.OnChanging = [this](TRuvCustomTabSet*, int cur, int next, bool& canChange) {
      changing.push_back({cur, next});
      canChange = allow;
    };
    tabs.OnChanged = [this](TRuvCustomTabSet*, int index) { changed.push_back(index); };
  }
  void Add(std::initializer_list<const char*> captions) {
    for (const char* c : captions) tabs.TabsList().Add(QString::fromUtf8(c));
    changing.clear();
    changed.clear();
  }
  void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(&tabs, &press);
  }

  TRuvTabSet tabs;
  bool allow = true;
  std::vector<std::pair<int, int>> changing;
  std::vector<int> changed;
};

}  // namespace

TEST(TabSet, AddingSelectsEachNewTabWithItsEvents) {
  Recorder r;
  r.tabs.TabsList().Add("A");
  r.tabs.TabsList().Add("");
  r.tabs.TabsList().AddObject("C", 42);
  EXPECT_EQ(r.changed, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(r.changing, (std::vector<std::pair<int, int>>{{-1, 0}, {0, 1}, {1, 2}}));
  EXPECT_EQ(r.tabs.TabIndex(), 2);
  EXPECT_EQ(r.tabs.TabsList().Strings(1), QStringLiteral(" "));
  EXPECT_EQ(r.tabs.TabsList().Objects(2).toInt(), 42);
  EXPECT_EQ(r.tabs.IndexOfName("c"), 2);
  EXPECT_EQ(r.tabs.IndexOfName("D"), -1);
}

TEST(TabSet, DeletingAndClearingMoveTheSelection) {
  Recorder r;
  r.Add({"A", "B", "C"});
  r.tabs.SetTabIndex(1);
  r.tabs.TabsList().Delete(2);  // after the selected one: the one before it is chosen
  EXPECT_EQ(r.tabs.TabIndex(), 0);

  Recorder s;
  s.Add({"A", "B", "C"});  // C selected
  s.tabs.TabsList().Delete(0);  // before it: the same tab stays selected
  EXPECT_EQ(s.tabs.TabIndex(), 1);
  EXPECT_EQ(s.tabs.TabsList().Strings(1), QStringLiteral("C"));

  Recorder one;
  one.Add({"A"});
  one.tabs.TabsList().Delete(0);
  EXPECT_EQ(one.tabs.TabIndex(), -1);
  EXPECT_EQ(one.changed, std::vector<int>{-1});

  s.changed.clear();
  s.tabs.TabsList().Clear();
  EXPECT_EQ(s.tabs.TabIndex(), -1);
  EXPECT_EQ(s.changed, std::vector<int>{-1});
}

TEST(TabSet, IndexesOutOfRangeAreClamped) {
  Recorder r;
  r.Add({"A", "B", "C"});
  r.tabs.SetTabIndex(0);
  r.tabs.SetTabIndex(10);
  EXPECT_EQ(r.tabs.TabIndex(), 2);
  r.tabs.SetTabIndex(-5);
  EXPECT_EQ(r.tabs.TabIndex(), -1);
  EXPECT_TRUE(r.tabs.GetTabVisible(7));
  EXPECT_EQ(r.tabs.GetTabData(7), QString());
  r.tabs.SetTabData(1, "x");
  EXPECT_EQ(r.tabs.GetTabData(1), QStringLiteral("x"));
}

TEST(TabSet, DisabledAndHiddenTabsArePassedOver) {
  Recorder r;
  r.Add({"A", "B", "C", "D"});
  r.tabs.SetTabIndex(0);
  r.tabs.SetTabEnabled(1, false);
  r.tabs.SetTabIndex(1);  // moves on to the right
  EXPECT_EQ(r.tabs.TabIndex(), 2);

  r.tabs.SetTabEnabled(3, false);
  r.tabs.SetTabIndex(3);  // the last one: the nearest before it, the selected one itself
  EXPECT_EQ(r.tabs.TabIndex(), 2);

  std::vector<int> hidden;
  r.tabs.OnTabVisibleChange = [&](TRuvCustomTabSet*, int i) { hidden.push_back(i); };
  r.tabs.SetTabVisible(2, false);  // hiding the selected: after it first, else before
  EXPECT_EQ(r.tabs.TabIndex(), 0);
  EXPECT_EQ(hidden, std::vector<int>{2});
  r.tabs.SetTabVisible(0, false);
  EXPECT_EQ(r.tabs.TabIndex(), -1);
  EXPECT_FALSE(r.tabs.GetTabVisible(0));
}

TEST(TabSet, ARefusedChangeKeepsTheOldTab) {
  Recorder r;
  r.Add({"A", "B"});
  r.allow = false;
  r.tabs.SetTabIndex(0);
  EXPECT_EQ(r.tabs.TabIndex(), 1);
  EXPECT_TRUE(r.changed.empty());
  EXPECT_EQ(r.changing.size(), 1u);
}

TEST(TabSet, ListOperationsKeepRecordsInStep) {
  Recorder r;
  r.Add({"A", "B"});  // B selected
  r.tabs.SetTabEnabled(0, false);
  r.tabs.TabsList().Insert(0, "Z");  // the selection keeps its number
  EXPECT_EQ(r.tabs.TabIndex(), 1);
  EXPECT_EQ(r.tabs.TabsList().ToStringList(), (QStringList{"Z", "A", "B"}));
  EXPECT_FALSE(r.tabs.GetTabEnabled(1));  // A's record moved with it
  r.tabs.TabsList().InsertObject(99, "E", 5);
  EXPECT_EQ(r.tabs.TabsList().Strings(3), QStringLiteral("E"));
  r.tabs.TabsList().InsertObject(-1, "none", 0);
  EXPECT_EQ(r.tabs.TabsCount(), 4);
  r.tabs.TabsList().Exchange(0, 1);
  EXPECT_FALSE(r.tabs.GetTabEnabled(0));
  EXPECT_EQ(r.tabs.TabsList().Strings(0), QStringLiteral("A"));

  r.tabs.TabsList().AddStrings({"F", ""});
  EXPECT_TRUE(r.tabs.GetTabEnabled(0));  // records rebuilt
  EXPECT_EQ(r.tabs.TabIndex(), 0);
  EXPECT_EQ(r.tabs.TabsList().Strings(5), QStringLiteral(" "));

  r.tabs.TabsList().Assign({"X", "Y"});  // a tab was selected before: none now, without events
  EXPECT_EQ(r.tabs.TabsCount(), 2);
  EXPECT_EQ(r.tabs.TabIndex(), -1);
  r.tabs.TabsList().Assign({"P"});
  EXPECT_EQ(r.tabs.TabIndex(), 0);
}

TEST(TabSet, KeyboardNeedsHotTrack) {
  Recorder r;
  r.Add({"A", "B", "C"});
  r.tabs.SetTabIndex(1);
  r.Key(Qt::Key_Left);
  EXPECT_EQ(r.tabs.TabIndex(), 1);

  r.tabs.SetHotTrack(true);
  TRuvCustomTabSet::KeyNavigation = false;
  r.Key(Qt::Key_Left);
  EXPECT_EQ(r.tabs.TabIndex(), 0);
  EXPECT_TRUE(TRuvCustomTabSet::KeyNavigation);
  r.Key(Qt::Key_End);
  EXPECT_EQ(r.tabs.TabIndex(), 2);
  r.Key(Qt::Key_Home);
  EXPECT_EQ(r.tabs.TabIndex(), 0);
  r.Key(Qt::Key_Down);
  EXPECT_EQ(r.tabs.TabIndex(), 1);
  r.Key(Qt::Key_Tab);
  EXPECT_EQ(r.tabs.TabIndex(), 2);
  r.Key(Qt::Key_Backtab, Qt::ShiftModifier);  // Shift is not looked at; on the last tab Tab moves on
  EXPECT_EQ(r.tabs.TabIndex(), 2);

  r.tabs.OnKeyDown = [](TRuvCustomTabSet*, int& key, Qt::KeyboardModifiers) { key = 0; };
  r.Key(Qt::Key_Home);
  EXPECT_EQ(r.tabs.TabIndex(), 2);
}

TEST(TabSet, AcceleratorsAndClicks) {
  Recorder r;
  r.Add({"&Архив", "&Новости", "Спорт"});
  EXPECT_TRUE(r.tabs.DialogChar(u'н'));
  EXPECT_EQ(r.tabs.TabIndex(), 1);
  EXPECT_FALSE(r.tabs.DialogChar(u'с'));

  r.tabs.show();
  const QRect third = r.tabs.TabRect(2);
  ASSERT_TRUE(third.isValid());
  QTest::mouseClick(&r.tabs, Qt::LeftButton, Qt::NoModifier, third.center());
  EXPECT_EQ(r.tabs.TabIndex(), 2);
  r.tabs.SetTabEnabled(0, false);
  QTest::mouseClick(&r.tabs, Qt::LeftButton, Qt::NoModifier, r.tabs.TabRect(0).center());
  EXPECT_EQ(r.tabs.TabIndex(), 2);
}

// What a screen reader finds of the strip: a page tab list, one page tab per tab with its
// caption as drawn, its state, the count of its new items, and an action that chooses it.
TEST(TabSetAccessibility, EachTabIsAPageTabWithItsCaptionStateCountAndAction) {
  Recorder r;
  r.Add({"&Архив", "Новости", "Спорт && кино"});
  r.tabs.SetTabIndex(0);
  r.tabs.TabsList().PutMark(1, 3);
  r.tabs.SetTabEnabled(2, false);
  r.tabs.show();
  QAccessibleInterface* strip = QAccessible::queryAccessibleInterface(&r.tabs);
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->role(), QAccessible::PageTabList);
  ASSERT_GE(strip->childCount(), 3);
  const struct {
    const char* name;
    const char* description;
    bool selected;
    bool disabled;
  } tabs[] = {{"Архив", "", true, false}, {"Новости", "3 новых", false, false}, {"Спорт & кино", "", false, true}};
  for (int i = 0; i < 3; ++i) {
    QAccessibleInterface* tab = strip->child(i);
    ASSERT_NE(tab, nullptr) << i;
    EXPECT_EQ(tab->role(), QAccessible::PageTab) << i;
    EXPECT_EQ(tab->text(QAccessible::Name), QString::fromUtf8(tabs[i].name)) << i;
    EXPECT_EQ(tab->text(QAccessible::Description), QString::fromUtf8(tabs[i].description)) << i;
    EXPECT_EQ(bool(tab->state().selected), tabs[i].selected) << i;
    EXPECT_EQ(bool(tab->state().disabled), tabs[i].disabled) << i;
    EXPECT_EQ(strip->indexOfChild(tab), i);
    EXPECT_EQ(tab->parent(), strip);
    // Where the tab is drawn, on the screen.
    EXPECT_EQ(tab->rect(), QRect(r.tabs.mapToGlobal(r.tabs.TabRect(i).topLeft()), r.tabs.TabRect(i).size())) << i;
  }
  // Its action chooses it as a click does, through the strip's own events.
  QAccessibleActionInterface* action = strip->child(1)->actionInterface();
  ASSERT_NE(action, nullptr);
  EXPECT_TRUE(action->actionNames().contains(QAccessibleActionInterface::pressAction()));
  r.changed.clear();
  action->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(r.tabs.TabIndex(), 1);
  EXPECT_EQ(r.changed, std::vector<int>{1});
  EXPECT_TRUE(strip->child(1)->state().selected);
  // A disabled tab is not chosen.
  strip->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(r.tabs.TabIndex(), 1);
  // The strip's own controls stay in the tree behind the tabs.
  EXPECT_EQ(strip->childAt(strip->child(0)->rect().center().x(), strip->child(0)->rect().center().y()), strip->child(0));
}

// The scroller's arrows carry no caption: a screen reader names them by what they do.
TEST(TabSetAccessibility, TheScrollersArrowsAreNamedButtons) {
  TRuvTabSet tabs;
  TRuvTabSetScroller* scroller = tabs.Scroller();
  const struct {
    TScrlOrientation orientation;
    const char* prior;
    const char* next;
  } cases[] = {{soHorizontal, "Прокрутить влево", "Прокрутить вправо"}, {soVertical, "Прокрутить вверх", "Прокрутить вниз"}};
  for (const auto& c : cases) {
    scroller->SetOrientation(c.orientation);
    for (const auto& [button, name] : {std::pair{scroller->PriorBtn(), c.prior}, std::pair{scroller->NextBtn(), c.next}}) {
      QAccessibleInterface* face = QAccessible::queryAccessibleInterface(button);
      ASSERT_NE(face, nullptr);
      EXPECT_EQ(face->role(), QAccessible::Button);
      EXPECT_EQ(face->text(QAccessible::Name), QString::fromUtf8(name));
    }
  }
}
