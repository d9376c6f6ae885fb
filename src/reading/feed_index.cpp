#include "reading/feed_index.h"

#include <QFile>
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <libxml/xmlreader.h>
#include <limits>


namespace {

// No network, no DTD, no entity substitution; errors are collected, not printed.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

const char* Str(const xmlChar* s) { return reinterpret_cast<const char*>(s); }

// The vocabularies read here, by namespace.
constexpr const char* kRss1 = "http://purl.org/rss/1.0/";
constexpr const char* kRss09 = "http://my.netscape.com/rdf/simple/0.9/";
constexpr const char* kDublinCore = "http://purl.org/dc/elements/1.1/";
constexpr const char* kContentModule = "http://purl.org/rss/1.0/modules/content/";
constexpr const char* kSyndication = "http://purl.org/rss/1.0/modules/syndication/";

bool SameText(const xmlChar* a, const char* b) {
  if (!a || !b) return !a && !b;
  return std::strcmp(Str(a), b) == 0;
}

struct ErrorSink {
  QString message;
  int line = 0;
  bool fatal = false;
  int entityLine = 0;  // where the first reference to an undeclared entity stands
};

void CollectError(void* data, xmlErrorPtr error) {
  auto* sink = static_cast<ErrorSink*>(data);
  if (!error) return;
  if ((error->code == XML_WAR_UNDECLARED_ENTITY || error->code == XML_ERR_UNDECLARED_ENTITY) && sink->entityLine == 0)
    sink->entityLine = error->line;
  if (error->level < XML_ERR_ERROR) return;
  // Namespace slips (a prefix never declared) leave the document readable.
  if (error->domain == XML_FROM_NAMESPACE) return;
  sink->message = error->message ? QString::fromUtf8(error->message).trimmed() : QString();
  sink->line = error->line;
  if (error->level == XML_ERR_FATAL) sink->fatal = true;
}

}  // namespace

class FeedIndexBuilder {
 public:
  FeedIndexBuilder(xmlTextReaderPtr reader, FeedIndex& index) : reader_(reader), index_(index) {}

  bool declaresEntities = false;
  bool hasRoot = false;

  // False when the parser stopped on an error, or on a document that declares entities.
  bool Run() {
    int ok = Read();
    // Up to the root element, looking at the document type on the way.
    while (ok == 1 && xmlTextReaderNodeType(reader_) != XML_READER_TYPE_ELEMENT) {
      if (xmlTextReaderNodeType(reader_) == XML_READER_TYPE_DOCUMENT_TYPE) {
        const auto* dtd = reinterpret_cast<const xmlDtd*>(xmlTextReaderCurrentNode(reader_));
        if (dtd && (dtd->entities || dtd->pentities)) {
          // Nothing further is read of a document that declares entities.
          declaresEntities = true;
          return false;
        }
      }
      ok = Read();
    }
    if (ok != 1) return ok == 0;
    hasRoot = true;
    // An Atom feed is its own channel; an RSS 1.0 document keeps its items beside it. The
    // feed's own elements are told from others by their namespace: RSS 1.0 (or 0.9, or none)
    // in an RDF document, else the root's.
    const bool atom = LocalIs("feed");
    const bool rdf = LocalIs("RDF");
    if (rdf) {
      own_ = {kRss1, kRss09};
      ownNone_ = true;
    } else {
      const xmlChar* ns = xmlTextReaderConstNamespaceUri(reader_);
      if (ns) own_ = {Str(ns)};
      ownNone_ = !ns;
    }
    if (atom) index_.hasChannel_ = true;
    if (xmlTextReaderIsEmptyElement(reader_)) return Finish();
    const int rootDepth = xmlTextReaderDepth(reader_);
    ok = Read();
    while (ok == 1 && xmlTextReaderDepth(reader_) > rootDepth) {
      const int type = xmlTextReaderNodeType(reader_);
      if (!IsBlank(type)) index_.rootHasChildren_ = true;
      if (type != XML_READER_TYPE_ELEMENT) {
        ok = Skip();
        continue;
      }
      if (atom) {
        ok = ReadAtomChild();
      } else if (!index_.hasChannel_ && Own("channel")) {
        index_.hasChannel_ = true;
        ok = ReadChannel();
      } else if (rdf && Own("item")) {
        ok = ReadItem();
      } else {
        ok = Skip();
      }
    }
    if (ok < 0) return false;
    return Finish();
  }

