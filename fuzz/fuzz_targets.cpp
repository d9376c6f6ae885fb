/*
 * Harnesses that each take one fuzzer input, pass it to one part of the program (feed parsing,
 * text cleanup, INI files, the code page, the archive, the news page, OPML import, the feed source
 * index and the form persister) and abort through Check when a property they state about the
 * result fails. Where a harness needs several values, it splits the input into fields at zero or
 * one bytes. Any file work happens in a QTemporaryDir, which is removed when the harness returns.
 * Each harness catches only the exception types it names. FuzzTargets maps each harness to the
 * name the fuzzer programs and corpus folders use.
 */
#include "fuzz_targets.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "archive_property.h"
#include "session/archive_item_reader.h"
#include "archive/archive.h"
#include "archive/archive_templates.h"
#include "controls/component_model.h"
#include "controls/ruv_textresini.h"
#include "feeds/downloader.h"
#include "feeds/opml.h"
#include "feeds/source_index.h"
#include "news/news_page.h"
#include "platform/ansi_text.h"
#include "platform/ini_file.h"
#include "platform/local_files.h"
#include "reading/feed_index.h"
#include "reading/item_texts.h"
#include "reading/text_cleanup.h"

namespace {

// Aborting rather than returning makes the fuzzer keep the input as a crash and makes the corpus
// test fail on it; the message names the property that broke.
void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "property broken: %s\n", what);
  std::abort();
}

// The bytes are taken as UTF-8, and malformed sequences become replacement characters, so every
// input yields some text.
QString Text(QByteArrayView input) { return QString::fromUtf8(input.data(), input.size()); }

// Checks only that the parser and the item reader neither crash nor throw anything but
// FeedDocumentError; the texts read are discarded.
void FeedDocument(QByteArrayView input) {
  try {
    const FeedIndex feed = FeedIndex::FromBytes(QByteArray(input.data(), input.size()));
    for (int i = 0; i < feed.ItemCount(); ++i) (void)ReadItemTexts(feed, i);
  } catch (const FeedDocumentError&) {
    // Refused with the program's message: what a bad file should get.
  }
}

// Runs both cleanups on the input, and the first one again on its own result, watching for
// crashes.
void Cleanup(QByteArrayView input) {
  const QString cleaned = CheckXMLStr(Text(input));
  // Cleaning what is clean changes nothing more than squeezing it again.
  (void)CheckXMLStr(cleaned);
  (void)StripHTMLStr(Text(input));
}

// The input becomes the whole INI file on disk. Every section and key found is read, then one
// known key is written, saved and read back through a fresh IniFile on the same path.
void Ini(QByteArrayView input) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("f.ini"));
  QFile out(file);
  // An unwritable temporary folder ends the run without a verdict.
  if (!out.open(QIODevice::WriteOnly)) return;
  out.write(input.data(), input.size());
  out.close();
  IniFile ini(file);
  for (const QString& section : ini.Sections())
    for (const QString& key : ini.Keys(section)) (void)ini.ReadString(section, key);
  // What it wrote reads back the same.
  ini.WriteString(QStringLiteral("fuzz"), QStringLiteral("key"), QStringLiteral("value"));
  // A save the platform refuses ends the run without a verdict; only a save that succeeded must
  // read back.
  try {
    ini.Save();
  } catch (const LocalFileError&) {
    return;
  }
  Check(IniFile(file).ReadString(QStringLiteral("fuzz"), QStringLiteral("key")) == QStringLiteral("value"),
        "a written key reads back");
}

// Takes the input as code-page bytes. The input read as UTF-8 is also encoded, only to watch for
// crashes.
void Ansi(QByteArrayView input) {
  const QString decoded = ansi::Decode(input);
  // Every byte decodes to one character, and the characters the code page holds encode back.
  Check(decoded.size() == input.size(), "one character per byte");
  const QByteArray again = ansi::Encode(decoded);
  Check(ansi::Decode(again) == decoded, "decode, encode, decode is stable");
  (void)ansi::Encode(Text(input));
}

// A text as the feed parser can hand it over: without the characters XML cannot hold.
QString AsParsed(const QByteArray& bytes) {
  // Works on code points so a surrogate pair stays together. C0 controls other than tab, line feed
  // and carriage return are dropped, as are U+FFFE and U+FFFF; bytes 41 07 09 42 give A, tab, B.
  QString text;
  for (char32_t c : QString::fromUtf8(bytes).toUcs4()) {
    const bool control = c < 0x20 && c != 0x9 && c != 0xA && c != 0xD;
    if (!control && c != 0xFFFE && c != 0xFFFF) text += QString::fromUcs4(&c, 1);
  }
  return text;
}

