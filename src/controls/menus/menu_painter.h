#pragma once
// How the pack's menus draw an item, its check box and tick, its text and the popup menu's
// title bar: free functions over a painter, handed the item as plain values.

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>

#include "controls/menus/menu_settings.h"
#include "controls/style/accelerators.h"

// Shared by every menu: the keyboard entered a menu, so accelerators are underlined.
extern bool AcceleratorsShown;

// What an item shows.
struct MenuItemLook {
  QString caption;   // with its "&"
  QString shortcut;  // as text, empty without one
  bool enabled = true;
  bool checked = false;
  bool separator = false;
  bool isDefault = false;
  bool hasSubmenu = false;
  QImage image;  // its picture, null without one
};

// What the menu gives every item.
struct MenuLook {
  bool mainMenu = false;  // a main menu's dropdown: its own text places
  const TRuvItemCustom* items = nullptr;
  const TRuvMenuColors* colors = nullptr;
  const TCustomRuvGrayStyle* grayStyle = nullptr;
  bool hideAccelerator = true;
  QFont font;
  const QPalette* palette = nullptr;
};


// Item sizes from the width the toolkit proposes: top-level items make room for the title
// bar and the icon strip, deeper ones for the strip.
int MeasureTopItemWidth(int proposed, int titleBarWidth, int xpBorderWidth);
int MeasureSubItemWidth(int proposed, int xpBorderWidth);
int MeasureItemHeight(bool separator, int itemHeight);

// The whole item in A; titleWidth is the title bar's width for top-level items, else 0.
void DrawMenuItem(QPainter& canvas, const QRect& A, const MenuItemLook& item, bool selected, int titleWidth,
                  const MenuLook& look);
void DrawCheckBox(QPainter& canvas, const QRect& A, const MenuItemLook& item, int corner, bool selected,
                  const MenuLook& look);
void DrawTick(QPainter& canvas, const QRect& box, bool selected, bool enabled, const MenuLook& look);
void DrawItemText(QPainter& canvas, const QRect& T, const MenuItemLook& item, bool selected, const MenuLook& look);
void DrawItemImage(QPainter& canvas, const QRect& A, bool selected, const MenuItemLook& item, const MenuLook& look);
// A main menu's bar item: the caption on the bar colour, a rounded highlight.
struct BarLook {
  TColor barColor = clMenuBar;  // the bar colour already chosen
  TColor activeColor = 15717318;
  TColor deactiveFontColor = clGray;
  bool formActive = true;
  bool formEnabled = true;
};
void DrawMainMenuBarItem(QPainter& canvas, const QRect& R, const MenuItemLook& item, bool selected,
                         const MenuLook& look, const BarLook& bar);
void DrawBarCaption(QPainter& canvas, const QRect& T, const MenuItemLook& item, bool selected, const MenuLook& look,
                    const BarLook& bar);

// The popup menu's title bar down its left side: the gradient, the caption running upward
// and the picture.
void DrawTitleBar(QPainter& canvas, int popupHeight, const TRuvMenuTitle& title);
// Where the upward caption starts.
QPoint TitleTextOrigin(int popupHeight, int textHeight, const TRuvMenuTitle& title);
