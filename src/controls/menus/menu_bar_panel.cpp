/*
 * Builds one tool button for each chosen top-level action of the main menu's bar, lays the buttons
 * out in rows, and drives them through a mouse hook and a keyboard hook so the panel behaves like
 * a menu bar. SetMenu is the single build path: it frees the old buttons, registers itself on the
 * menu through MenuBar and OnMenuChanged, creates the buttons with cloned dropdowns, then updates
 * accelerators, lays out, shows the buttons and hooks. Both hook procedures read the dropped and
 * hot buttons through MenuHitTest and share OldBtn, the last button made hot or pressed. They also
 * share mouseHookTimer_, which Stamp sets so that pointer moves are ignored for MouseHookTimePause
 * milliseconds afterwards.
 */
#include "controls/menus/menu_bar_panel.h"

#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <cmath>

namespace {

// Which bar items get a button: tags from 2000 always, from 1000 to 1999 never, the rest
// while visible.
bool GetsButton(const QAction* action) {
  // The tag is the dynamic property "Tag"; a missing property converts to 0, so untagged items
  // fall through to the visibility test. Example: tag 2500 gets a button even while hidden, tag
  // 1500 never does.
  const int tag = action->property("Tag").toInt();
  if (tag >= 2000) return true;
  if (tag >= 1000) return false;
  return action->isVisible();
}

// Copies of a menu's items; choosing a copy runs the original.
void CloneMenuItems(QMenu* dest, QMenu* src) {
  // Clearing first lets the same menu be refilled. Sub-menus are cloned recursively, so the copy
  // mirrors the whole tree as it is at this call; later changes to the source show only after a
  // rebuild.
  dest->clear();
  for (QAction* a : src->actions()) {
    if (a->isSeparator()) {
      dest->addSeparator();
      continue;
    }
    QAction* copy;
    if (a->menu()) {
      QMenu* sub = dest->addMenu(a->icon(), a->text());
      CloneMenuItems(sub, a->menu());
      copy = sub->menuAction();
    } else {
      copy = dest->addAction(a->icon(), a->text());
      copy->setShortcut(a->shortcut());
      copy->setCheckable(a->isCheckable());
      copy->setChecked(a->isChecked());
      // The original is the connection's context, so forwarding stops once the original is
      // destroyed; the checked state is copied here once and not kept in step afterwards.
      QObject::connect(copy, &QAction::triggered, a, [a] { a->trigger(); });
    }
    copy->setEnabled(a->isEnabled());
    copy->setVisible(a->isVisible());
    copy->setToolTip(a->toolTip());
    copy->setProperty("Tag", a->property("Tag"));
    if (src->defaultAction() == a) dest->setDefaultAction(copy);
  }
}

// A bar item's picture as its button's glyph: the size the item's icon offers first.
QImage GlyphOf(const QAction* item) {
  const QIcon icon = item->icon();
  if (icon.isNull()) return {};
  const QList<QSize> sizes = icon.availableSizes();
  // The first listed size is used, not the largest; an icon that lists no sizes is asked for
  // 16×16.
  return icon.pixmap(sizes.isEmpty() ? QSize(16, 16) : sizes.first()).toImage();
}

// The letter after a single "&", or nothing.
QChar AcceleratorOf(const QString& caption) {
  // Each search resumes two characters past an ampersand, so a doubled "&&" is skipped. Example:
  // in "Save && &Exit" the pair at 5 is passed over and 'E' at 9 is returned; a trailing "&" gives
  // nothing. Case is kept; HotKey upper-cases both sides.
  for (qsizetype i = caption.indexOf(u'&'); i >= 0 && i + 1 < caption.size(); i = caption.indexOf(u'&', i + 2)) {
    if (caption[i + 1] != u'&') return caption[i + 1];
  }
  return {};
}

// Gives 0, 1 or 2; LayOut multiplies it by the bevel width to inset the buttons.
int BevelCount(const TRuvPanel& panel) {
  return (panel.BevelInner() != bvNone ? 1 : 0) + (panel.BevelOuter() != bvNone ? 1 : 0);
}

}  // namespace