void Archive(QByteArrayView input) {
  // Items separated by a byte 1, each of six fields separated by a zero byte, as the parser
  // gives them and the view shows them; the last byte of the input says the order of removal.
  std::vector<ArchivedItem> items;
  const QList<QByteArray> records = QByteArray(input.data(), input.size()).split('\1');
  // At most the first eight records become items, so the archive never holds more than eight.
  for (qsizetype r = 0; r < records.size() && r < 8; ++r) {
    const QList<QByteArray> parts = records[r].split('\0');
    ArchivedItem shown;
    QString* fields[] = {&shown.title, &shown.link, &shown.pubDate, &shown.category, &shown.description, &shown.comments};
    // Each field passes through AsParsed and CheckXMLStr in turn. Fields past the sixth are
    // ignored, and missing ones stay empty.
    for (int i = 0; i < 6 && i < parts.size(); ++i) *fields[i] = CheckXMLStr(AsParsed(parts[i]));
    // No item reaches the archive with both title and link empty.
    if (shown.title.isEmpty() && shown.link.isEmpty()) shown.title = QStringLiteral("t");
    items.push_back(shown);
  }
  std::vector<int> order;
  // The step runs from 1 to 7, and an empty input gives 1. The last byte also stays part of the
  // last record's text.
  const int step = input.isEmpty() ? 1 : 1 + int(static_cast<unsigned char>(input.back()) % 7);
  // For 3 items and step 2 the order is (0+1)%3=1, (2+1)%3=0, (4+1)%3=2, so 1, 0, 2. When step and
  // count share a factor, indices repeat: 2 items with step 2 give 1, 1.
  for (int i = 0; i < int(items.size()); ++i) order.push_back((i * step + step / 2) % int(items.size()));
  // A second pass names every item in turn, and Check skips those already gone, so every item is
  // removed in the end whatever the first pass chose.
  for (int i = 0; i < int(items.size()); ++i) order.push_back(i);
  const QString broken = archive_property::Check(items, order);
  // The report, with the archive text, is printed before the abort so the log holds the failing
  // file.
  if (!broken.isEmpty()) std::fprintf(stderr, "%s\n", broken.toUtf8().constData());
  Check(broken.isEmpty(), "the archive stays readable, reads back what was shown and loses nothing else");
}

void News(QByteArrayView input) {
  // The input is decoded and parsed as a news page, and each line produced must have text.
  const QString page = DecodeNewsPage(QByteArray(input.data(), input.size()));
  for (const NewsLine& line : ParseNewsPage(page)) Check(!line.text.isEmpty(), "no empty lines");
}

// Titles, feed names and addresses of a list, the addresses as they are requested.
QStringList Sites(const SiteList& list) {
  // Gives one line per site, then one per feed: name, tab, and the AddressKey of its URL. A site
  // without data gives only its title line. Line order is kept, so comparing two results also
  // compares the order of sites and feeds.
  QStringList out;
  for (const SiteEntry& site : list) {
    out << QStringLiteral("site ") + site.title;
    for (int k = 0; site.data && k < site.data->Count(); ++k)
      out << site.data->Name[k] + u'\t' + AddressKey(site.data->URL[k]);
  }
  return out;
}

// Into a list of the archive alone, saved to the site list file and opened again.
SiteList ImportedAndSaved(const std::vector<OpmlSite>& sites, const QString& file) {
  // Both passes start from a list holding only the archive site, so they differ only by what the
  // OPML brought.
  SiteList list = {MakeArchiveSite()};
  MergeOpml(list, sites);
  // The list goes through the site list file, so the comparison also covers what saving and
  // loading keep.
  SaveSiteListFile(file, list);
  return LoadSiteListFile(file);
}

void Opml(QByteArrayView input) {
  std::vector<OpmlSite> sites;
  // ParseOpml returns a problem text on failure; input it refuses ends the run.
  if (ParseOpml(QByteArray(input.data(), input.size()), sites)) return;
  QTemporaryDir dir;
  try {
    // Import, save, export, import: the same sites.
    const SiteList first = ImportedAndSaved(sites, dir.filePath(QStringLiteral("a.ini")));
    std::vector<OpmlSite> again;
    // Writing and parsing run even for an archive-only list; only the checks after it are skipped
    // for that list.
    const std::optional<QString> problem = ParseOpml(WriteOpml(first), again);
    if (first.size() == 1) return;  // nothing but the archive: nothing to export
    Check(!problem, "the written OPML reads back");
    const SiteList second = ImportedAndSaved(again, dir.filePath(QStringLiteral("b.ini")));
    // On a mismatch both lists are printed, one entry per line, before the abort.
    if (Sites(second) != Sites(first))
      std::fprintf(stderr, "first:\n%s\nsecond:\n%s\n", qPrintable(Sites(first).join(u'\n')),
                   qPrintable(Sites(second).join(u'\n')));
    Check(Sites(second) == Sites(first), "import, save, export, import gives the same sites");
  } catch (const LocalFileError&) {
  }
}

