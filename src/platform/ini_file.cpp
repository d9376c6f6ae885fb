/*
 * Holds an INI file in memory as a list of sections, each keeping its lines as written. Saving
 * gives back comments, blank lines and unrecognised lines unchanged, apart from the keys written.
 * The constructor splits the text into a headerless first section plus one section per header
 * line. It then indexes, in each section, the first line of every key. byName_ maps a name to
 * every section carrying it, while Find always uses the first. Writes rewrite a line in place or
 * insert one. EraseSection marks sections instead of removing them, so positions held in byName_
 * stay valid.
 */
#include "platform/ini_file.h"

#include <QFileInfo>
#include <optional>

#include "platform/local_files.h"

// Only a matching pair is stripped: 'a' gives a, but 'a" keeps both marks. A value of one
// character is never stripped.
QString IniValue(QStringView value) {
  value = value.trimmed();
  if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
    value = value.mid(1, value.size() - 2);
  return value.toString();
}

namespace {

// The reader trims a value and strips one pair of enclosing quotes; a value that would lose
// either goes inside one more pair of quotes, so every value reads back as written.
QString Protected(const QString& value) {
  if (value.isEmpty()) return value;
  const bool quoted = value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front();
  const bool padded = value.front().isSpace() || value.back().isSpace();
  // A value such as " x", with a leading space, is written inside quotes and reads back with its
  // space. So is one already enclosed in quotes, which would otherwise lose them.
  return quoted || padded ? u'"' + value + u'"' : value;
}

// "[name]" as a header line gives; nothing for any other line.
std::optional<QString> HeaderName(const QString& text) {
  const QStringView t = QStringView(text).trimmed();
  if (!t.startsWith(u'[')) return std::nullopt;
  const qsizetype close = t.indexOf(u']');
  // A header with no closing bracket takes the rest of the line as its name, so "[abc" names
  // section abc; text after a closing bracket is dropped.
  return (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed().toString();
}

}  // namespace

size_t qHash(IniName key, size_t seed) noexcept {
  size_t h = seed;
  for (const QChar c : key.name) {
    const char16_t u = c.unicode();
    // ASCII letters are lowered by adding 32 and other characters are case-folded. Names that
    // compare equal without regard to case therefore hash alike.
    h = h * 31 + (u < 0x80 ? (u >= 'A' && u <= 'Z' ? u + 32 : u) : c.toCaseFolded().unicode());
  }
  return h;
}

IniFile::IniFile(const QString& fileName) : fileName_(fileName) {
  sections_.push_back(Section{});  // the lines before the first header
  existed_ = QFileInfo(fileName).isFile();
  if (!existed_) return;
  const QString text = GetLocalFile(fileName);  // every line ends in CR LF
  const QStringList lines = text.split(QStringLiteral("\r\n"));
  // The piece after the last CR LF is not read; in a file ending in CR LF it is the empty
  // remainder.
  for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
    if (std::optional<QString> name = HeaderName(lines[i])) {
      Section section;
      section.header = lines[i];
      section.name = *name;
      section.hasHeader = true;
      sections_.push_back(std::move(section));
      // Each header, even a repeated one, gets a section of its own, and byName_ lists all of them
      // in file order.
      byName_[IniName{sections_.back().name}].push_back(qsizetype(sections_.size() - 1));
    } else {
      sections_.back().body.push_back(ParseLine(lines[i]));
    }
  }
  // Keys are indexed only once every line is in place, so the stored positions are final.
  for (Section& section : sections_) Index(section);
}

IniFile::Line IniFile::ParseLine(const QString& text) {
  Line line;
  line.text = text;
  const QStringView t = QStringView(text).trimmed();
  // A line starting with ; is a comment. A line with no = or with = first has no key name and is
  // kept as text only.
  if (!t.startsWith(u';')) {
    const qsizetype eq = t.indexOf(u'=');
    if (eq > 0) {
      line.isKey = true;
      line.name = t.left(eq).trimmed().toString();
    }
  }
  return line;
}

