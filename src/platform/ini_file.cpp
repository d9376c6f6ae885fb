#include "platform/ini_file.h"

#include <QFileInfo>

#include "platform/local_files.h"

namespace {
bool SameName(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QString Unquoted(QStringView value) {
  value = value.trimmed();
  if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
    value = value.mid(1, value.size() - 2);
  return value.toString();
}

// The reader trims a value and strips one pair of enclosing quotes; a value that would lose
// either goes inside one more pair of quotes, so every value reads back as written.
QString Protected(const QString& value) {
  if (value.isEmpty()) return value;
  const bool quoted = value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front();
  const bool padded = value.front().isSpace() || value.back().isSpace();
  return quoted || padded ? u'"' + value + u'"' : value;
}
}  // namespace

IniFile::IniFile(const QString& fileName) : fileName_(fileName) {
  existed_ = QFileInfo(fileName).isFile();
  if (!existed_) return;
  const QString text = GetLocalFile(fileName);  // every line ends in CR LF
  const QStringList lines = text.split(QStringLiteral("\r\n"));
  lines_.reserve(lines.size());
  for (qsizetype i = 0; i + 1 < lines.size(); ++i) lines_.push_back(Parse(lines[i]));
}

IniFile::Line IniFile::Parse(const QString& text) {
  Line line;
  line.text = text;
  const QStringView t = QStringView(text).trimmed();
  if (t.startsWith(u'[')) {
    const qsizetype close = t.indexOf(u']');
    line.isSection = true;
    line.name = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed().toString();
  } else if (!t.startsWith(u';')) {
    const qsizetype eq = t.indexOf(u'=');
    if (eq > 0) {
      line.isKey = true;
      line.name = t.left(eq).trimmed().toString();
    }
  }
  return line;
}

IniFile::Range IniFile::Find(QStringView section) const {
  for (qsizetype i = 0; i < qsizetype(lines_.size()); ++i) {
    if (!lines_[i].isSection || !SameName(lines_[i].name, section)) continue;
    qsizetype end = i + 1;
    while (end < qsizetype(lines_.size()) && !lines_[end].isSection) ++end;
    return {i, end};
  }
  return {};
}

qsizetype IniFile::FindKey(const Range& range, QStringView key) const {
  for (qsizetype i = range.header + 1; i < range.end; ++i)
    if (lines_[i].isKey && SameName(lines_[i].name, key)) return i;
  return -1;
}

bool IniFile::SectionExists(QStringView section) const { return Find(section).header >= 0; }

QStringList IniFile::Sections() const {
  QStringList out;
  for (const Line& line : lines_)
    if (line.isSection) out << line.name;
  return out;
}

QStringList IniFile::Keys(QStringView section) const {
  QStringList out;
  const Range range = Find(section);
  for (qsizetype i = range.header + 1; range.header >= 0 && i < range.end; ++i)
    if (lines_[i].isKey) out << lines_[i].name;
  return out;
}

QString IniFile::ReadString(QStringView section, QStringView key, const QString& defaultValue) const {
  const Range range = Find(section);
  if (range.header < 0) return defaultValue;
  const qsizetype at = FindKey(range, key);
  if (at < 0) return defaultValue;
  const QString& text = lines_[at].text;
  return Unquoted(QStringView(text).mid(text.indexOf(u'=') + 1));
}

void IniFile::WriteString(const QString& section, const QString& key, const QString& value) {
  // A line break inside a value would split it into lines of its own.
  QString clean = value;
  clean.replace(u'\r', u' ').replace(u'\n', u' ');
  clean = Protected(clean);
  Line line{key + u'=' + clean, false, key, true};
  Range range = Find(section);
  if (range.header < 0) {
    lines_.push_back(Line{u'[' + section + u']', true, section, false});
    lines_.push_back(std::move(line));
    return;
  }
  const qsizetype at = FindKey(range, key);
  if (at >= 0) {
    line.name = lines_[at].name;
    line.text = lines_[at].name + u'=' + clean;
    lines_[at] = std::move(line);
    return;
  }
  // After the section's last non-blank line, so blank separators stay below it.
  qsizetype insert = range.end;
  while (insert - 1 > range.header && lines_[insert - 1].text.trimmed().isEmpty()) --insert;
  lines_.insert(lines_.begin() + insert, std::move(line));
}

void IniFile::EraseSection(QStringView section) {
  for (Range range = Find(section); range.header >= 0; range = Find(section)) {
    lines_.erase(lines_.begin() + range.header, lines_.begin() + range.end);
  }
}

QString IniFile::Text() const {
  QString out;
  for (const Line& line : lines_) {
    out += line.text;
    out += u"\r\n";
  }
  return out;
}

void IniFile::Save() {
  SaveLocalFile(fileName_, Text());
  existed_ = QFileInfo(fileName_).isFile();
}
