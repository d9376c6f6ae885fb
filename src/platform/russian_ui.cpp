/*
 * Russian for Qt's texts comes through a translator owned by the application. A box's standard
 * buttons are named directly, which holds whether or not the translation is installed.
 */
#include "platform/russian_ui.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>

bool InstallRussianQtTexts() {
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (!translator->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  return true;
}

void NameButtonsInRussian(QMessageBox& box) {
  const std::pair<QMessageBox::StandardButton, const char*> names[] = {
      {QMessageBox::Yes, "Да"}, {QMessageBox::No, "Нет"}, {QMessageBox::Ok, "ОК"}, {QMessageBox::Cancel, "Отмена"}};
  // Buttons the box lacks give null and are skipped, so call this after the box's buttons are
  // added.
  for (const auto& [which, text] : names)
    if (QAbstractButton* button = box.button(which)) button->setText(QString::fromUtf8(text));
}
