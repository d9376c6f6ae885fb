/*
 * Reads and writes chosen properties of a form's components through one INI section named after
 * the form. Execute picks ReadResources or WriteResources; each walks the component tree depth
 * first, filters components by class and name lists, asks the hooks, and passes every value
 * through EncodeValue or DecodeValue. Encoding escapes awkward characters, optionally scrambles
 * with CryptKey, and moves long or scrambled values into numbered side files beside the INI file;
 * decoding undoes these steps in reverse order. usedNumbers_ holds the side file numbers of the
 * running write and is reset at its start.
 */
#include "controls/ruv_textresini.h"

#include <QDir>
#include <QFileInfo>
#include <stdexcept>

#include "platform/ansi_text.h"
#include "platform/ini_file.h"
#include "platform/local_files.h"
#include "platform/services.h"

namespace {

const QString kFilePrefix = QStringLiteral("file::");
constexpr int kLongValue = 1024;

// A form's caption and hint are stored only with UseForForms.
QString WindowText(PersistComponent* form, const char* property) {
  // Empty when the form lacks the property; on read this is also the default for an absent key.
  return form->PropertyKind(QLatin1String(property)) ? form->GetProperty(QLatin1String(property)).toString()
                                                      : QString();
}

// The platform's text-to-Boolean rule: "True", "False" or a number.
bool ToBoolean(const QString& text) {
  // Examples: "TRUE" gives true, "0" false, "2.5" true; "yes" is no number and throws, which
  // ReadResources turns into a failed read.
  if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
  if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
  bool ok = false;
  const double number = text.toDouble(&ok);
  if (!ok) throw std::runtime_error("not a Boolean");
  return number != 0;
}

// Line breaks and blanks would end or bend the INI line; a character the file's code page
// cannot hold would come back as "?"; a "<" before a quote would read as an escape. Each is
// written as <"code">.
QString EscapeValue(const QString& value) {
  QString out;
  out.reserve(value.size());
  for (qsizetype i = 0; i < value.size(); ++i) {
    const QChar c = value[i];
    char32_t code = c.unicode();
    qsizetype width = 1;
    // A valid surrogate pair is taken as one code point and written as one escape of its full
    // value, consuming both units.
    if (c.isHighSurrogate() && i + 1 < value.size() && value[i + 1].isLowSurrogate()) {
      code = QChar::surrogateToUcs4(c, value[i + 1]);
      width = 2;
    }
    // Example: "a b" becomes a<"32">b, and a literal <" becomes <"60">", so text that already
    // looks like an escape reads back as itself.
    const bool escape = c == u'\r' || c == u'\n' || c == u' ' ||
                        (c == u'<' && i + 1 < value.size() && value[i + 1] == u'"') ||
                        c.isSurrogate() || !ansi::CanEncode(code);
    if (escape)
      out += QStringLiteral("<\"%1\">").arg(quint32(code));
    else
      out += c;
    // Steps over the low surrogate already consumed.
    i += width - 1;
  }
  return out;
}

// Whether <"code"> stands for a character: the four the writer always escapes, and any the
// code page cannot hold. Anything else stays as written, as files of earlier versions had it.
bool EscapedCode(quint32 code) {
  // Accepting only codes the writer can produce means an escape it never makes, such as <"65">,
  // reads back as its own text.
  if (code == 13 || code == 10 || code == 32 || code == 60) return true;
  return code > 127 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF) && !ansi::CanEncode(code);
}

QString UnescapeValue(const QString& text) {
  // Without any <" there is nothing to undo.
  if (!text.contains(QLatin1String("<\""))) return text;
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'<' && i + 1 < text.size() && text[i + 1] == u'"') {
      qsizetype end = i + 2;
      while (end < text.size() && end - i < 10 && text[end].isDigit()) ++end;
      if (end > i + 2 && end + 1 < text.size() && text[end] == u'"' && text[end + 1] == u'>') {
        const quint32 code = QStringView(text).mid(i + 2, end - i - 2).toUInt();
        if (EscapedCode(code)) {
          out += QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
          // Worked: in a<"32">b the '<' is at 1, digits end at 5, the closing "> sits at 5 and 6;
          // i becomes 6 and the loop's increment resumes at 'b', giving "a b".
          i = end + 1;
          continue;
        }
      }
    }
    // Anything that is not a complete accepted escape, a lone <" included, is copied as it stands.
    out += text[i];
  }
  return out;
}

}  // namespace

