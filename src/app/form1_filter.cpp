// Typing filter words: the feed is read again half a second to a second after the last key.

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>

#include "app/form1.h"
#include "platform/app_timer.h"
#include "platform/widget_hooks.h"

void TForm1::EditFilterKeyUp(int, Qt::KeyboardModifiers Shift) {
  // Keys of the numeric keypad type like any others.
  if ((Shift & ~Qt::KeypadModifier) != Qt::NoModifier) return;
  const QString text = EditFilter->text();
  ChBFiltered->setEnabled(!text.isEmpty());
  FilterKeyPending = true;
  // A key that changed nothing stops a waiting reload.
  Timer2->SetEnabled(text != LastFilterText);
  LastFilterText = text;
  FilterChanged = true;
}

void TForm1::EditFilterExit() {
  EditFilter->deselect();
  EditFilter->setCursorPosition(0);
}

void TForm1::ChBFilteredClick() {
  FilterKeyPending = false;
  FilterChanged = true;
  Timer2Timer(ChBFiltered);
}

void TForm1::ChBFilteredMouseEnter() {
  if (!ChBFiltered->isEnabled()) return;
  const QString hint = ChBFiltered->isChecked() ? QStringLiteral("Отключить фильтр") : QStringLiteral("Включить фильтр");
  SetHint(ChBFiltered, hint);
}

void TForm1::Timer2Timer(QObject* Sender) {
  if (destroying_) return;
  if (FilterKeyPending) {
    FilterKeyPending = false;
    return;
  }
  Timer2->SetEnabled(false);
  if (!N3->actions().isEmpty() && (ChBFiltered->isChecked() || Sender == ChBFiltered)) CategoryClick(Timer2);
}

void TForm1::LabelChBFilteredClick() {
  ChBFiltered->setChecked(!ChBFiltered->isChecked());
  ChBFilteredClick();
}
