#pragma once
// A panel that mirrors the top level of a main menu as a row of tool buttons, each item with
// sub-items dropping down a popup menu of copies of them. With its hooks it acts as a menu
// bar: moving the pointer to another button while a menu is open switches menus, F10 and
// the arrow keys walk the buttons, a hot button's accelerator letters open their menus, and
// underlines show only while the keyboard is in use.

#include <QPointer>
#include <functional>
#include <vector>

#include "controls/buttons/tool_buttons.h"
#include "controls/menus/hooks.h"
#include "controls/menus/main_menu.h"
#include "controls/menus/popup_menu.h"
#include "controls/panels/ruv_panel.h"

// The buttons' settings.
struct TRuvBarBtnCustom {
  int BtnSpacing = 0;
  bool AutoDropdown = true;
  bool NoCaption = false;
  int AddWidth = 0;
  int Spacing = 4;
  bool Flat = false;
  TStyleButton StyleButton = sbRoundRect;
  bool ExternalFrame = false;
  int Height = 26;
  int Top = 2;
  int CaptionSpacing = 16;
  TColor ColorFrameLeftTop = 14143698;
  TColor ColorFrameRightBottom = 9271937;
};

class TRuvPanelMenuBar : public TRuvPanel, public MenuBarHost {
 public:
  explicit TRuvPanelMenuBar(QWidget* parent = nullptr);
  ~TRuvPanelMenuBar() override;

  TRuvMainMenu* Menu() const { return FMenu; }
  void SetMenu(TRuvMainMenu* value);
  // The same menu laid out again (after a size or font change, or a change of its items).
  void UpdateMenu(TRuvMainMenu* menu);
  int ButtonCount() const { return FButtonCount; }
  TRuvToolsSpeedButton* GetBarButton(int index) const;
  const std::vector<TRuvToolsSpeedButton*>& Buttons() const { return buttons_; }
  TRuvBarBtnCustom& BarBtnCustomize() { return FBarBtnCustomize; }
  TReadySetsOptions ReadyOptionsMenu = roSilver;
  bool HideAccelerator() const { return FBarHideAccelerator; }
  void SetHideAccelerator(bool value);
  bool BarAcceleratorShow = false;
  TMouseHook* MouseHook() const { return FMouseHook; }
  TKeyboardHook* KeyboardHook() const { return FKeyboardHook; }
  // The dropped and the hot button's index, −1 for none; true when either exists.
  bool MenuHitTest(int& droppedIndex, int& focusedIndex) const;
  void UpdateBarMenuProperty() override;
  void UpdateAccelerator();
  // The time in milliseconds; tests hand in their own clock.
  std::function<qint64()> Now;
  qint64 MouseHookTimePause = 170;  // the pointer is ignored this long after a keyboard step

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void FreeBtns();
  void LayOut();
  int MouseHookProc(QObject* target, QEvent* event);
  int KeyboardHookProc(QObject* target, QEvent* event);
  bool Usable(const TRuvToolsSpeedButton* button) const;
  bool HasDropdown(const TRuvToolsSpeedButton* button) const;
  // The next usable button from `from` in a direction, wrapping.
  TRuvToolsSpeedButton* Step(TRuvToolsSpeedButton* from, int direction) const;
  void MakeHot(TRuvToolsSpeedButton* button);
  void ClearHot(TRuvToolsSpeedButton* button);
  // Closes whatever menu is open and opens this button's once the open one has returned.
  void PressBarButton(TRuvToolsSpeedButton* button);
  void CloseOpenMenu();
  // The item last lit in a dropped button's menu, in it or one of its sub-menus.
  QAction* SelectedItem(const TRuvToolsSpeedButton* dropped) const;
  // The letters' underlines go, where the bar hides them while the keyboard is elsewhere.
  void EndAcceleratorShow();
  bool SubMenuOpen(const TRuvToolsSpeedButton* dropped) const;
  TRuvToolsSpeedButton* ButtonAt(const QPoint& global) const;
  bool HotKey(const QString& text);
  void Stamp() { mouseHookTimer_ = Now(); }

  TMouseHook* FMouseHook;
  TKeyboardHook* FKeyboardHook;
  QPointer<TRuvMainMenu> FMenu;
  std::vector<TRuvToolsSpeedButton*> buttons_;
  int FButtonCount = -1;
  TRuvBarBtnCustom FBarBtnCustomize;
  bool FBarHideAccelerator = true;
  QPointer<TRuvToolsSpeedButton> OldBtn;
  qint64 mouseHookTimer_ = 0;
  bool noSetMenu_ = false;
};
