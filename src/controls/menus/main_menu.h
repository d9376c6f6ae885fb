#pragma once
// A window's main menu with the look of the pack's popup menus: its bar items drawn as
// captions on the bar colour with a rounded highlight, its dropdowns like popup items. It
// owns a QMenuBar, so Qt keeps the keyboard and the mouse; the window's active and enabled
// states come from the window's own events.

#include <QMenuBar>
#include <QPointer>
#include <functional>

#include "controls/menus/menu_owner.h"
#include "controls/menus/menu_settings.h"

class MenuBarKeys;
class TRuvMainMenu;

// The bar the main menu draws on.
class RuvMainMenuBar : public QMenuBar, public MenuOwner {
 public:
  RuvMainMenuBar(TRuvMainMenu* menu, QWidget* parent);
  MenuLook Look() const override;
  int ItemHeight() const override;
  bool DrawItemHook(QPainter& canvas, QAction* action, const QRect& rect, bool selected, bool barItem) override;
  BarLook Bar() const override;
  // A dropdown drawn by the pack, and each of its sub-menus whenever it opens.
  static void StyleDropdown(QMenu* menu);

 protected:
  void actionEvent(QActionEvent* event) override;

 private:
  TRuvMainMenu* menu_;
};

class TRuvMainMenu : public QObject {
 public:
  // The owner must be a window; anything else is refused with the program's message.
  explicit TRuvMainMenu(QWidget* owner);
  ~TRuvMainMenu() override;

  RuvMainMenuBar* Bar() const { return bar_; }
  QWidget* Owner() const { return owner_; }
  TRuvMainMenuColors& BarColors() { return FMenuColors; }
  const TRuvMainMenuColors& BarColors() const { return FMenuColors; }
  TRuvItemCustom& ItemCustomize() { return FItemCustomize; }
  TCustomRuvGrayStyle& GrayStyle() { return FGrayStyle; }
  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int value);
  bool HideAccelerator() const { return FHideAccelerator; }
  void SetHideAccelerator(bool value);
  TReadySetsOptions ReadySetsOptionsMenu() const { return FReadySetsOptionsMenu; }
  void SetReadySetsOptionsMenu(TReadySetsOptions value);
  // Every dropdown below the bar drawn by the pack.
  void ForceXPStyle();
  void SetAcceleratorsShown(bool value);
  MenuLook Look() const;
  BarLook BarNow() const;

  // Shared by every main menu: the owner window's states.
  static bool FormActive;
  static bool FormEnabled;

  QPointer<QWidget> MenuBar;  // a menu bar panel mirroring this menu
  std::function<void(TRuvMainMenu*)> OnMenuChanged;
  std::function<void(TRuvMainMenu*, QPainter&, QAction*, const QRect&, bool Selected, bool& CanDraw)>
      OnDrawMenuItem;
  std::function<void(TRuvMainMenu*, QPainter&, QAction*, const QRect&, bool Selected, bool& CanDraw)>
      OnDrawMainMenuItem;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class RuvMainMenuBar;
  void Remeasure();
  QList<QMenu*> Dropdowns() const;

  QWidget* owner_;
  QPointer<RuvMainMenuBar> bar_;  // goes with the menu; a window may also drop it first
  QPointer<MenuBarKeys> keys_;
  TRuvMainMenuColors FMenuColors;
  TRuvItemCustom FItemCustomize;
  TCustomRuvGrayStyle FGrayStyle;
  int FItemHeight = 26;
  bool FHideAccelerator = true;
  TReadySetsOptions FReadySetsOptionsMenu = roSilver;
};