 private:
  static bool IsBlank(int type) {
    return type == XML_READER_TYPE_WHITESPACE || type == XML_READER_TYPE_SIGNIFICANT_WHITESPACE ||
           type == XML_READER_TYPE_END_ELEMENT;
  }
  int Read() { return xmlTextReaderRead(reader_); }
  // On an element's start tag: `each` for every child element, which reads past the child
  // and gives the reader's result; returns with the reader past the element's end.
  template <typename Each>
  int Children(Each each) {
    const int depth = xmlTextReaderDepth(reader_);
    int ok = Read();
    while (ok == 1 && xmlTextReaderDepth(reader_) > depth)
      ok = xmlTextReaderNodeType(reader_) == XML_READER_TYPE_ELEMENT ? each() : Read();
    return ok;
  }
  // The current element's local name, whatever its namespace.
  bool LocalIs(const char* local) const { return SameText(xmlTextReaderConstLocalName(reader_), local); }
  // An element of the feed's own vocabulary with that local name.
  bool Own(const char* local) const {
    if (!LocalIs(local)) return false;
    const xmlChar* ns = xmlTextReaderConstNamespaceUri(reader_);
    if (!ns) return ownNone_ && !xmlTextReaderConstPrefix(reader_);
    for (const std::string& own : own_)
      if (own == Str(ns)) return true;
    return false;
  }
  // An element of a module: by its namespace, or written with the module's usual prefix the
  // feed never declares ("dc:date" stays the element's whole name then).
  bool ModuleElement(const char* ns, const char* prefix, const char* local) const {
    const xmlChar* uri = xmlTextReaderConstNamespaceUri(reader_);
    if (uri) return SameText(uri, ns) && LocalIs(local);
    const xmlChar* name = xmlTextReaderConstLocalName(reader_);
    if (!name || xmlTextReaderConstPrefix(reader_)) return false;
    const size_t n = std::strlen(prefix);
    return std::strncmp(Str(name), prefix, n) == 0 && Str(name)[n] == ':' && std::strcmp(Str(name) + n + 1, local) == 0;
  }
  QByteArray AttributeOf(const char* name) const {
    xmlChar* value = xmlTextReaderGetAttribute(reader_, reinterpret_cast<const xmlChar*>(name));
    if (!value) return {};
    const QByteArray text(Str(value));
    xmlFree(value);
    return text;
  }
  // A text that is not an element's content (an attribute) as a span.
  FeedIndex::Span Store(const QByteArray& text) {
    FeedIndex::Span span{std::uint32_t(index_.texts_.size()), std::uint32_t(text.size())};
    index_.texts_.append(text);
    return span;
  }
  // The base URI in scope at the current element (its own xml:base included); none when the
  // document gives none.
  FeedIndex::Span StoreBase() {
    xmlChar* base = xmlTextReaderBaseUri(reader_);
    if (!base) return {};
    const FeedIndex::Span span = Store(QByteArray(Str(base)));
    xmlFree(base);
    return span;
  }
  // An Atom link the reader shows: the alternate one, by its short name or its full
  // relation address, or one without a relation.
  bool AlternateLink() const {
    const QByteArray rel = AttributeOf("rel").trimmed();
    return rel.isEmpty() || rel == "alternate" || rel == "http://www.iana.org/assignments/relation/alternate";
  }
  // An Atom link's address and the base it is relative to. An empty address names the base
  // itself, which then stands as the address.
  void StoreAtomLink(FeedIndex::Span& link, FeedIndex::Span& base) {
    link = Store(AttributeOf("href").trimmed());
    base = StoreBase();
    if (link.length == 0 && base.length > 0) std::swap(link, base);
  }
  // An Atom text construct holds plain text unless its type says mark-up. XHTML is read
  // as elements here, so what is left of it is plain text too, its breaks as line breaks.
  int ReadAtomText(FeedIndex::Span& span) {
    const QByteArray type = AttributeOf("type").trimmed().toLower();
    const bool xhtml = type == "xhtml";
    const int ok = ReadText(span, true, xhtml);
    span.plain = xhtml || type.isEmpty() || type == "text" || type == "text/plain";
    return ok;
  }