TRuvPanelMenuBar::TRuvPanelMenuBar(QWidget* parent)
    : TRuvPanel(parent), FMouseHook(new TMouseHook(this)), FKeyboardHook(new TKeyboardHook(this)) {
  SetBevelWidth(1);
  setFont(QApplication::font("QMenuBar"));
  Now = [] { return QDateTime::currentMSecsSinceEpoch(); };
  // Both hooks only forward to the member procedures; whether they fire is switched by SetHooked
  // in SetMenu.
  FMouseHook->OnHookProc = [this](TBaseHook*, QObject* target, QEvent* event) { return MouseHookProc(target, event); };
  FKeyboardHook->OnHookProc = [this](TBaseHook*, QObject* target, QEvent* event) {
    return KeyboardHookProc(target, event);
  };
}

TRuvPanelMenuBar::~TRuvPanelMenuBar() {
  // Unhooks before the members go, and removes the menu's change callback, which captures this
  // panel; FMenu is a QPointer, so a menu already destroyed is skipped.
  FMouseHook->SetHooked(false);
  FKeyboardHook->SetHooked(false);
  if (FMenu) FMenu->OnMenuChanged = nullptr;
}

void TRuvPanelMenuBar::FreeBtns() {
  // Deletion is deferred to the event loop while hiding takes effect at once, so the old buttons
  // can no longer be seen or clicked in the meantime.
  for (TRuvToolsSpeedButton* button : buttons_) button->deleteLater();
  for (TRuvToolsSpeedButton* button : buttons_) button->hide();
  buttons_.clear();
}

void TRuvPanelMenuBar::SetMenu(TRuvMainMenu* value) {
  // noSetMenu_ guards against re-entry: a change callback fired while the buttons are being built
  // returns at once. Passing the same menu again rebuilds every button; passing another one first
  // detaches the previous menu.
  if (noSetMenu_) return;
  noSetMenu_ = true;
  FreeBtns();
  if (FMenu && FMenu != value) {
    FMenu->OnMenuChanged = nullptr;
    FMenu->MenuBar = nullptr;
  }
  FMenu = value;
  if (!value) {
    FMouseHook->SetHooked(false);
    FKeyboardHook->SetHooked(false);
    // -1 means no menu, as distinct from 0, a menu whose items got no buttons.
    FButtonCount = -1;
    noSetMenu_ = false;
    update();
    return;
  }
  value->MenuBar = this;
  value->OnMenuChanged = [this](TRuvMainMenu* menu) { UpdateMenu(menu); };
  const QList<QAction*> items = value->Bar()->actions();
  FButtonCount = 0;
  for (int i = 0; i < items.size(); ++i) {
    QAction* item = items[i];
    if (!GetsButton(item)) continue;
    auto* button = new TRuvToolsSpeedButton(this);
    // Created hidden so they do not appear at a default place; all of them are shown after LayOut
    // has positioned them.
    button->hide();
    // ButtonIndex is the item's position among all bar actions, not among the buttons, so indices
    // have gaps where GetsButton refused an item; GetBarButton and MenuHitTest use these indices.
    button->ButtonIndex = i;
    button->MenuItem = item;
    button->SetModalResult(0);
    button->setFont(font());
    button->SetStyleButton(FBarBtnCustomize.StyleButton);
    button->SetExternalFrame(FBarBtnCustomize.ExternalFrame);
    button->SetFlat(FBarBtnCustomize.Flat);
    button->SetSpacing(FBarBtnCustomize.Spacing);
    button->SetCaptionSpacing(FBarBtnCustomize.CaptionSpacing);
    button->SetColorFrameLeftTop(FBarBtnCustomize.ColorFrameLeftTop);
    button->SetColorFrameRightBottom(FBarBtnCustomize.ColorFrameRightBottom);
    button->SetEndEllipsis(false);
    button->setEnabled(item->isEnabled());
    button->SetDown(item->isChecked());
    button->SetGlyph(GlyphOf(item));
    if (item->menu()) {
      // The copies' popup is a child of the button, so it goes together with the button in
      // FreeBtns.
      auto* dropdown = new TRuvPopupMenu(button);
      dropdown->MenuTitle().TitleBarWidth = 0;
      dropdown->SetReadySetsOptionsMenu(ReadyOptionsMenu);
      dropdown->SetParentControl(button);
      CloneMenuItems(dropdown, item->menu());
      button->SetDropdownMenu(dropdown);
      // A command chosen, by keyboard or pointer, ends the keyboard's visit to the bar.
      QObject::connect(dropdown, &QMenu::triggered, this, [this] { EndAcceleratorShow(); });
    } else {
      QObject::connect(button, &QAbstractButton::clicked, item, [this, item] {
        EndAcceleratorShow();
        item->trigger();
      });
    }
    buttons_.push_back(button);
    ++FButtonCount;
  }
  UpdateAccelerator();
  LayOut();
  for (TRuvToolsSpeedButton* button : buttons_) button->show();
  // Hooks run only when there are buttons and AutoDropdown is on; otherwise the panel is just a
  // row of buttons.
  const bool hook = !buttons_.empty() && FBarBtnCustomize.AutoDropdown;
  FMouseHook->SetHooked(hook);
  FKeyboardHook->SetHooked(hook);
  noSetMenu_ = false;
  update();
}

