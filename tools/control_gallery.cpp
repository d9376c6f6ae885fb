// One window with every control of the pack in its main states, so one screenshot shows
// them all (scripts/screenshot --gallery). Built with the project, never installed.

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include "controls/buttons/tool_buttons.h"
#include "controls/menus/main_menu.h"
#include "controls/menus/menu_bar_panel.h"
#include "controls/menus/popup_menu.h"
#include "controls/buttons/xp_bit_button.h"
#include "controls/buttons/xp_speed_button.h"
#include "controls/panels/ruv_groupbox.h"
#include "controls/panels/ruv_panel.h"
#include "controls/style/image_list.h"
#include "controls/tabs/tab_set.h"

namespace {

// Builds a label that shows its text literally, so a caption is never read as rich text. The
// parent may be null because the layout that takes the label reparents it.
QLabel* Label(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  return label;
}

// A row of speed buttons of one shape: normal, hot, pressed, default, disabled, flat.
void SpeedRow(QGridLayout* grid, int row, const QString& name, TStyleButton shape, const QImage& glyph) {
  // Column 0 holds the row's name. The parentless label, like each button below, is adopted by the
  // group box the grid is set on.
  grid->addWidget(Label(name, nullptr), row, 0);
  // Each state gets its own button in column state + 1, which lines up with the header names main
  // puts in columns 1 to 6. State 0 keeps the default look.
  for (int state = 0; state < 6; ++state) {
    auto* b = new TRuvXPSpeedButton;
    b->setText(QStringLiteral("Кнопка"));
    b->SetStyleButton(shape);
    b->SetGlyph(glyph);
    // Ellipse buttons are 96 pixels wide and the other shapes 88, all 28 high.
    b->setFixedSize(shape == sbEllipse ? 96 : 88, 28);
    switch (state) {
      // The hot look is set through the button's state object rather than by moving a pointer, so
      // the screenshot needs no mouse.
      case 1: b->ButtonState().PointerEnter(); break;
      case 2: b->SetDown(true); break;
      case 3: b->SetDefault(true); break;
      case 4: b->setEnabled(false); break;
      case 5: b->SetFlat(true); break;
      default: break;
    }
    grid->addWidget(b, row, state + 1);
  }
}

// A row of bit buttons: normal, hot, drawn pressed, default, disabled, flat.
void BitRow(QGridLayout* grid, int row, const QString& name, TStyleButton shape, TBitBtnKind kind) {
  grid->addWidget(Label(name, nullptr), row, 0);
  // These are the same six columns as SpeedRow, but the glyph comes from the kind given to
  // SetKind, and every shape is 88 by 28.
  for (int state = 0; state < 6; ++state) {
    auto* b = new TRuvXPBitBtn;
    b->SetKind(kind);
    b->SetStyleButton(shape);
    b->setFixedSize(88, 28);
    switch (state) {
      // Unlike the speed row, the hover column here uses FocusedChange(true), and the pressed
      // column writes BtnState directly.
      case 1: b->FocusedChange(true); break;
      case 2: b->BtnState = 1; break;
      case 3: b->SetDefault(true); break;
      case 4: b->setEnabled(false); break;
      case 5: b->SetFlat(true); break;
      default: break;
    }
    grid->addWidget(b, row, state + 1);
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  // Every widget below hangs off this stack window, either through a parent argument or through a
  // layout, so it is destroyed when main returns.
  QWidget window;
  window.setWindowTitle(QStringLiteral("Control gallery"));
  auto* top = new QVBoxLayout(&window);

  // The main menu in the silver set, and a menu bar panel mirroring it.
  auto* mainMenu = new TRuvMainMenu(&window);
  // The menus go into the bar that Bar() returns. The same bar is placed in the layout at 134.
  QMenu* file = mainMenu->Bar()->addMenu(QStringLiteral("&Файл"));
  file->addAction(QStringLiteral("&Открыть"))->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
  // The checked item and the disabled item below give the menu its less common looks.
  QAction* checked = file->addAction(QStringLiteral("&Поверх окон"));
  checked->setCheckable(true);
  checked->setChecked(true);
  file->addSeparator();
  file->addAction(QStringLiteral("Недоступно"))->setEnabled(false);
  file->addAction(QStringLiteral("В&ыход"));
  QMenu* view = mainMenu->Bar()->addMenu(QStringLiteral("&Вид"));
  view->addAction(QStringLiteral("&Крупно"));
  view->addMenu(QStringLiteral("&Набор цветов"))->addAction(QStringLiteral("Серебро"));
  mainMenu->Bar()->addMenu(QStringLiteral("&Справка"))->addAction(QStringLiteral("&О программе"));
  // setMenuBar puts the bar above all the other items of the vertical layout.
  top->setMenuBar(mainMenu->Bar());
  auto* menuBarPanel = new TRuvPanelMenuBar(&window);
  menuBarPanel->setFixedHeight(32);
  // The panel is handed the main menu itself, so it mirrors the same three menus.
  menuBarPanel->SetMenu(mainMenu);
  top->addWidget(menuBarPanel);

  auto* buttons = new TRuvGroupBox(QStringLiteral(" Кнопки "), &window);
  top->addWidget(buttons);
  auto* grid = new QGridLayout(buttons);
  const QStringList states = {QStringLiteral("обычная"), QStringLiteral("под мышью"), QStringLiteral("нажата"),
                              QStringLiteral("по умолчанию"), QStringLiteral("недоступна"), QStringLiteral("плоская")};
  // Row 0 of the grid holds the six state names, centred over the button columns 1 to 6 that
  // SpeedRow and BitRow fill.
  for (int i = 0; i < states.size(); ++i) grid->addWidget(Label(states[i], buttons), 0, i + 1, Qt::AlignHCenter);
  // Only the round-rect speed row gets this glyph; the other two speed rows pass an empty QImage.
  const QImage check = BitBtnKindGlyph(bkOK);
  SpeedRow(grid, 1, QStringLiteral("XP, скруглённая"), sbRoundRect, check);
  SpeedRow(grid, 2, QStringLiteral("XP, прямоугольная"), sbRectangle, QImage());
  SpeedRow(grid, 3, QStringLiteral("XP, эллипс"), sbEllipse, QImage());
  BitRow(grid, 4, QStringLiteral("Bit, OK"), sbRoundRect, bkOK);
  BitRow(grid, 5, QStringLiteral("Bit, Cancel"), sbRectangle, bkCancel);
  BitRow(grid, 6, QStringLiteral("Bit, эллипс"), sbEllipse, bkHelp);

  auto* tools = new TRuvGroupBox(QStringLiteral(" Инструменты и переключатель "), &window);
  top->addWidget(tools);
  auto* toolRow = new QHBoxLayout(tools);
  // This is the strip draw_pictures writes, two 4 × 10 arrows side by side; state % 2 below
  // alternates between them.
  const TImageList arrows = TImageList::Load(QStringLiteral("imagelist_4x10.png"), 4, 10);
  // Each pass adds a tool speed button and a tool bit button in one state: 0 normal, 1 hot, 2
  // pressed, 3 disabled.
  for (int state = 0; state < 4; ++state) {
    auto* speed = new TRuvToolsSpeedButton(tools);
    speed->setText(QStringLiteral("Ф"));
    speed->setFixedSize(27, 28);
    auto* bit = new TRuvToolsBitBtn(tools);
    bit->setFixedSize(27, 28);
    bit->SetGlyph(arrows.Image(state % 2));
    if (state == 1) {
      speed->ButtonState().PointerEnter();
      bit->FocusedChange(true);
    } else if (state == 2) {
      speed->SetDown(true);
      bit->BtnState = 1;
    } else if (state == 3) {
      speed->setEnabled(false);
      bit->setEnabled(false);
    }
    toolRow->addWidget(speed);
    toolRow->addWidget(bit);
  }
  // The panel switch of the main window, cold and hot, with both arrows.
  for (int state = 0; state < 4; ++state) {
    // States 0 and 1 are cold and 2 and 3 hot, while state % 2 picks the arrow, so each arrow is
    // shown both ways.
    auto* sw = new TRuvXPSpeedButton(tools);
    sw->setFixedSize(10, 40);
    sw->SetStyleButton(sbRectangle);
    sw->SetExternalFrame(false);
    sw->GrayStyle().SetGrayType(gtAverage);
    sw->SetColorFrameLeftTop(clBtnShadow);
    sw->SetColorFrameRightBottom(clBtnShadow);
    sw->BtnCustomize().SetGradientMode(fdLeftToRight);
    sw->SetGlyph(arrows.Image(state % 2));
    if (state >= 2) sw->ButtonState().PointerEnter();
    toolRow->addWidget(sw);
  }
  auto* menuButton = new TRuvXPSpeedButton(tools);
  menuButton->setText(QStringLiteral("Меню"));
  menuButton->setFixedSize(80, 28);
  // The menu is a child of the button, so the two share a lifetime.
  auto* menu = new QMenu(menuButton);
  menu->addAction(QStringLiteral("Первый"));
  menu->addAction(QStringLiteral("Второй"));
  menuButton->SetDropdownMenu(menu);
  toolRow->addWidget(menuButton);
  toolRow->addStretch();

  auto* panels = new QHBoxLayout;
  top->addLayout(panels);
  auto* simple = new TRuvGroupBox(QStringLiteral(" Рамка в одну линию "), &window);
  // Without 3D and with radius 0 this box shows the plain frame. The next box keeps the defaults
  // for comparison, and the third is disabled.
  simple->SetCtl3D(false);
  simple->SetRadius(0);
  // A height of 70 matches the 120 × 70 panels, so the row lines up.
  simple->setFixedHeight(70);
  panels->addWidget(simple);
  auto* rounded = new TRuvGroupBox(QStringLiteral(" Объёмная рамка "), &window);
  rounded->setFixedHeight(70);
  panels->addWidget(rounded);
  auto* disabled = new TRuvGroupBox(QStringLiteral(" Недоступна "), &window);
  disabled->setEnabled(false);
  disabled->setFixedHeight(70);
  panels->addWidget(disabled);
  for (TPanelBevel bevel : {bvRaised, bvLowered}) {
    auto* panel = new TRuvPanel(&window);
    panel->SetCaption(bevel == bvRaised ? QStringLiteral("Панель") : QStringLiteral("Вдавленная"));
    panel->SetBevelOuter(bevel);
    panel->setFixedSize(120, 70);
    panels->addWidget(panel);
  }

  // The four colour sets of the pack's menus, each on the same items.
  auto* presets = new TRuvGroupBox(QStringLiteral(" Наборы цветов меню "), &window);
  top->addWidget(presets);
  auto* presetRow = new QHBoxLayout(presets);
  for (TReadySetsOptions preset : {roSilver, roBlueLists, roGold, roClassic}) {
    // This menu is a local that is never shown and lives only for this pass; just its grabbed
    // picture stays in the window.
    TRuvPopupMenu sample;
    sample.SetReadySetsOptionsMenu(preset);
    // Only the gold set gets a 24-pixel title bar; the others set its width to 0.
    sample.MenuTitle().TitleBarWidth = preset == roGold ? 24 : 0;
    sample.MenuTitle().VerticalText = QStringLiteral("Quorvane");
    sample.setDefaultAction(sample.addAction(QStringLiteral("Показать")));
    sample.addSeparator();
    QAction* on = sample.addAction(QStringLiteral("Поверх окон"));
    on->setCheckable(true);
    on->setChecked(true);
    sample.addAction(QStringLiteral("Выход"))->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
    sample.addMenu(QStringLiteral("Сайт"))->addAction(QStringLiteral("Один"));
    // adjustSize fits the menu to its items before the grab, and the active action then highlights
    // the checked item in the picture.
    sample.adjustSize();
    sample.setActiveAction(on);
    auto* picture = new QLabel(presets);
    picture->setPixmap(sample.grab());
    presetRow->addWidget(picture);
  }
  presetRow->addStretch();

  // The tab strip: its three shapes on its four sides.
  auto* strips = new TRuvGroupBox(QStringLiteral(" Закладки "), &window);
  top->addWidget(strips);
  auto* stripGrid = new QGridLayout(strips);
  // Columns take the four sides and rows the three shapes, giving 12 strips.
  const TRuvTabsPosition sides[] = {etpTop, etpBottom, etpLeft, etpRight};
  const TRuvTabsStyle shapes[] = {etsRectangular, etsObliqueRectangular, etsTrapeze};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 4; ++col) {
      auto* tabs = new TRuvTabSet(strips);
      tabs->SetTabsPosition(sides[col]);
      tabs->SetTabsStyle(shapes[row]);
      // Top and bottom strips are 220 × 100, while left and right strips are 150 × 190, giving
      // side tabs room along their length.
      tabs->setFixedSize(sides[col] == etpTop || sides[col] == etpBottom ? 220 : 150, sides[col] == etpTop || sides[col] == etpBottom ? 100 : 190);
      // The literals are UTF-8 bytes, hence fromUtf8.
      for (const char* caption : {"Один", "Два", "Три"}) tabs->TabsList().Add(QString::fromUtf8(caption));
      // Index 1 is the middle of the three captions.
      tabs->SetTabIndex(1);
      stripGrid->addWidget(tabs, row, col);
    }

  window.show();
  // A menu open for the screenshot: the gallery's own argument asks for it.
  if (app.arguments().contains(QStringLiteral("--open-menu"))) {
    // The timer fires 300 ms after the window is shown, once the event loop runs. The window as
    // context drops the call if the window is gone first.
    QTimer::singleShot(300, &window, [file, mainMenu] {
      // Opens the menu at the bottom-left corner of its own item on the bar, mapped to screen
      // coordinates.
      file->popup(mainMenu->Bar()->mapToGlobal(mainMenu->Bar()->actionGeometry(file->menuAction()).bottomLeft()));
      // Index 1 is the checkable item that follows the first action, so the highlight falls on it.
      file->setActiveAction(file->actions().at(1));
    });
  }
  return app.exec();
}
