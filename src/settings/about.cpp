/*
 * Fills the about window. BuildVersionTable gives fixed version values, ReadMemoryStatus reads
 * total and available memory from /proc/meminfo, and AboutLines turns both into the list's lines.
 * TFormAbout lays out a borderless list and a close button in a fixed-size dialog, centres it on
 * the primary screen and fills the list once, from its constructor.
 */
#include "settings/about.h"

#include "platform/text.h"

#include <QFile>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QVBoxLayout>

#ifndef QUORVANE_VERSION
// A build that defines no version shows 0.0.0 as both product and file version.
#define QUORVANE_VERSION "0.0.0"
#endif

namespace {
// Keys in the order they are listed, with their labels.
const std::pair<const char*, const char*> kVersionKeys[] = {
    {"ProductName", "Название продукта"},   {"ProductVersion", "Версия продукта"},
    {"CompanyName", "Компания"},            {"OriginalFileName", "Имя файла"},
    {"FileDescription", "Описание файла"},  {"FileVersion", "Версия файла"},
    {"InternalName", "Внутреннее имя"},     {"LegalCopyright", "Авторские права"},
    {"LegalTradeMarks", "Торговая марка"},  {"Comments", "Комментарий"},
};
}  // namespace

// Keys left out here, such as CompanyName or Comments, get no line in AboutLines.
VersionTable BuildVersionTable() {
  return {{"ProductName", "Quorvane"},
          {"ProductVersion", QUORVANE_VERSION},
          {"OriginalFileName", "quorvane"},
          {"FileDescription", "Монитор RSS лент"},
          {"FileVersion", QUORVANE_VERSION},
          {"InternalName", "quorvane"}};
}

// Without a readable /proc/meminfo, both values stay 0. Example: MemTotal 8000000 and MemAvailable
// 2000000 give 8192000000 bytes and 75 %.
MemoryStatus ReadMemoryStatus() {
  MemoryStatus status;
  QFile meminfo(QStringLiteral("/proc/meminfo"));
  if (!meminfo.open(QIODevice::ReadOnly)) return status;
  quint64 availableKb = 0, totalKb = 0;
  // Takes the key and first number of each line. The kB unit after it is not matched, so values
  // are read as kilobytes.
  static const QRegularExpression line(QStringLiteral("^(\\w+):\\s+(\\d+)"));
  for (const QByteArray& raw : meminfo.readAll().split('\n')) {
    const auto m = line.match(QString::fromLatin1(raw));
    if (!m.hasMatch()) continue;
    if (m.captured(1) == u"MemTotal") totalKb = m.captured(2).toULongLong();
    if (m.captured(1) == u"MemAvailable") availableKb = m.captured(2).toULongLong();
  }
  status.totalBytes = totalKb * 1024;  // 64 bits: machines hold more than 4 GiB
  // Available memory is clamped to the total so the subtraction cannot wrap; a zero total leaves 0
  // %.
  if (totalKb > 0) status.loadPercent = int((totalKb - std::min(availableKb, totalKb)) * 100 / totalKb);
  return status;
}

// Lines follow kVersionKeys' order, whatever order the table has. A key present twice in the table
// gives two lines. A value that TrimControlChars leaves empty is dropped, but a kept value is
// shown untrimmed.
QStringList AboutLines(const VersionTable& version, const MemoryStatus& memory, const QLocale& locale) {
  QStringList lines;
  for (const auto& [key, label] : kVersionKeys) {
    for (const auto& [k, value] : version) {
      if (k == QLatin1String(key) && !TrimControlChars(value).isEmpty())
        lines << QString::fromUtf8(label) + QStringLiteral(": ") + value;
    }
  }
  lines << QString();
  // Divided back to KB and grouped by the given locale's digit separators.
  lines << QStringLiteral("Физической памяти: ") + locale.toString(qulonglong(memory.totalBytes / 1024)) +
               QStringLiteral(" KB");
  lines << QStringLiteral("Используется памяти: %1 %").arg(memory.loadPercent);
  return lines;
}

TFormAbout::TFormAbout(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("FormAbout"));
  setWindowTitle(QStringLiteral(" О программе"));
  setFont(QFont(QStringLiteral("Tahoma"), 8));
  // The dialog deletes itself on close, so a pointer to it is not valid after closing.
  setAttribute(Qt::WA_DeleteOnClose);
  ListBox1 = new QListWidget(this);
  ListBox1->setObjectName(QStringLiteral("ListBox1"));
  ListBox1->setFrameShape(QFrame::NoFrame);
  ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  Button1 = new QPushButton(QStringLiteral("Закрыть"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setFixedSize(75, 25);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  auto* panel = new QHBoxLayout;
  panel->setContentsMargins(0, 8, 5, 8);
  panel->addStretch(1);
  panel->addWidget(Button1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(ListBox1, 1);
  layout->addLayout(panel);
  // A dialog border: the size is the window's own, and it sits in the middle of the desktop,
  // wherever the main window is.
  setFixedSize(245, 236);
  // Centred on the primary screen's free area; with no screen it stays where Qt placed it.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) move(screen->availableGeometry().center() - rect().center());
  // The list is filled after the layout exists, so ListBox1 is ready.
  FormCreate();
}

void TFormAbout::FormCreate() {
  ListBox1->clear();
  ListBox1->addItems(AboutLines(BuildVersionTable(), ReadMemoryStatus(), QLocale::system()));
}

void TFormAbout::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Focus is set after the base show, so the close button holds the keyboard when the window
  // opens.
  Button1->setFocus();
}