void TRuvPanelMenuBar::UpdateMenu(TRuvMainMenu* menu) {
  // Rebuilt whole: the buttons follow the items, their copies and their places.
  if (noSetMenu_) return;
  SetMenu(menu);
}

void TRuvPanelMenuBar::LayOut() {
  const int bevels = BevelCount(*this) * BevelWidth();
  const int radius = PanelCustomize().Radius();
  // The first row starts 2 pixels above the border plus the bevels; each button then adds Top.
  int y0 = BorderWidth() - 2 + bevels;
  const int xs = BorderWidth() + radius + 2 + bevels;
  const TRuvBarBtnCustom& c = FBarBtnCustomize;
  const QFontMetrics fm(font());
  TRuvToolsSpeedButton* previous = nullptr;
  int x = xs;
  for (TRuvToolsSpeedButton* button : buttons_) {
    int w = c.Height;
    if (!c.NoCaption) {
      // The width is the caption's advance plus CaptionSpacing, scaled by 1.25 for a bold font and
      // by pointSize/8, with 8 taken when the size is in pixels. Example: a 40-pixel caption,
      // spacing 16, at 10 pt gives round(56×10/8)=70, then the glyph and Spacing are added. With
      // NoCaption the base is Height.
      double width = fm.horizontalAdvance(ShownCaption(button->MenuItem ? button->MenuItem->text() : QString())) +
                     c.CaptionSpacing;
      if (font().bold()) width = std::nearbyint(width * 1.25);
      w = int(std::nearbyint(width * (font().pointSizeF() > 0 ? font().pointSizeF() : 8) / 8.0));
    }
    if (!button->Glyph().isNull()) w += button->Glyph().width() + c.Spacing;
    if (previous) {
      const int right = previous->x() + previous->width();
      // With an external frame, neighbours sit one pixel further apart than BtnSpacing; without
      // one they overlap by a pixel.
      x = c.ExternalFrame ? right + c.BtnSpacing + 1 : right + c.BtnSpacing - 1;
      // A new row when the button would pass the panel's right edge.
      if (width() < w + x + c.AddWidth + radius + 2) {
        // Only buttons after the first are checked, so a first button wider than the panel stays
        // in the first row.
        y0 += c.ExternalFrame ? c.Height + 1 : c.Height - 1;
        x = xs;
      }
    }
    // The clamp keeps the width at 0 when a negative AddWidth exceeds w.
    button->setGeometry(x, y0 + c.Top, std::max(0, w + c.AddWidth), c.Height);
    previous = button;
  }
}

void TRuvPanelMenuBar::resizeEvent(QResizeEvent* event) {
  TRuvPanel::resizeEvent(event);
  // Rows are worked out again on every resize, because wrapping depends on width().
  LayOut();
}

TRuvToolsSpeedButton* TRuvPanelMenuBar::GetBarButton(int index) const {
  // Matches ButtonIndex, the action's bar position, so -1 or the index of a skipped item gives
  // null.
  for (TRuvToolsSpeedButton* button : buttons_)
    if (button->ButtonIndex == index) return button;
  return nullptr;
}

bool TRuvPanelMenuBar::MenuHitTest(int& droppedIndex, int& focusedIndex) const {
  droppedIndex = focusedIndex = -1;
  // If several buttons report dropped or hot, the last in order wins.
  for (TRuvToolsSpeedButton* button : buttons_) {
    if (button->DroppedDM()) droppedIndex = button->ButtonIndex;
    if (button->Focused()) focusedIndex = button->ButtonIndex;
  }
  return droppedIndex >= 0 || focusedIndex >= 0;
}