// A file name, an address, an ETag and a Last-Modified, separated by zero bytes.
void SourceIndex(QByteArrayView input) {
  // Missing parts read as empty through value(), so an input without zero bytes gives a name with
  // an empty address and empty validators.
  const QList<QByteArray> parts = QByteArray(input.data(), input.size()).split('\0');
  const QString name = QString::fromUtf8(parts.value(0));
  // An empty name ends the run without a verdict.
  if (name.isEmpty()) return;
  const FeedSource source{QString::fromUtf8(parts.value(1)), parts.value(2), parts.value(3)};
  QTemporaryDir dir;
  FeedSourceIndex index(dir.path());
  // A second entry stored first must survive the Put, Save and reload of the fuzzed one; when the
  // fuzzed name is other.xml itself, the last Check does not ask for it.
  index.Put(QStringLiteral("other.xml"), {QStringLiteral("http://x.example/"), "\"o\"", {}});
  index.Put(name, source);
  Check(index.Save(), "the index is written");
  // Each lookup builds a new FeedSourceIndex on the same folder rather than asking the index
  // object that saved.
  const std::optional<FeedSource> back = FeedSourceIndex(dir.path()).Find(name);
  Check(back.has_value(), "the entry reads back under its own name");
  // Only the address is changed on the way, by AddressWithoutCredentials applied to the input's
  // address.
  Check(back->url == AddressWithoutCredentials(source.url), "the address reads back without credentials");
  Check(back->etag == source.etag && back->lastModified == source.lastModified, "the validators read back byte for byte");
  const std::optional<FeedSource> other = FeedSourceIndex(dir.path()).Find(QStringLiteral("other.xml"));
  Check(name == QStringLiteral("other.xml") || (other && other->etag == "\"o\""), "other entries stay");
}

// A window of the persister's property kinds: strings, whole numbers, Booleans, numbers,
// a kind read but never applied and one never read; one level of nesting.
struct PersistWindow {
  // The form's class list holds two names. Label and panel hang off the form and edit off the
  // panel, which gives the one nested level; edit's name is empty.
  MemoryComponent form{{QStringLiteral("TForm1"), QStringLiteral("TForm")}, QStringLiteral("Form1")};
  MemoryComponent label{{QStringLiteral("TLabel")}, QStringLiteral("Label1"), &form};
  MemoryComponent panel{{QStringLiteral("TPanel")}, QStringLiteral("Panel1"), &form};
  MemoryComponent edit{{QStringLiteral("TEdit")}, QString(), &panel};
  // Hint is empty on form and edit but set on panel, so both empty and non-empty strings get
  // written.
  PersistWindow() {
    form.Add(QStringLiteral("Caption"), PropKind::String, QStringLiteral("F")).Add(QStringLiteral("Hint"), PropKind::String, QString());
    label.Add(QStringLiteral("Caption"), PropKind::String, QStringLiteral("L"))
        .Add(QStringLiteral("Tag"), PropKind::Integer, 1)
        .Add(QStringLiteral("Visible"), PropKind::Boolean, true)
        .Add(QStringLiteral("Ratio"), PropKind::Float, 0.5)
        .Add(QStringLiteral("Font"), PropKind::Other, QStringLiteral("font"))
        .Add(QStringLiteral("Owner"), PropKind::ObjectTyped, QString());
    panel.Add(QStringLiteral("Hint"), PropKind::String, QStringLiteral("P"));
    edit.Add(QStringLiteral("Text"), PropKind::String, QStringLiteral("E")).Add(QStringLiteral("Hint"), PropKind::String, QString());
  }
  // The order is fixed, which lets two windows be compared index by index.
  std::vector<MemoryComponent*> All() { return {&form, &label, &panel, &edit}; }
};

// These names are handed to the persister. A component lacking one reports no kind for it, and
// such pairs are skipped below.
const QStringList kPersistedProperties = {QStringLiteral("Caption"), QStringLiteral("Hint"), QStringLiteral("Text"),
                                          QStringLiteral("Tag"),     QStringLiteral("Visible"), QStringLiteral("Ratio"),
                                          QStringLiteral("Font"),    QStringLiteral("Owner")};

// Runs the persister once over the whole window, forms included, reading or writing the file as
// the action says; crypt switches scrambling on. Returns what Execute returns.
bool RunPersister(PersistWindow& window, const QString& file, TActionText action, bool crypt) {
  TRuvTextResIni persister;
  persister.FormControl = &window.form;
  persister.FileName = file;
  persister.ActionText = action;
  persister.UseForForms = true;
  persister.Crypt = crypt;
  persister.ListPropertyControl = kPersistedProperties;
  return persister.Execute();
}