  // On a child element of an Atom feed.
  int ReadAtomChild() {
    if (Own("entry")) return ReadAtomEntry();
    if (Own("title") && !atomTitle_) {
      atomTitle_ = true;
      return ReadText(index_.channelTitle_);
    }
    if (Own("link") && !atomLink_ && AlternateLink()) {
      atomLink_ = true;
      StoreAtomLink(index_.channelLink_, index_.channelLinkBase_);
      return Skip();
    }
    if (Own("updated") && !atomUpdated_) {
      atomUpdated_ = true;
      return ReadText(index_.channelBuilt_);
    }
    return Skip();
  }

  // An Atom entry as an item: its alternate link, its published (or updated) date, its
  // summary (or content) and the term of its first category.
  int ReadAtomEntry() {
    auto& fields = index_.items_.emplace_back();
    auto& base = index_.linkBases_.emplace_back();
    auto& guid = index_.guids_.emplace_back();
    if (xmlTextReaderIsEmptyElement(reader_)) return Read();
    bool hasId = false;
    base = StoreBase();
    std::array<bool, int(ItemField::Count)> seen{};
    FeedIndex::Span content{}, updated{};
    bool hasContent = false, hasUpdated = false;
    auto take = [&](ItemField field) -> bool {
      if (seen[int(field)]) return false;
      seen[int(field)] = true;
      return true;
    };
    const int ok = Children([&] {
      if (Own("title") && take(ItemField::Title)) return ReadAtomText(fields[int(ItemField::Title)]);
      if (Own("link") && !seen[int(ItemField::Link)] && AlternateLink()) {
        seen[int(ItemField::Link)] = true;
        StoreAtomLink(fields[int(ItemField::Link)], base);
        return Skip();
      }
      if (Own("published") && take(ItemField::PubDate)) return ReadText(fields[int(ItemField::PubDate)], true);
      if (Own("id") && !hasId) {
        hasId = true;
        return ReadText(guid);
      }
      if (Own("updated") && !hasUpdated) {
        hasUpdated = true;
        return ReadText(updated, true);
      }
      if (Own("summary") && take(ItemField::Description)) return ReadAtomText(fields[int(ItemField::Description)]);
      if (Own("content") && !hasContent) {
        hasContent = true;
        return ReadAtomText(content);
      }
      if (Own("category") && take(ItemField::Category)) {
        fields[int(ItemField::Category)] = Store(AttributeOf("term"));
        return Skip();
      }
      return Skip();
    });
    if (fields[int(ItemField::PubDate)].length == 0 && hasUpdated) fields[int(ItemField::PubDate)] = updated;
    if (fields[int(ItemField::Description)].length == 0 && hasContent) fields[int(ItemField::Description)] = content;
    return ok;
  }

  bool atomTitle_ = false, atomLink_ = false, atomUpdated_ = false;
  // Past the current node and all inside it.
  int Skip() {
    if (xmlTextReaderNodeType(reader_) == XML_READER_TYPE_ELEMENT) return xmlTextReaderNext(reader_);
    return Read();
  }
  bool Finish() {
    // Drain what follows the root, so errors there are seen as a full parse sees them.
    int ok = 1;
    while (ok == 1) ok = Read();
    return ok == 0;
  }