void TRuvPanelMenuBar::SetHideAccelerator(bool value) {
  if (FBarHideAccelerator == value) return;
  FBarHideAccelerator = value;
  UpdateAccelerator();
}

void TRuvPanelMenuBar::UpdateBarMenuProperty() {
  for (TRuvToolsSpeedButton* button : buttons_) {
    if (auto* dropdown = dynamic_cast<TRuvPopupMenu*>(button->DropdownMenu())) {
      dropdown->SetReadySetsOptionsMenu(ReadyOptionsMenu);
      dropdown->SetHideAccelerator(FBarHideAccelerator);
    }
  }
}

void TRuvPanelMenuBar::EndAcceleratorShow() {
  if (!BarAcceleratorShow) return;
  BarAcceleratorShow = false;
  UpdateAccelerator();
}

// Captions keep their "&" letters only when the panel and the button are enabled and either hiding
// is off or BarAcceleratorShow is set. Dropdowns hide their letters only when hiding is on and the
// flag is clear. Example: hiding on, flag clear gives stripped captions; F10 sets the flag and
// both show. With no buttons or NoCaption nothing changes.
void TRuvPanelMenuBar::UpdateAccelerator() {
  if (buttons_.empty() || FBarBtnCustomize.NoCaption) return;
  for (TRuvToolsSpeedButton* button : buttons_) {
    if (auto* dropdown = dynamic_cast<TRuvPopupMenu*>(button->DropdownMenu()))
      dropdown->SetHideAccelerator(FBarHideAccelerator ? !BarAcceleratorShow : false);
    if (!button->MenuItem) continue;
    const QString caption = button->MenuItem->text();
    const bool shown = isEnabled() && button->isEnabled() && (!FBarHideAccelerator || BarAcceleratorShow);
    button->setText(shown ? caption : StripAccelerators(caption));
  }
}

bool TRuvPanelMenuBar::Usable(const TRuvToolsSpeedButton* button) const {
  return button && button->isVisible() && button->isEnabled();
}

bool TRuvPanelMenuBar::HasDropdown(const TRuvToolsSpeedButton* button) const {
  return button->DropdownMenu() && !button->DropdownMenu()->actions().isEmpty();
}

TRuvToolsSpeedButton* TRuvPanelMenuBar::Step(TRuvToolsSpeedButton* from, int direction) const {
  const int n = int(buttons_.size());
  int at = 0;
  for (int i = 0; i < n; ++i)
    if (buttons_[i] == from) at = i;
  for (int k = 1; k <= n; ++k) {
    // The double modulo keeps negative steps in range. Example: n=4, at=0, direction -1 gives
    // ((-1)%4+4)%4=3, the last button. The loop reaches `from` itself at k=n; a missing `from`
    // counts as position 0.
    TRuvToolsSpeedButton* candidate = buttons_[((at + direction * k) % n + n) % n];
    if (Usable(candidate)) return candidate;
  }
  return from;
}

void TRuvPanelMenuBar::MakeHot(TRuvToolsSpeedButton* button) {
  // Hot means the button's own Focused state, set by simulated pointer enter and leave; the checks
  // make repeated calls harmless.
  if (button && !button->Focused()) button->MouseEntered();
}

void TRuvPanelMenuBar::ClearHot(TRuvToolsSpeedButton* button) {
  if (button && button->Focused()) button->MouseLeft();
}

void TRuvPanelMenuBar::CloseOpenMenu() {
  for (TRuvToolsSpeedButton* button : buttons_)
    if (button->DroppedDM() && button->DropdownMenu()) button->DropdownMenu()->close();
}

void TRuvPanelMenuBar::PressBarButton(TRuvToolsSpeedButton* button) {
  CloseOpenMenu();
  // The button opens its own once the event that asked for it has been handled: a key that
  // reached an open menu first finishes there.
  QTimer::singleShot(0, this, [target = QPointer<TRuvToolsSpeedButton>(button)] {
    // The QPointer covers a button freed by a rebuild before the timer fires, and the DroppedDM
    // check keeps it from being opened twice.
    if (target && !target->DroppedDM()) target->DropDownDM();
  });
}