bool TRuvTextResIni::Execute() {
  // Without a form or a property list nothing happens and neither hook is called.
  if (!FormControl || ListPropertyControl.isEmpty()) return false;
  if (OnBeforeExecute) OnBeforeExecute(this);
  const bool result = ActionText == atRead ? ReadResources() : WriteResources();
  if (OnAfterExecute) OnAfterExecute(this, result);
  return result;
}

// ---- filters ----

bool TRuvTextResIni::CheckClassControl(const QStringList& classChain) const {
  // An empty class list admits every component; otherwise some class in the component's chain must
  // be listed.
  if (ListClassControl.isEmpty()) return true;
  for (const QString& name : classChain)
    if (ListClassControl.contains(name)) return true;
  return false;
}

bool TRuvTextResIni::NameListed(const QStringList& list, const PersistComponent* component) {
  // The component and each of its owners are tried in turn, so listing an owner's name covers the
  // components it owns, directly or further down.
  for (const PersistComponent* c = component; c; c = c->Owner()) {
    const QString name = c->Name();
    for (const QString& entry : list) {
      if (entry == name) return true;
      // "**" at the end: the rest may stand anywhere inside the name.
      if (entry.contains(QLatin1String("**")) && name.contains(entry.left(entry.size() - 2))) return true;
    }
  }
  return false;
}

bool TRuvTextResIni::CheckIncludeName(const PersistComponent* component) const {
  return ListIncludeName.isEmpty() || NameListed(ListIncludeName, component);
}

bool TRuvTextResIni::CheckSkipName(const PersistComponent* component) const {
  return !ListSkipName.isEmpty() && NameListed(ListSkipName, component);
}

bool TRuvTextResIni::Passes(const PersistComponent* component) const {
  // All three must hold, so the skip list wins over the include list.
  return CheckClassControl(component->ClassChain()) && !CheckSkipName(component) && CheckIncludeName(component);
}

// ---- keys and values ----

QString TRuvTextResIni::PropertyKey(const PersistComponent* component, const QString& property) {
  // An unnamed component is keyed by its index in its owner.
  auto nameOf = [](const PersistComponent* c) { return c->Name().isEmpty() ? QString::number(c->IndexInOwner()) : c->Name(); };
  const PersistComponent* owner = component->Owner();
  // Example: Button1 of class TButton owned by Form1 of class TForm1 gives
  // TForm1_Form1_TButton_Button1_Caption; a component with no owner gives a key starting "__".
  const QString ownerPart = owner ? owner->ClassName() + u'_' + nameOf(owner) : QStringLiteral("_");
  return ownerPart + u'_' + component->ClassName() + u'_' + nameOf(component) + u'_' + property;
}

qint32 TRuvTextResIni::MyGetHashCode(const QByteArray& text) {
  const qsizetype n = text.size();
  auto at = [&](qsizetype p) -> quint32 { return p < n ? quint8(text[p]) : 0; };  // text[n] is the terminator
  quint32 h = 0;
  if (n < 16) {
    // Positions start at 1, so the first byte never counts and the last step reads position n as
    // 0. Example: for "ab", h is 98 ('b'), then 98*37+0 = 3626.
    for (qsizetype p = 1; p <= n; ++p) h = h * 37 + at(p);
  } else {
    // Longer texts sample every step-th byte: for n = 16, step is 2 and positions 1, 3, ..., 15
    // are used, eight in all. Arithmetic wraps in 32 bits before the cast.
    const qsizetype step = n / 8;
    for (qsizetype r = n - 1, p = 1; r >= 0; r -= step, p += step) h = h * 39 + at(p);
  }
  return qint32(h);
}

QString TRuvTextResIni::SideFile(const QString& fn) const {
  // The side file lies in the INI file's folder, named by the number plus ".txt".
  return QFileInfo(FileName).absolutePath() + u'/' + fn + QStringLiteral(".txt");
}

QString TRuvTextResIni::ReadLongString(const QString& fn) const {
  const QString path = SideFile(fn);
  // A missing side file reads as an empty value.
  if (!QFileInfo(path).isFile()) return {};
  QString text = GetLocalFile(path);
  // Drops the CRLF that WriteLongString appends; escaped or scrambled values hold no line breaks
  // of their own, so nothing else is lost.
  return text.remove(QStringLiteral("\r\n"));
}

void TRuvTextResIni::WriteLongString(const QString& fn, const QString& s) const {
  if (fn.isEmpty()) return;
  SaveLocalFile(SideFile(fn), s + QStringLiteral("\r\n"));
}

