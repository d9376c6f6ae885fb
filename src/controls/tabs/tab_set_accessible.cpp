/*
 * Exposes a tab strip to assistive technology. A factory gives each TRuvCustomTabSet a list
 * interface whose first children are its tabs, followed by the widget's own children. Tab
 * interfaces are made on first request, registered with Qt, cached by index, and deleted along
 * with the list interface. Each tab reads its caption, mark count, place and state live from the
 * strip through a guarded pointer, and its actions go through SetTabIndex.
 */
#include "controls/tabs/tab_set_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>

#include "controls/style/accelerators.h"
#include "controls/tabs/tab_set.h"

namespace {

const QString kChoose = QStringLiteral("Выбрать");

class TabSetAccessible;

// One tab of the strip.
class TabAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  TabAccessible(TRuvCustomTabSet* strip, int index) : strip_(strip), index_(index) {}

  // The guarded pointer turns null once the strip is destroyed. A cached interface whose index
  // reaches past the current tab count reports itself invalid, so it does not describe another
  // tab.
  bool isValid() const override { return strip_ && index_ < strip_->TabsCount(); }
  // A tab has no QObject of its own, so its parent is found through the strip's interface.
  QObject* object() const override { return nullptr; }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(strip_.data()); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessible::Role role() const override { return QAccessible::PageTab; }
  QString text(QAccessible::Text kind) const override {
    if (!isValid()) return {};
    switch (kind) {
      case QAccessible::Name:
        return ShownCaption(strip_->TabsList().Strings(index_));
      case QAccessible::Description: {
        // A positive mark becomes a count in the description; for example, mark 3 gives "3 новых".
        // Zero or less gives an empty description.
        const int mark = strip_->TabsList().Mark(index_);
        return mark > 0 ? QStringLiteral("%1 новых").arg(mark) : QString();
      }
      default:
        return {};
    }
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (!isValid()) return {};
    const QRect local = strip_->TabRect(index_);
    // TabRect is in strip coordinates, so only the top-left corner is mapped to global; the size
    // carries over unchanged.
    return local.isEmpty() ? QRect() : QRect(strip_->mapToGlobal(local.topLeft()), local.size());
  }
  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) {
      s.invalid = true;
      return s;
    }
    s.selectable = true;
    s.selected = strip_->TabIndex() == index_;
    s.focusable = strip_->focusPolicy() != Qt::NoFocus;
    // Keyboard focus sits on the strip as a whole, so only its selected tab counts as focused.
    s.focused = s.selected && strip_->hasFocus();
    s.disabled = !strip_->isEnabled() || !strip_->GetTabEnabled(index_);
    // Scrolled out of the strip, or hidden: there, but not on screen.
    s.invisible = !strip_->GetTabVisible(index_);
    s.offscreen = strip_->TabRect(index_).isEmpty();
    return s;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }

  QStringList actionNames() const override { return {pressAction(), setFocusAction()}; }
  QString localizedActionDescription(const QString& name) const override {
    return name == pressAction() ? kChoose : QAccessibleActionInterface::localizedActionDescription(name);
  }
  void doAction(const QString& name) override {
    // state().disabled covers both a disabled strip and a disabled tab.
    if (!isValid() || state().disabled) return;
    // As a click: the strip's own handlers decide whether the change goes through.
    if (name == pressAction() || name == setFocusAction()) strip_->SetTabIndex(index_);
    // Focus follows the selection attempt, so a change the strip's handlers refuse still leaves
    // the strip focused.
    if (name == setFocusAction()) strip_->setFocus(Qt::OtherFocusReason);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  QPointer<TRuvCustomTabSet> strip_;
  int index_;
};

class TabSetAccessible : public QAccessibleWidget {
 public:
  explicit TabSetAccessible(TRuvCustomTabSet* strip) : QAccessibleWidget(strip, QAccessible::PageTabList) {}
  ~TabSetAccessible() override {
    // Only interfaces made through child() are in the cache, and each is unregistered here.
    for (QAccessible::Id id : std::as_const(tabs_)) QAccessible::deleteAccessibleInterface(id);
  }

  TRuvCustomTabSet* Strip() const { return static_cast<TRuvCustomTabSet*>(widget()); }

  // Tabs come first, then the widget's own children. With 5 tabs and 2 widget children the count
  // is 7, and child 6 maps to widget child 1.
  int childCount() const override { return Strip()->TabsCount() + QAccessibleWidget::childCount(); }
  QAccessibleInterface* child(int index) const override {
    const int tabs = Strip()->TabsCount();
    if (index < 0) return nullptr;
    if (index >= tabs) return QAccessibleWidget::child(index - tabs);  // the scroller, the page area
    auto found = tabs_.constFind(index);
    // Reusing the cached id keeps one interface per index, so assistive clients see the same
    // object on each query.
    if (found != tabs_.constEnd()) return QAccessible::accessibleInterface(*found);
    auto* tab = new TabAccessible(Strip(), index);
    tabs_.insert(index, QAccessible::registerAccessibleInterface(tab));
    return tab;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (auto it = tabs_.constBegin(); it != tabs_.constEnd(); ++it)
      if (QAccessible::accessibleInterface(it.value()) == child) return it.key();
    const int other = QAccessibleWidget::indexOfChild(child);
    return other < 0 ? -1 : Strip()->TabsCount() + other;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    // The global point is mapped into the strip, and tabs are tested before the widget's other
    // children.
    const int tab = Strip()->TabAt(Strip()->mapFromGlobal(QPoint(x, y)));
    return tab >= 0 ? child(tab) : QAccessibleWidget::childAt(x, y);
  }
  QString text(QAccessible::Text kind) const override {
    QString own = QAccessibleWidget::text(kind);
    if (kind == QAccessible::Name && own.isEmpty()) {
      // The chosen tab's caption names the strip when the program gives it no name.
      const int index = Strip()->TabIndex();
      if (index >= 0 && index < Strip()->TabsCount()) own = ShownCaption(Strip()->TabsList().Strings(index));
    }
    return own;
  }

 private:
  mutable QHash<int, QAccessible::Id> tabs_;
};

}  // namespace

QAccessibleInterface* TabSetAccessibleFactory(const QString&, QObject* object) {
  // dynamic_cast also accepts subclasses such as TRuvTabSet. Any other object gets null, so Qt can
  // try other factories.
  if (auto* strip = dynamic_cast<TRuvCustomTabSet*>(object)) return new TabSetAccessible(strip);
  return nullptr;
}

void InstallTabSetAccessibility() {
  // The static local's initializer runs only once, so repeated calls install the factory a single
  // time.
  static const bool installed = [] {
    QAccessible::installFactory(&TabSetAccessibleFactory);
    return true;
  }();
  (void)installed;
}
