#pragma once
// The about window: the program's version data and two lines about the machine's memory.

#include <QDialog>
#include <QLocale>
#include <QStringList>
#include <utility>
#include <vector>

class QListWidget;
class QPushButton;

// Version keys with their values, as the build defines them.
using VersionTable = std::vector<std::pair<QString, QString>>;
VersionTable BuildVersionTable();

struct MemoryStatus {
  quint64 totalBytes = 0;
  int loadPercent = 0;  // the used share of physical memory
};
MemoryStatus ReadMemoryStatus();

// The window's lines: the labelled version values present, an empty line, the memory lines.
QStringList AboutLines(const VersionTable& version, const MemoryStatus& memory, const QLocale& locale);

class TFormAbout : public QDialog {
 public:
  explicit TFormAbout(QWidget* parent = nullptr);

  QListWidget* ListBox1;
  QPushButton* Button1;

  void FormCreate();
  void Button1Click() { close(); }

 protected:
  void showEvent(QShowEvent* event) override;
};