QString TRuvTextResIni::CryptString(const QString& text, const QString& key) {
  if (key.isEmpty()) return text;
  // Three digits hold a character while its code plus the key's stays below 1000; a text
  // with any larger sum is written in six-digit groups behind a "~", so it reads back too.
  bool wide = false;
  // Example: with the default key "mild tower", "A" (65) plus 'm' (109) is 174, written "174"; the
  // ten-character key repeats along the text.
  for (qsizetype i = 0; i < text.size() && !wide; ++i)
    wide = text[i].unicode() + key[i % key.size()].unicode() > 999;
  // Two UTF-16 units sum to at most 131070, which six digits hold.
  QString out = wide ? QStringLiteral("~") : QString();
  for (qsizetype i = 0; i < text.size(); ++i)
    out += QString::number(text[i].unicode() + key[i % key.size()].unicode()).rightJustified(wide ? 6 : 3, u'0');
  return out;
}

QString TRuvTextResIni::DecryptString(const QString& text, const QString& key) {
  if (key.isEmpty()) return text;
  // A leading "~" marks six-digit groups.
  const bool wide = text.startsWith(u'~');
  const int group = wide ? 6 : 3;
  const QStringView digits = QStringView(text).mid(wide ? 1 : 0);
  QString out;
  // Each group minus its key character gives one character back, so "174" yields 174 - 109 = 65,
  // "A"; a trailing short group is ignored.
  for (qsizetype g = 0, i = 0; g + group <= digits.size(); g += group, ++i)
    out += QChar(char16_t(digits.mid(g, group).toInt() - key[i % key.size()].unicode()));
  return out;
}

QString TRuvTextResIni::EncodeValue(const QString& hashText, const QString& value) {
  QString result = EscapeValue(value);
  if (Crypt) result = CryptString(result, CryptKey);
  // Scrambled values always go to a side file; plain ones only beyond 1024 characters after
  // escaping.
  if (!Crypt && result.size() <= kLongValue) return result;
  // Different keys can hash alike; within one write each keeps its own side file.
  qint32 number = MyGetHashCode(ansi::Encode(hashText));
  while (usedNumbers_.contains(number)) ++number;
  // The number is reserved and its side file written at once, before the INI file itself is saved.
  usedNumbers_.insert(number);
  WriteLongString(QString::number(number), result);
  // The INI entry holds only the reference, such as file::3626; a negative hash gives file::-3626,
  // which DecodeValue still accepts.
  return kFilePrefix + QString::number(number);
}

QString TRuvTextResIni::DecodeValue(const QString& stored) const {
  QString text = stored;
  if (text.startsWith(kFilePrefix)) {
    // Only a number names a side file; anything else is no path to follow.
    bool ok = false;
    const QString number = text.mid(kFilePrefix.size());
    number.toInt(&ok);
    // Anything but a whole number after the prefix yields an empty value.
    text = ok ? ReadLongString(number) : QString();
  }
  // Reverse order of EncodeValue: side file, then unscrambling, then escapes.
  if (Crypt) text = DecryptString(text, CryptKey);
  return UnescapeValue(text);
}

// ---- reading ----