QAction* TRuvPanelMenuBar::SelectedItem(const TRuvToolsSpeedButton* dropped) const {
  // The item the keyboard is on now, in the deepest menu open: asked of the menus at the
  // time of the key, whatever they have painted so far.
  QMenu* menu = dropped ? dropped->DropdownMenu() : nullptr;
  // Follows the lit item down while it leads to a visible sub-menu; a chain deeper than 64 gives
  // null.
  for (int depth = 0; menu && depth < 64; ++depth) {
    QAction* active = menu->activeAction();
    if (!active || !active->menu() || !active->menu()->isVisible()) return active;
    menu = active->menu();
  }
  return nullptr;
}

bool TRuvPanelMenuBar::SubMenuOpen(const TRuvToolsSpeedButton* dropped) const {
  QMenu* popup = dropped ? dropped->DropdownMenu() : nullptr;
  if (!popup) return false;
  // findChildren searches every depth, so a visible sub-menu at any level counts.
  for (QMenu* sub : popup->findChildren<QMenu*>())
    if (sub->isVisible()) return true;
  return false;
}

TRuvToolsSpeedButton* TRuvPanelMenuBar::ButtonAt(const QPoint& global) const {
  for (TRuvToolsSpeedButton* button : buttons_)
    if (button->isVisible() && button->rect().contains(button->mapFromGlobal(global))) return button;
  return nullptr;
}

int TRuvPanelMenuBar::MouseHookProc(QObject*, QEvent* event) {
  if (event->type() != QEvent::MouseMove) return 0;
  // Only pointer moves count, and only once the pause since the last Stamp has passed; the timer
  // then goes back to 0, so later moves get through until the next stamp.
  if (Now() - mouseHookTimer_ < MouseHookTimePause) return 0;
  mouseHookTimer_ = 0;
  int dropped = -1, focused = -1;
  const bool any = MenuHitTest(dropped, focused);
  // With nothing dropped or hot the pointer only cools OldBtn, so the pointer alone never enters
  // the bar. The procedure always returns 0.
  if (!isVisible() || !isEnabled() || buttons_.empty() || !FMenu || !FBarBtnCustomize.AutoDropdown || !any) {
    ClearHot(OldBtn);
  } else {
    const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
    TRuvToolsSpeedButton* b = ButtonAt(global);
    if (Usable(b)) {
      // Only made hot when it has no dropdown or no menu is open; the time is stamped only while
      // no menu is open.
      if (!HasDropdown(b) || dropped < 0) {
        if (OldBtn && OldBtn != b) ClearHot(OldBtn);
        MakeHot(b);
        if (dropped < 0) Stamp();
      } else if (b->DroppedDM()) {
        if (OldBtn != b) ClearHot(OldBtn);
      } else {
        // Another button's menu is open: it closes and this one opens.
        ClearHot(OldBtn);
        Stamp();
        PressBarButton(b);
      }
      OldBtn = b;
    } else {
      // The pointer is off every usable button: the hot one goes cold and the keyboard's
      // underlines are dropped.
      ClearHot(OldBtn);
      BarAcceleratorShow = false;
      if (FBarHideAccelerator) UpdateAccelerator();
    }
  }
  // OldBtn is kept only while it is still dropped or hot.
  if (OldBtn && !OldBtn->DroppedDM() && !OldBtn->Focused()) OldBtn = nullptr;
  return 0;
}

bool TRuvPanelMenuBar::HotKey(const QString& text) {
  if (text.isEmpty()) return false;
  const QChar key = text[0].toUpper();
  for (TRuvToolsSpeedButton* button : buttons_) {
    // Only buttons with a non-empty dropdown answer, and one already dropped is skipped;
    // upper-casing both sides lets "f" and "F" open "&File".
    if (!HasDropdown(button) || !button->MenuItem) continue;
    const QChar letter = AcceleratorOf(button->MenuItem->text());
    if (!letter.isNull() && letter.toUpper() == key && !button->DroppedDM()) {
      Stamp();
      PressBarButton(button);
      return true;
    }
  }
  return false;
}

