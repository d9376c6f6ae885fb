#pragma once
// INI files as the Windows private-profile routines kept them: "[section]" lines and
// "key=value" lines, sections and keys found without regard to case, values trimmed,
// new keys appended at the end of their section and new sections at the end of the file,
// a key rewritten in place. Text is Windows-1251; the file is written whole and crash-safe.

#include <QString>
#include <QStringList>
#include <vector>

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
    bool isSection = false;
    QString name;  // section name, or key for a key line
    bool isKey = false;
  };
  // [first, end) line range of a section's body; first is the header line.
  struct Range {
    qsizetype header = -1;
    qsizetype end = -1;
  };
  Range Find(QStringView section) const;
  qsizetype FindKey(const Range& range, QStringView key) const;
  static Line Parse(const QString& text);

  QString fileName_;
  bool existed_ = false;
  std::vector<Line> lines_;
};