bool TRuvTextResIni::ReadResources() {
  // A missing file is reported through Boxes when it is set, and the read fails.
  if (!QFileInfo(FileName).isFile()) {
    if (Boxes) Boxes->ShowError(QStringLiteral("Файл не найден: ") + QDir::toNativeSeparators(FileName));
    return false;
  }
  try {
    const IniFile ini(FileName);
    const QString section = FormControl->Name();
    // Without the form's section nothing is applied and the read fails.
    if (!ini.SectionExists(section)) return false;
    if (UseForForms) {
      const QString window = FormControl->Name();
      // The form's own Caption and Hint use keys such as Form1_Caption, apart from the component
      // keys.
      for (const char* property : {"Caption", "Hint"}) {
        const QString key = window + u'_' + QLatin1String(property);
        const QString stored = ini.ReadString(section, key, WindowText(FormControl, property));
        FormControl->SetProperty(QLatin1String(property), DecodeValue(stored));
      }
    }
    ReadComponents(ini, section, FormControl);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void TRuvTextResIni::ReadComponents(const IniFile& ini, const QString& section, PersistComponent* owner) {
  for (PersistComponent* x : owner->Components()) {
    // A component that fails the filters or is vetoed is skipped together with every component it
    // owns.
    if (!Passes(x)) continue;
    bool can = true;
    if (OnBeforeRead) OnBeforeRead(x->Name(), can);
    if (!can) continue;
    for (const QString& property : ListPropertyControl) {
      bool canProp = true;
      if (OnBeforeReadProp) OnBeforeReadProp(x->Name(), property, canProp);
      if (!canProp) continue;
      const std::optional<PropKind> kind = x->PropertyKind(property);
      // Absent and object-typed properties are not read.
      if (!kind || *kind == PropKind::ObjectTyped) continue;
      QString text = DecodeValue(ini.ReadString(section, PropertyKey(x, property)));
      QVariant value;
      switch (*kind) {
        case PropKind::Integer: {
          bool ok = false;
          // An empty value reads as 0 for numbers and false for Booleans; unparsable text throws
          // and ends the whole read.
          value = (text.isEmpty() ? QStringLiteral("0") : text).toLongLong(&ok);
          if (!ok) throw std::runtime_error("not a whole number");
          break;
        }
        case PropKind::Boolean:
          value = ToBoolean(text.isEmpty() ? QStringLiteral("0") : text);
          break;
        case PropKind::Float: {
          bool ok = false;
          // The system locale is used here as in the writer, so the file reads back under the same
          // locale settings.
          value = QLocale::system().toDouble(text.isEmpty() ? QStringLiteral("0") : text, &ok);
          if (!ok) throw std::runtime_error("not a number");
          break;
        }
        case PropKind::String:
          value = text;
          break;
        default:
          continue;  // read, not applied
      }
      UseReadValue(x, property, value);
    }
    if (!x->Components().empty()) ReadComponents(ini, section, x);
  }
}

void TRuvTextResIni::UseReadValue(PersistComponent* component, const QString& property, const QVariant& value) {
  bool use = true;
  // The hook may veto each value; otherwise it goes straight to the component.
  if (OnUseReadVal) OnUseReadVal(component, property, value, use);
  if (use) component->SetProperty(property, value);
}

// ---- writing ----

bool TRuvTextResIni::WriteResources() {
  // Side file numbers restart with each write.
  usedNumbers_.clear();
  bool result = true;
  QString failure;
  std::optional<IniFile> ini;
  try {
    // Opening may throw too; the INI file is saved below only if it was opened.
    ini.emplace(FileName);
    const QString section = FormControl->Name();
    if (UseForForms) {
      const QString window = FormControl->Name();
      for (const char* property : {"Caption", "Hint"}) {
        const QString key = window + u'_' + QLatin1String(property);
        ini->WriteString(section, key, EncodeValue(section + key, WindowText(FormControl, property)));
      }
    }
    WriteComponents(*ini, section, FormControl);
  } catch (const LocalFileError& error) {
    result = false;
    // Only a LocalFileError carries a message for the user; other failures just return false.
    failure = error.Message();
  } catch (const std::exception&) {
    result = false;
  }
  // What was written before a failure stays in the file.
  try {
    if (ini) ini->Save();
  } catch (const LocalFileError& error) {
    result = false;
    // The first message is the one shown.
    if (failure.isEmpty()) failure = error.Message();
  } catch (const std::exception&) {
    result = false;
  }
  // A file that could not be written keeps its old content; the user hears of it.
  if (!failure.isEmpty() && Boxes) Boxes->ShowError(failure);
  return result;
}

void TRuvTextResIni::WriteComponents(IniFile& ini, const QString& section, PersistComponent* owner) {
  // Same order and filters as ReadComponents, so each value is written under the key it is read
  // from.
  for (PersistComponent* x : owner->Components()) {
    if (!Passes(x)) continue;
    bool can = true;
    if (OnBeforeWrite) OnBeforeWrite(x->Name(), can);
    if (!can) continue;
    for (const QString& property : ListPropertyControl) {
      bool canProp = true;
      if (OnBeforeWriteProp) OnBeforeWriteProp(x->Name(), property, canProp);
      if (!canProp) continue;
      const std::optional<PropKind> kind = x->PropertyKind(property);
      if (!kind) continue;
      const QVariant value = x->GetProperty(property);
      QString text;
      switch (*kind) {
        case PropKind::Integer: text = QString::number(value.toLongLong()); break;
        // True or False, which ToBoolean reads back.
        case PropKind::Boolean: text = value.toBool() ? QStringLiteral("True") : QStringLiteral("False"); break;
        // The shortest form that reads back as the same number.
        case PropKind::Float: text = QLocale::system().toString(value.toDouble(), 'g', QLocale::FloatingPointShortest); break;
        case PropKind::String: text = value.toString(); break;
        // Other kinds, object-typed ones included, are written as an empty value.
        default: break;
      }
      const QString key = PropertyKey(x, property);
      // Section and key are hashed together, so the side file number depends on both.
      ini.WriteString(section, key, EncodeValue(section + key, text));
    }
    if (!x->Components().empty()) WriteComponents(ini, section, x);
  }
}