void IniFile::Index(Section& section) {
  // The first line of a key is the one that counts.
  for (qsizetype i = 0; i < qsizetype(section.body.size()); ++i)
    if (section.body[size_t(i)].isKey) {
      const IniName name{section.body[size_t(i)].name};
      if (!section.keys.contains(name)) section.keys.insert(name, i);
    }
}

const IniFile::Section* IniFile::Find(QStringView section) const {
  const auto it = byName_.constFind(IniName{section});
  if (it == byName_.cend() || it->empty()) return nullptr;
  return &sections_[size_t(it->front())];
}

IniFile::Section* IniFile::Find(QStringView section) {
  return const_cast<Section*>(static_cast<const IniFile*>(this)->Find(section));
}

bool IniFile::SectionExists(QStringView section) const { return Find(section) != nullptr; }

QStringList IniFile::Sections() const {
  QStringList out;
  for (const Section& section : sections_)
    if (section.hasHeader && !section.erased) out << section.name;
  return out;
}

QStringList IniFile::Keys(QStringView section) const {
  QStringList out;
  if (const Section* found = Find(section))
    for (const Line& line : found->body)
      if (line.isKey) out << line.name;
  return out;
}

QString IniFile::ReadString(QStringView section, QStringView key, const QString& defaultValue) const {
  const Section* found = Find(section);
  if (!found) return defaultValue;
  const auto at = found->keys.constFind(IniName{key});
  if (at == found->keys.cend()) return defaultValue;
  const QString& text = found->body[size_t(*at)].text;
  // The value is everything after the first =, so a=b=c reads as b=c.
  return IniValue(QStringView(text).mid(text.indexOf(u'=') + 1));
}

void IniFile::WriteString(const QString& section, const QString& key, const QString& value) {
  // A line break inside a value would split it into lines of its own.
  QString clean = value;
  clean.replace(u'\r', u' ').replace(u'\n', u' ');
  clean = Protected(clean);
  Section* found = Find(section);
  if (!found) {
    Section added;
    // A new section goes at the end of the file, with a header built from the name as given.
    added.header = u'[' + section + u']';
    added.name = section;
    added.hasHeader = true;
    sections_.push_back(std::move(added));
    found = &sections_.back();
    byName_[IniName{found->name}].push_back(qsizetype(sections_.size() - 1));
  }
  const auto at = found->keys.constFind(IniName{key});
  if (at != found->keys.cend()) {
    Line& line = found->body[size_t(*at)];
    // The key keeps its name as first written: writing Name over an existing name line leaves
    // name= in the file.
    line.text = line.name + u'=' + clean;
    return;
  }
  // After the section's last non-blank line, so blank separators stay below it.
  qsizetype insert = qsizetype(found->body.size());
  while (insert > 0 && found->body[size_t(insert - 1)].text.trimmed().isEmpty()) --insert;
  // Only blank lines move down, and they hold no key.
  found->body.insert(found->body.begin() + insert, Line{key + u'=' + clean, key, true});
  found->keys.insert(IniName{found->body[size_t(insert)].name}, insert);
}

void IniFile::EraseSection(QStringView section) {
  const auto it = byName_.find(IniName{section});
  if (it == byName_.end()) return;
  for (qsizetype index : *it) {
    // Erased sections stay in sections_ so the other positions in byName_ hold; Text skips them
    // and Sections leaves them out.
    sections_[size_t(index)].erased = true;
    sections_[size_t(index)].body.clear();
    sections_[size_t(index)].keys.clear();
  }
  byName_.erase(it);
}

QString IniFile::Text() const {
  QString out;
  for (const Section& section : sections_) {
    if (section.erased) continue;
    if (section.hasHeader) {
      out += section.header;
      out += u"\r\n";
    }
    for (const Line& line : section.body) {
      out += line.text;
      out += u"\r\n";
    }
  }
  return out;
}

void IniFile::Save() {
  SaveLocalFile(fileName_, Text());
  // Exists turns true once a save has created the file.
  existed_ = QFileInfo(fileName_).isFile();
}
