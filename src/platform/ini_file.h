#pragma once
// INI files as the Windows private-profile routines kept them: "[section]" lines and
// "key=value" lines, sections and keys found without regard to case, values trimmed,
// new keys appended at the end of their section and new sections at the end of the file,
// a key rewritten in place. Text is Windows-1251; the file is written whole and crash-safe.
// Sections and keys are indexed, so reading and writing a file of any size is linear.

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

// A section or key name looked up without regard to letter case, as a view of a name kept
// elsewhere, so no lookup makes a copy.
struct IniName {
  QStringView name;
  friend bool operator==(IniName a, IniName b) { return a.name.compare(b.name, Qt::CaseInsensitive) == 0; }
};
size_t qHash(IniName key, size_t seed = 0) noexcept;

// A value as the file's reader gives it: trimmed, one pair of enclosing quotes stripped.
QString IniValue(QStringView written);

class IniFile {
 public:
  // Reads the file when it exists; a read error on an existing file raises LocalFileError.
  explicit IniFile(const QString& fileName);

  const QString& FileName() const { return fileName_; }
  bool Exists() const { return existed_; }

  bool SectionExists(QStringView section) const;
  // Section names in file order, as written.
  QStringList Sections() const;
  // Keys of a section in file order, as written.
  QStringList Keys(QStringView section) const;
  QString ReadString(QStringView section, QStringView key, const QString& defaultValue = {}) const;

  void WriteString(const QString& section, const QString& key, const QString& value);
  void EraseSection(QStringView section);

  // Writes the file (creating it and its folder); raises LocalFileError on failure.
  void Save();
  // The file's text as Save would write it.
  QString Text() const;

 private:
  struct Line {
    QString text;
    QString name;  // the key of a key line
    bool isKey = false;
  };
  // A "[name]" header with the lines below it; the lines before the first header form a
  // section without a header.
  struct Section {
    QString header;  // the header line as written
    QString name;
    bool hasHeader = false;
    bool erased = false;
    std::vector<Line> body;
    QHash<IniName, qsizetype> keys;  // key (a view of the line's name) -> first line with it
  };
  // The first section of that name, or nullptr.
  const Section* Find(QStringView section) const;
  Section* Find(QStringView section);
  static Line ParseLine(const QString& text);
  static void Index(Section& section);

  QString fileName_;
  bool existed_ = false;
  std::vector<Section> sections_;
  // Name (a view of the first such section's name) -> live sections of that name, in file order.
  QHash<IniName, std::vector<qsizetype>> byName_;
};