  // On the channel's start tag; returns with the reader past its end.
  int ReadChannel() {
    if (xmlTextReaderIsEmptyElement(reader_)) return Read();
    bool title = false, link = false, built = false;
    ChannelHints& hints = index_.hints_;
    return Children([&] {
      if (Own("item")) return ReadItem();
      if (!title && Own("title")) {
        title = true;
        return ReadText(index_.channelTitle_);
      }
      if (!link && Own("link")) {
        link = true;
        index_.channelLinkBase_ = StoreBase();
        return ReadText(index_.channelLink_);
      }
      if (!built && Own("lastBuildDate")) {
        built = true;
        return ReadText(index_.channelBuilt_);
      }
      if (Own("ttl")) return ReadNumber(hints.ttlMinutes);
      if (ModuleElement(kSyndication, "sy", "updatePeriod")) {
        FeedIndex::Span span{};
        const int ok = ReadText(span);
        hints.updatePeriod = index_.Text(span).trimmed().toLower();
        return ok;
      }
      if (ModuleElement(kSyndication, "sy", "updateFrequency")) return ReadNumber(hints.updateFrequency);
      if (Own("skipHours")) return Children([&] {
          int hour = -1;
          if (!Own("hour")) return Skip();
          const int ok = ReadNumber(hour);
          // RSS 0.91 counts 1..24; 24 is midnight.
          if (hour == 24) hour = 0;
          if (hour >= 0 && hour < 24 && !hints.skipHours.contains(hour)) hints.skipHours << hour;
          return ok;
        });
      if (Own("skipDays")) return Children([&] {
          if (!Own("day")) return Skip();
          FeedIndex::Span span{};
          const int ok = ReadText(span);
          const QString day = index_.Text(span).trimmed();
          if (!day.isEmpty() && !hints.skipDays.contains(day, Qt::CaseInsensitive)) hints.skipDays << day;
          return ok;
        });
      // The archive's marker: the program wrote this file's item texts as it showed them.
      if (LocalIs("aqvnewitems") && !xmlTextReaderConstNamespaceUri(reader_)) index_.storedAsShown_ = true;
      return Skip();
    });
  }

  int ReadItem() {
    auto& fields = index_.items_.emplace_back();
    auto& base = index_.linkBases_.emplace_back();
    auto& identity = index_.guids_.emplace_back();
    if (xmlTextReaderIsEmptyElement(reader_)) return Read();
    base = StoreBase();
    std::array<bool, int(ItemField::Count)> seen{};
    FeedIndex::Span guid{}, encoded{};
    bool hasGuid = false, hasEncoded = false, hasIdentity = false;
    auto field = [&](ItemField f) {
      switch (f) {
        case ItemField::DcDate: return ModuleElement(kDublinCore, "dc", "date");
        case ItemField::Title: return Own("title");
        case ItemField::Link: return Own("link");
        case ItemField::Description: return Own("description");
        case ItemField::PubDate: return Own("pubDate");
        case ItemField::Category: return Own("category");
        case ItemField::Comments: return Own("comments");
        case ItemField::Count: break;
      }
      return false;
    };
    const int ok = Children([&] {
      for (int f = 0; f < int(ItemField::Count); ++f) {
        if (seen[f] || !field(ItemField(f))) continue;
        seen[f] = true;
        if (ItemField(f) == ItemField::Link) base = StoreBase();
        return ReadText(fields[f], /*itemText=*/true);
      }
      // Stand-ins: a permalink guid for a missing link, the encoded content for an empty
      // description.
      if (!hasIdentity && Own("guid")) {
        hasIdentity = true;
        const bool permaLink = AttributeOf("isPermaLink") != "false";
        const int ok = ReadText(identity, true);
        if (permaLink && !hasGuid) {
          hasGuid = true;
          guid = identity;
        }
        return ok;
      }
      if (!hasEncoded && ModuleElement(kContentModule, "content", "encoded")) {
        hasEncoded = true;
        return ReadText(encoded, true);
      }
      return Skip();
    });
    if (fields[int(ItemField::Link)].length == 0 && hasGuid) fields[int(ItemField::Link)] = guid;
    if (fields[int(ItemField::Description)].length == 0 && hasEncoded) fields[int(ItemField::Description)] = encoded;
    return ok;
  }

