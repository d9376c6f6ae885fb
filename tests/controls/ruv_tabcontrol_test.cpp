/*
 * Checks the tab control, which keeps its tab strip in step with a list of page widgets. Only the
 * selected tab's page is visible, a refused change keeps the old page, enabling passes down to
 * pages and their controls, and a widget parented to the control itself moves onto the shown page.
 * TwoPages adds two pages, puts a button on the second one, and calls TabsList_Assign_PagesList so
 * the tab captions are taken from the pages before the control is shown. The step table then runs
 * a series of page operations and checks after each one that exactly the active page is visible.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <functional>

#include "controls/tabs/tab_control.h"
#include "controls/tabs/tab_scroller.h"

namespace {
struct TwoPages {
  TwoPages() {
    control.resize(300, 200);
    sites = control.AddPage("Сайты");
    options = control.AddPage("Настройки");
    // The button sits on the page that is hidden at first, so the enabling check reaches a
    // grandchild of the control.
    button = new QPushButton("x", options);
    // Copies the page captions into the tab list; without it the strip would have no tabs to
    // select.
    control.TabsList_Assign_PagesList();
    control.show();
  }
  TRuvTabControl control;
  TRuvTabPage* sites;
  TRuvTabPage* options;
  QPushButton* button;
};
}  // namespace

TEST(TabControl, TabsFollowThePagesAndShowOneAtATime) {
  TwoPages t;
  EXPECT_EQ(t.control.TabsList().ToStringList(), (QStringList{"Сайты", "Настройки"}));
  EXPECT_EQ(t.control.TabIndex(), 0);
  EXPECT_TRUE(t.sites->isVisible());
  EXPECT_FALSE(t.options->isVisible());
  EXPECT_EQ(t.control.ActivePage(), QStringLiteral("Сайты"));

  // The name is matched regardless of case: lowercase text selects the capitalised caption.
  t.control.SetActivePage("настройки");
  EXPECT_EQ(t.control.TabIndex(), 1);
  EXPECT_TRUE(t.options->isVisible());
  EXPECT_TRUE(t.options->isEnabled());
  EXPECT_FALSE(t.sites->isVisible());

  // An unknown name deselects all: the index becomes -1 and no page stays visible.
  t.control.SetActivePage("нет такой");
  EXPECT_EQ(t.control.TabIndex(), -1);
  EXPECT_FALSE(t.sites->isVisible());
  EXPECT_FALSE(t.options->isVisible());
  EXPECT_EQ(t.control.ActivePage(), QString());

  // PutPage renames both the tab and the page, so the two lists stay alike.
  t.control.PutPage(0, "Ленты");
  EXPECT_EQ(t.control.TabsList().Strings(0), QStringLiteral("Ленты"));
  EXPECT_EQ(t.control.PageCaption(0), QStringLiteral("Ленты"));
}

TEST(TabControl, ARefusedChangeKeepsTheOldPage) {
  TwoPages t;
  // Refuses every change, so selecting index 1 must leave index 0 and its page shown.
  t.control.OnChanging = [](TRuvCustomTabSet*, int, int, bool& canChange) { canChange = false; };
  t.control.SetTabIndex(1);
  EXPECT_EQ(t.control.TabIndex(), 0);
  EXPECT_TRUE(t.sites->isVisible());
  EXPECT_FALSE(t.options->isVisible());
}

TEST(TabControl, EnablingReachesEveryPageAndControl) {
  TwoPages t;
  t.control.setEnabled(false);
  EXPECT_FALSE(t.options->isEnabled());
  EXPECT_FALSE(t.button->isEnabled());
  t.control.setEnabled(true);
  EXPECT_TRUE(t.options->isEnabled());
  EXPECT_TRUE(t.button->isEnabled());
}

TEST(TabControl, AControlDroppedOnTheTabControlGoesOntoTheShownPage) {
  TwoPages t;
  auto* dropped = new QPushButton("dropped", &t.control);
  // Pending events are handled before the parent is checked, so the move onto the page can take
  // place first.
  QApplication::processEvents();
  EXPECT_EQ(dropped->parentWidget(), t.sites);
  // The strip's own scroller stays with the strip, whatever happens to the pages.
  EXPECT_EQ(t.control.Scroller()->parentWidget(), static_cast<QWidget*>(&t.control));

  // Moving the first page to position 1 reorders the tabs and the page list together.
  t.control.MovePage(0, 1);
  EXPECT_EQ(t.control.TabsList().ToStringList(), (QStringList{"Настройки", "Сайты"}));
  EXPECT_EQ(t.control.PageAt(0), t.options);

  // Index 1 now holds the first page, so it is the one removed.
  t.control.DeletePage(1);
  EXPECT_EQ(t.control.TabsList().ToStringList(), QStringList{"Настройки"});
  EXPECT_EQ(t.control.PagesCount(), 1);
  t.control.ClearPages();
  EXPECT_EQ(t.control.TabsCount(), 0);
  EXPECT_EQ(t.control.TabIndex(), -1);
}

TEST(TabControl, TheShownPageFollowsTheSelectionAfterEveryPageOperation) {
  TRuvTabControl control;
  control.resize(300, 200);
  // Captions are set on the pages first and copied to the tabs afterwards.
  for (const char* caption : {"A", "B", "C"}) control.AddPage(caption);
  control.TabsList_Assign_PagesList();
  control.show();
  // Collects the captions of every visible page, which should be exactly the active one.
  auto shown = [&] {
    QStringList visible;
    for (int i = 0; i < control.PagesCount(); ++i)
      if (control.PageAt(i)->isVisible()) visible << control.PageCaption(i);
    return visible;
  };
  const struct {
    const char* what;
    std::function<void()> operation;
  } steps[] = {
      {"delete the shown page", [&] { control.DeletePage(0); }},
      {"move the shown page", [&] { control.MovePage(0, 1); }},
      {"insert before the shown page", [&] { control.InsertPage(0, "Z"); }},
      {"choose another", [&] { control.SetTabIndex(2); }},
      {"delete before the shown page", [&] { control.DeletePage(0); }},
      {"pages from a longer list", [&] { control.SetPages({"P", "Q", "R", "S"}); }},
      {"pages from a shorter list", [&] { control.PagesAssign({"X"}); }},
  };
  for (const auto& step : steps) {
    step.operation();
    // A missing selection stops the loop, because every later step relies on a shown page.
    ASSERT_GE(control.TabIndex(), 0) << step.what;
    EXPECT_EQ(shown(), QStringList{control.ActivePage()}) << step.what;
  }
}

TEST(TabControl, PagesFromAStringListAndThePageColour) {
  TRuvTabControl control;
  control.resize(300, 200);
  control.show();
  control.PagesAddStrings({"Один", "Два"});  // no pages yet: each string adds one
  EXPECT_EQ(control.Pages(), (QStringList{"Один", "Два"}));
  TRuvTabPage* first = control.PageAt(0);
  // Three names for two pages: the existing pages keep their identity and only one page is
  // created.
  control.SetPages({"Первый", "Второй", "Третий"});  // renamed in place, one added
  EXPECT_EQ(control.PageAt(0), first);
  EXPECT_EQ(control.TabsList().ToStringList(), (QStringList{"Первый", "Второй", "Третий"}));
  // With one name, pages are dropped from the end, so the first page object survives.
  control.PagesAssign({"Единственный"});  // the rest removed from the end
  EXPECT_EQ(control.PagesCount(), 1);
  EXPECT_EQ(control.PageAt(0), first);

  control.SetTabIndex(0);
  control.SetColorPage(RGBColor(10, 120, 30));
  control.repaint();
  const QImage page = first->grab().toImage();
  // The centre of the first page must be painted in the chosen page colour once the control has
  // repainted.
  EXPECT_EQ(page.pixelColor(page.width() / 2, page.height() / 2), QColor(10, 120, 30));
}