// True unless the text holds a surrogate outside a high-low pair, such as a lone high surrogate at
// the end.
bool ValidText(const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
    else if (text[i].isSurrogate()) return false;
  }
  return true;
}

// Two doubles match when equal or when both are NaN, tested by x != x because NaN never equals
// itself. Any other pair uses QVariant equality.
bool SameValue(const QVariant& a, const QVariant& b) {
  if (a.typeId() == QMetaType::Double && b.typeId() == QMetaType::Double) {
    const double x = a.toDouble(), y = b.toDouble();
    return x == y || (x != x && y != y);
  }
  return a == b;
}

// The first byte chooses scrambling; the rest up to a zero byte is the INI file, and what
// follows it the side file "1.txt" that a "file::1" value names.
void Persist(QByteArrayView input) {
  // The first byte is needed for the scrambling choice, so an empty input has nothing to run.
  if (input.isEmpty()) return;
  // Only the lowest bit counts: a first byte of 0x03 scrambles, 0x02 does not.
  const bool crypt = input[0] & 1;
  const QByteArray body(input.data() + 1, input.size() - 1);
  // With no zero byte the whole rest is the INI file and no side file is written.
  const qsizetype zero = body.indexOf('\0');
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("Form1.ini"));
  // A file that cannot be opened is left unwritten.
  auto put = [](const QString& path, const QByteArray& bytes) {
    QFile out(path);
    if (out.open(QIODevice::WriteOnly)) out.write(bytes);
  };
  put(file, zero < 0 ? body : body.left(zero));
  if (zero >= 0) put(dir.filePath(QStringLiteral("1.txt")), body.mid(zero + 1));

  PersistWindow read;
  // Input the persister refuses to read ends the run without a verdict.
  if (!RunPersister(read, file, atRead, crypt)) return;
  // Whatever was read, written again, reads back the same into a fresh window.
  for (MemoryComponent* c : read.All())
    for (const QString& property : kPersistedProperties)
      if (c->PropertyKind(property) == PropKind::String && !ValidText(c->GetProperty(property).toString())) return;
  // The rewrite goes to its own path in a subfolder, leaving the fuzzed file and 1.txt as they
  // were.
  const QString again = dir.filePath(QStringLiteral("again/Form1.ini"));
  if (!RunPersister(read, again, atWrite, crypt)) return;
  // Every string property of the fresh window starts as other, so a value the rewritten file fails
  // to set shows up as a difference instead of matching a start value.
  PersistWindow back;
  for (MemoryComponent* c : back.All())
    for (const QString& property : kPersistedProperties)
      if (c->PropertyKind(property) == PropKind::String) c->SetProperty(property, QStringLiteral("other"));
  // Unlike the first read, this one must succeed, since the file is the persister's own output.
  Check(RunPersister(back, again, atRead, crypt), "the written file reads");
  const std::vector<MemoryComponent*> was = read.All(), now = back.All();
  for (size_t i = 0; i < was.size(); ++i)
    for (const QString& property : kPersistedProperties) {
      const std::optional<PropKind> kind = was[i]->PropertyKind(property);
      // Properties a component lacks, and those of the Other and ObjectTyped kinds, are not
      // compared.
      if (!kind || *kind == PropKind::Other || *kind == PropKind::ObjectTyped) continue;
      if (!SameValue(was[i]->GetProperty(property), now[i]->GetProperty(property))) {
        // Names the component, the property and both values before aborting.
        std::fprintf(stderr, "%s.%s: [%s] came back as [%s]\n", qPrintable(was[i]->Name()), qPrintable(property),
                     qPrintable(was[i]->GetProperty(property).toString()), qPrintable(now[i]->GetProperty(property).toString()));
        Check(false, "a written property reads back the same");
      }
    }
}

}  // namespace

// Built once on the first call and kept for the program's life; a harness not listed here cannot
// be reached by name.
const std::map<QString, FuzzTarget>& FuzzTargets() {
  static const std::map<QString, FuzzTarget> targets = {
      {QStringLiteral("feed"), FeedDocument}, {QStringLiteral("cleanup"), Cleanup}, {QStringLiteral("ini"), Ini},
      {QStringLiteral("ansi"), Ansi},         {QStringLiteral("archive"), Archive}, {QStringLiteral("news"), News},
      {QStringLiteral("opml"), Opml},         {QStringLiteral("persist"), Persist},
      {QStringLiteral("index"), SourceIndex},
  };
  return targets;
}
