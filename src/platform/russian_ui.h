#pragma once
// The program speaks Russian: Qt's own texts (dialog buttons, edit menus) come from Qt's
// Russian translation where it is installed, and the buttons of the program's boxes are
// named in Russian whatever is installed.

class QMessageBox;

// Loads Qt's Russian translation into the application; false when it is not installed.
bool InstallRussianQtTexts();

// "Да", "Нет", "ОК", "Отмена" on the standard buttons a box has.
void NameButtonsInRussian(QMessageBox& box);