  // On an element's start tag: its text and character data, in document order, to `span`;
  // returns with the reader past the element's end. White space between the pieces reads as
  // one blank (never at either end); a text of blanks alone is empty. In an item's texts a
  // <br/> element stays a line break for the clean-up, as its escaped form does (a line feed
  // in a text that is plain).
  // On an element's start tag: a whole number of at most six digits to `out`, which is left
  // as it was when the text is none.
  int ReadNumber(int& out) {
    FeedIndex::Span span{};
    const int ok = ReadText(span);
    bool good = false;
    const QString text = index_.Text(span).trimmed();
    const int value = text.size() <= 6 ? text.toInt(&good) : 0;
    if (good && value >= 0) out = value;
    return ok;
  }

  int ReadText(FeedIndex::Span& span, bool itemText = false, bool plain = false) {
    span = {};
    span.begin = std::uint32_t(index_.texts_.size());
    if (xmlTextReaderIsEmptyElement(reader_)) return Read();
    const int depth = xmlTextReaderDepth(reader_);
    bool blankWaiting = false;
    auto append = [&](const char* text) {
      if (blankWaiting && index_.texts_.size() > qsizetype(span.begin)) index_.texts_.append(' ');
      blankWaiting = false;
      if (text) index_.texts_.append(text);
    };
    int ok = Read();
    while (ok == 1 && xmlTextReaderDepth(reader_) > depth) {
      const int type = xmlTextReaderNodeType(reader_);
      switch (type) {
        case XML_READER_TYPE_TEXT:
        case XML_READER_TYPE_CDATA:
          append(Str(xmlTextReaderConstValue(reader_)));
          break;
        case XML_READER_TYPE_WHITESPACE:
        case XML_READER_TYPE_SIGNIFICANT_WHITESPACE:
          blankWaiting = true;
          break;
        case XML_READER_TYPE_ELEMENT:
          append(itemText && IsBreakTag() ? (plain ? "\n" : "<br/>") : nullptr);
          break;
        case XML_READER_TYPE_ENTITY_REFERENCE:
          // A reference the document never declares: part of the text would be missing.
          undeclaredEntity = QString::fromUtf8(Str(xmlTextReaderConstName(reader_)));
          undeclaredLine = xmlTextReaderGetParserLineNumber(reader_);
          return -1;
        default:
          break;
      }
      ok = Read();
    }
    const qsizetype length = index_.texts_.size() - span.begin;
    const char* text = index_.texts_.constData() + span.begin;
    if (std::all_of(text, text + length, [](char c) { return static_cast<unsigned char>(c) <= ' '; })) {
      index_.texts_.truncate(span.begin);
    } else {
      span.length = std::uint32_t(length);
    }
    return ok;
  }

  bool IsBreakTag() const {
    const xmlChar* name = xmlTextReaderConstLocalName(reader_);
    return name && QByteArrayView(Str(name)).compare("br", Qt::CaseInsensitive) == 0;
  }

 public:
  QString undeclaredEntity;
  int undeclaredLine = 0;

 private:
  xmlTextReaderPtr reader_;
  FeedIndex& index_;
  std::vector<std::string> own_;  // the namespaces of the feed's own elements
  bool ownNone_ = false;          // and whether elements in no namespace count too
};