int TRuvPanelMenuBar::KeyboardHookProc(QObject*, QEvent* event) {
  // The window counts as active also while one of the bar's own menus holds the activation.
  const QWidget* active = QApplication::activeWindow();
  bool ours = false;
  for (TRuvToolsSpeedButton* button : buttons_)
    for (const QWidget* w = active; w && !ours; w = w->parentWidget()) ours = w == button->DropdownMenu();
  // answer is 1 for the keys acted on here and 0 for every other case, including these early
  // exits.
  if (!isVisible() || !isEnabled() || !FMenu || buttons_.empty() || !(window()->isActiveWindow() || ours)) return 0;
  auto* key = static_cast<QKeyEvent*>(event);
  const bool up = event->type() == QEvent::KeyRelease;
  // Auto-repeated releases are dropped; auto-repeated presses still step.
  if (key->isAutoRepeat() && up) return 0;
  const int k = key->key();
  int answer = 0;
  int dropped = -1, focused = -1;
  MenuHitTest(dropped, focused);
  TRuvToolsSpeedButton* d = GetBarButton(dropped);
  TRuvToolsSpeedButton* f = GetBarButton(focused);
  auto hideAccelerators = [this] {
    BarAcceleratorShow = false;
    UpdateAccelerator();
  };
  switch (k) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Acts only on a hot button that is not the dropped one: it opens that button's menu or
      // clicks it.
      if (up || !f || f == d) break;
      answer = 1;
      ClearHot(OldBtn);
      Stamp();
      if (HasDropdown(f))
        PressBarButton(f);
      else
        f->click();
      hideAccelerators();
      break;
    case Qt::Key_Alt:
      if (!up) break;
      ClearHot(OldBtn);
      hideAccelerators();
      break;
    case Qt::Key_Escape:
      // Out of every state: an open menu closes whole, a hot button goes cold.
      if (up || (!d && !f)) break;
      Stamp();
      CloseOpenMenu();
      if (f) ClearHot(f);
      ClearHot(OldBtn);
      hideAccelerators();
      answer = 1;
      break;
    case Qt::Key_Left:
    case Qt::Key_Right: {
      if (up || (!f && !d)) break;
      const bool left = k == Qt::Key_Left;
      if (d) {
        // Inside the open menu the arrows first walk its sub-menus: Left closes the one open,
        // Right opens the one the lit item leads to.
        QAction* selected = SelectedItem(d);
        if (left && SubMenuOpen(d)) {
          Stamp();
          ClearHot(OldBtn);
          OldBtn = d;
          break;
        }
        if (!left && selected && selected->menu() && selected->isEnabled() && !selected->menu()->isVisible()) break;
      }
      // The step starts at the hot button, else at the dropped one. With a menu open, the
      // neighbour's menu replaces it, unless the neighbour has none or is already dropped; then it
      // is only made hot.
      TRuvToolsSpeedButton* target = Step(f ? f : d, left ? -1 : 1);
      if (!d || !HasDropdown(target) || target->DroppedDM()) {
        ClearHot(f);
        Stamp();
        MakeHot(target);
      } else {
        Stamp();
        PressBarButton(target);
      }
      OldBtn = target;
      answer = 1;
      break;
    }
    case Qt::Key_Up:
      if (!up && !d) ClearHot(OldBtn);
      break;
    case Qt::Key_Down:
      if (up) break;
      // Down opens the hot button's menu when no menu is open; with one open it only cools a stale
      // OldBtn.
      if (!d && f) {
        ClearHot(OldBtn);
        if (HasDropdown(f) && !f->DroppedDM()) {
          Stamp();
          PressBarButton(f);
          answer = 1;
        }
      } else if (d && OldBtn != d) {
        ClearHot(OldBtn);
      }
      break;
    case Qt::Key_F10:
      if (!up) {
        answer = 1;  // the release decides
        break;
      }
      // A release with nothing hot or dropped lights the first usable button with a dropdown and
      // shows the underlines; with either one present, the hot button cools and the underlines go.
      if (!d && !f) {
        answer = 1;
        for (TRuvToolsSpeedButton* button : buttons_) {
          if (!Usable(button) || !HasDropdown(button)) continue;
          MakeHot(button);
          Stamp();
          OldBtn = button;
          break;
        }
        BarAcceleratorShow = true;
        UpdateAccelerator();
      } else {
        if (f) ClearHot(f);
        hideAccelerators();
      }
      break;
    default: {
      // A hot button's bar takes the accelerator letters of its items, in either case.
      const Qt::KeyboardModifiers others = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
      if (!up && OldBtn && OldBtn->Focused() && !d && others == Qt::NoModifier && HotKey(key->text())) answer = 1;
      break;
    }
  }
  if (OldBtn && !OldBtn->DroppedDM() && !OldBtn->Focused()) OldBtn = nullptr;
  return answer;
}