namespace {

// The document's first bytes tell an empty file, and one that is no XML at all, from a
// broken one. A declaration, processing instructions and comments with nothing after them
// are what a download cut short leaves: an empty file too.
std::optional<QString> NotXml(const QByteArray& head) {
  QByteArray text = head;
  if (text.startsWith("\xEF\xBB\xBF")) text = text.sliced(3);
  if (text.startsWith("\xFF\xFE") || text.startsWith("\xFE\xFF")) {
    const bool little = text.startsWith("\xFF\xFE");
    QByteArray narrow;
    for (qsizetype i = 2; i + 1 < text.size(); i += 2) narrow += text[little ? i + 1 : i] == '\0' ? text[little ? i : i + 1] : '?';
    text = narrow;
  }
  qsizetype i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      ++i;
      continue;
    }
    if (c != '<') return QStringLiteral("файл не является документом RSS или Atom");
    const QByteArrayView rest = QByteArrayView(text).sliced(i);
    const char* end = rest.startsWith("<?") ? "?>" : rest.startsWith("<!--") ? "-->" : nullptr;
    if (!end) return std::nullopt;
    const qsizetype close = text.indexOf(end, i + 2);
    if (close < 0) return std::nullopt;
    i = close + qsizetype(std::strlen(end));
  }
  return QStringLiteral("файл пуст");
}

}  // namespace

FeedIndex FeedIndex::Read(const QString& fileName, DocumentOrigin source) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) throw FeedDocumentError(file.errorString());
  if (file.size() > std::numeric_limits<int>::max()) throw FeedDocumentError(QStringLiteral("файл слишком велик"));
  // Read by the parser in pieces: only the texts stay in memory.
  return Parse(xmlReaderForFd(file.handle(), nullptr, nullptr, kParseOptions), [&fileName] {
    QFile again(fileName);
    return again.open(QIODevice::ReadOnly) ? again.read(4096) : QByteArray();
  }, source);
}

FeedIndex FeedIndex::FromBytes(const QByteArray& bytes, DocumentOrigin source) {
  if (bytes.size() > std::numeric_limits<int>::max()) throw FeedDocumentError(QStringLiteral("файл слишком велик"));
  return Parse(xmlReaderForMemory(bytes.constData(), int(bytes.size()), nullptr, nullptr, kParseOptions),
               [&bytes] { return bytes.left(4096); }, source);
}

FeedIndex FeedIndex::Parse(xmlTextReaderPtr reader, const std::function<QByteArray()>& head, DocumentOrigin source) {
  if (!reader) throw FeedDocumentError(QStringLiteral("недостаточно памяти"));
  ErrorSink errors;
  xmlTextReaderSetStructuredErrorHandler(reader, CollectError, &errors);

  FeedIndex index;
  FeedIndexBuilder builder(reader, index);
  const bool completed = builder.Run();
  const bool declaresEntities = builder.declaresEntities, hasRoot = builder.hasRoot;
  xmlFreeTextReader(reader);
  // Entities are where external files and expansion bombs come in, and feeds have no use
  // for them: a document that declares any is refused, whatever else is wrong with it.
  if (declaresEntities)
    throw FeedParseError(QStringLiteral("документ объявляет сущности (ENTITY), такие документы не читаются"));
  if (!builder.undeclaredEntity.isEmpty()) {
    // The line of the reference itself when the parser told it; else where it had read to.
    throw FeedParseError(QStringLiteral("Строка %1: Entity '%2' not defined")
                             .arg(errors.entityLine > 0 ? errors.entityLine : builder.undeclaredLine)
                             .arg(builder.undeclaredEntity));
  }
  if (!hasRoot) {
    if (const std::optional<QString> problem = NotXml(head())) throw FeedParseError(*problem);
  }
  if (!completed || errors.fatal) {
    QString message = errors.message.isEmpty() ? QStringLiteral("документ не является XML") : errors.message;
    if (errors.line > 0) message = QStringLiteral("Строка %1: %2").arg(errors.line).arg(message);
    throw FeedParseError(message);
  }
  if (!hasRoot) throw FeedParseError(QStringLiteral("документ пуст"));
  if (source != DocumentOrigin::OwnArchive) index.storedAsShown_ = false;
  index.texts_.squeeze();
  index.items_.shrink_to_fit();
  index.linkBases_.shrink_to_fit();
  return index;
}

std::optional<QString> FeedFileProblem(const QString& fileName) {
  try {
    if (!FeedIndex::Read(fileName).HasChannel()) return QStringLiteral("документ не является лентой RSS");
  } catch (const FeedDocumentError& error) {
    return error.Message();
  }
  return std::nullopt;
}
