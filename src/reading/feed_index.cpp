#include "reading/feed_index.h"

#include <QFile>
#include <cstring>
#include <libxml/xmlreader.h>
#include <limits>


namespace {

// No network, no DTD, no entity substitution; errors are collected, not printed.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

const char* Str(const xmlChar* s) { return reinterpret_cast<const char*>(s); }

// The child names an item's fields are read from; "dc:date" by its prefix.
struct FieldName {
  const char* prefix;
  const char* local;
};
constexpr std::array<FieldName, int(ItemField::Count)> kFieldNames = {{
    {nullptr, "title"},
    {nullptr, "link"},
    {nullptr, "description"},
    {nullptr, "pubDate"},
    {"dc", "date"},
    {nullptr, "category"},
    {nullptr, "comments"},
}};

// An element named `local` with exactly `prefix` (none when null).
bool Named(xmlTextReaderPtr reader, const char* prefix, const char* local) {
  const xmlChar* name = xmlTextReaderConstLocalName(reader);
  const xmlChar* p = xmlTextReaderConstPrefix(reader);
  if (!name) return false;
  if (std::strcmp(Str(name), local) == 0) return prefix ? p && std::strcmp(Str(p), prefix) == 0 : p == nullptr;
  // A prefix the feed never declares stays part of the name as written: "dc:date".
  if (!prefix || p) return false;
  const size_t n = std::strlen(prefix);
  return std::strncmp(Str(name), prefix, n) == 0 && Str(name)[n] == ':' && std::strcmp(Str(name) + n + 1, local) == 0;
}

struct ErrorSink {
  QString message;
  int line = 0;
  bool fatal = false;
};

void CollectError(void* data, xmlErrorPtr error) {
  auto* sink = static_cast<ErrorSink*>(data);
  if (!error || error->level < XML_ERR_ERROR) return;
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

  // False when the parser stopped on an error.
  bool Run() {
    int ok = Read();
    // Up to the root element, looking at the document type on the way.
    while (ok == 1 && xmlTextReaderNodeType(reader_) != XML_READER_TYPE_ELEMENT) {
      if (xmlTextReaderNodeType(reader_) == XML_READER_TYPE_DOCUMENT_TYPE) {
        const auto* dtd = reinterpret_cast<const xmlDtd*>(xmlTextReaderCurrentNode(reader_));
        if (dtd && (dtd->entities || dtd->pentities)) declaresEntities = true;
      }
      ok = Read();
    }
    if (ok != 1) return ok == 0;
    hasRoot = true;
    // An Atom feed is its own channel; an RSS 1.0 document keeps its items beside it.
    const bool atom = LocalIs("feed");
    const bool rdf = LocalIs("RDF");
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
      } else if (!index_.hasChannel_ && Named(reader_, nullptr, "channel")) {
        index_.hasChannel_ = true;
        ok = ReadChannel();
      } else if (rdf && LocalIs("item")) {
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
  // The current element's local name, whatever its prefix.
  bool LocalIs(const char* local) const {
    const xmlChar* name = xmlTextReaderConstLocalName(reader_);
    return name && std::strcmp(Str(name), local) == 0;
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
  // An Atom link the reader shows: the alternate one, or one without a relation.
  bool AlternateLink() const {
    const QByteArray rel = AttributeOf("rel");
    return rel.isEmpty() || rel == "alternate";
  }

  // On a child element of an Atom feed.
  int ReadAtomChild() {
    if (LocalIs("entry")) return ReadAtomEntry();
    if (LocalIs("title") && !atomTitle_) {
      atomTitle_ = true;
      return ReadText(index_.channelTitle_);
    }
    if (LocalIs("link") && !atomLink_ && AlternateLink()) {
      atomLink_ = true;
      index_.channelLink_ = Store(AttributeOf("href"));
      return Skip();
    }
    if (LocalIs("updated") && !atomUpdated_) {
      atomUpdated_ = true;
      return ReadText(index_.channelBuilt_);
    }
    return Skip();
  }

  // An Atom entry as an item: its alternate link, its published (or updated) date, its
  // summary (or content) and the term of its first category.
  int ReadAtomEntry() {
    auto& fields = index_.items_.emplace_back();
    if (xmlTextReaderIsEmptyElement(reader_)) return Read();
    std::array<bool, int(ItemField::Count)> seen{};
    FeedIndex::Span content{}, updated{};
    bool hasContent = false, hasUpdated = false;
    auto take = [&](ItemField field) -> bool {
      if (seen[int(field)]) return false;
      seen[int(field)] = true;
      return true;
    };
    const int ok = Children([&] {
      if (LocalIs("title") && take(ItemField::Title)) return ReadText(fields[int(ItemField::Title)], true);
      if (LocalIs("link") && !seen[int(ItemField::Link)] && AlternateLink()) {
        seen[int(ItemField::Link)] = true;
        fields[int(ItemField::Link)] = Store(AttributeOf("href"));
        return Skip();
      }
      if (LocalIs("published") && take(ItemField::PubDate)) return ReadText(fields[int(ItemField::PubDate)], true);
      if (LocalIs("updated") && !hasUpdated) {
        hasUpdated = true;
        return ReadText(updated, true);
      }
      if (LocalIs("summary") && take(ItemField::Description)) return ReadText(fields[int(ItemField::Description)], true);
      if (LocalIs("content") && !hasContent) {
        hasContent = true;
        return ReadText(content, true);
      }
      if (LocalIs("category") && take(ItemField::Category)) {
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
    return Children([&] {
      if (Named(reader_, nullptr, "item")) return ReadItem();
      if (!title && Named(reader_, nullptr, "title")) {
        title = true;
        return ReadText(index_.channelTitle_);
      }
      if (!link && Named(reader_, nullptr, "link")) {
        link = true;
        return ReadText(index_.channelLink_);
      }
      if (!built && Named(reader_, nullptr, "lastBuildDate")) {
        built = true;
        return ReadText(index_.channelBuilt_);
      }
      return Skip();
    });
  }

  int ReadItem() {
    auto& fields = index_.items_.emplace_back();
    if (xmlTextReaderIsEmptyElement(reader_)) return Read();
    std::array<bool, int(ItemField::Count)> seen{};
    FeedIndex::Span guid{}, encoded{};
    bool hasGuid = false, hasEncoded = false;
    const int ok = Children([&] {
      int field = 0;
      while (field < int(ItemField::Count) &&
             (seen[field] || !Named(reader_, kFieldNames[field].prefix, kFieldNames[field].local)))
        ++field;
      if (field < int(ItemField::Count)) {
        seen[field] = true;
        return ReadText(fields[field], /*itemText=*/true);
      }
      // Stand-ins: a permalink guid for a missing link, the encoded content for an empty
      // description.
      if (!hasGuid && Named(reader_, nullptr, "guid") && AttributeOf("isPermaLink") != "false") {
        hasGuid = true;
        return ReadText(guid, true);
      }
      if (!hasEncoded && Named(reader_, "content", "encoded")) {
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
  // returns with the reader past the element's end.
  // On an element's start tag: its text and character data, in document order, to `span`;
  // returns with the reader past the element's end. White space between elements reads as
  // one blank (never at either end); in an item's texts a <br/> element stays a line break
  // for the clean-up, as its escaped form does.
  int ReadText(FeedIndex::Span& span, bool itemText = false) {
    span.begin = std::uint32_t(index_.texts_.size());
    if (xmlTextReaderIsEmptyElement(reader_)) {
      span.length = 0;
      return Read();
    }
    const int depth = xmlTextReaderDepth(reader_);
    bool blankWaiting = false, blankAtTag = false, lastWasTag = false;
    auto append = [&](const char* text, bool isTag) {
      if (blankWaiting && (blankAtTag || isTag) && index_.texts_.size() > qsizetype(span.begin)) index_.texts_.append(' ');
      blankWaiting = false;
      if (text) index_.texts_.append(text);
    };
    int ok = Read();
    while (ok == 1 && xmlTextReaderDepth(reader_) > depth) {
      const int type = xmlTextReaderNodeType(reader_);
      switch (type) {
        case XML_READER_TYPE_TEXT:
        case XML_READER_TYPE_CDATA:
          append(Str(xmlTextReaderConstValue(reader_)), false);
          lastWasTag = false;
          break;
        case XML_READER_TYPE_WHITESPACE:
        case XML_READER_TYPE_SIGNIFICANT_WHITESPACE:
          blankWaiting = true;
          blankAtTag = lastWasTag;
          break;
        case XML_READER_TYPE_ELEMENT:
          append(itemText && IsBreakTag() ? "<br/>" : nullptr, true);
          lastWasTag = true;
          break;
        case XML_READER_TYPE_END_ELEMENT:
          lastWasTag = true;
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
    span.length = std::uint32_t(index_.texts_.size() - span.begin);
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
};

FeedIndex FeedIndex::Read(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) throw FeedDocumentError(file.errorString());
  if (file.size() > std::numeric_limits<int>::max()) throw FeedDocumentError(QStringLiteral("файл слишком велик"));
  // Read by the parser in pieces: only the texts stay in memory.
  return Parse(xmlReaderForFd(file.handle(), nullptr, nullptr, kParseOptions));
}

FeedIndex FeedIndex::FromBytes(const QByteArray& bytes) {
  if (bytes.size() > std::numeric_limits<int>::max()) throw FeedDocumentError(QStringLiteral("файл слишком велик"));
  return Parse(xmlReaderForMemory(bytes.constData(), int(bytes.size()), nullptr, nullptr, kParseOptions));
}

FeedIndex FeedIndex::Parse(xmlTextReaderPtr reader) {
  if (!reader) throw FeedDocumentError(QStringLiteral("недостаточно памяти"));
  ErrorSink errors;
  xmlTextReaderSetStructuredErrorHandler(reader, CollectError, &errors);

  FeedIndex index;
  FeedIndexBuilder builder(reader, index);
  const bool completed = builder.Run();
  const bool declaresEntities = builder.declaresEntities, hasRoot = builder.hasRoot;
  xmlFreeTextReader(reader);
  if (!builder.undeclaredEntity.isEmpty()) {
    throw FeedParseError(QStringLiteral("Строка %1: Entity '%2' not defined")
                             .arg(builder.undeclaredLine)
                             .arg(builder.undeclaredEntity));
  }
  if (!completed || errors.fatal) {
    QString message = errors.message.isEmpty() ? QStringLiteral("документ не является XML") : errors.message;
    if (errors.line > 0) message = QStringLiteral("Строка %1: %2").arg(errors.line).arg(message);
    throw FeedParseError(message);
  }
  // Entities are where external files and expansion bombs come in, and feeds have no use
  // for them: a document that declares any is refused.
  if (declaresEntities)
    throw FeedParseError(QStringLiteral("документ объявляет сущности (ENTITY), такие документы не читаются"));
  if (!hasRoot) throw FeedParseError(QStringLiteral("документ пуст"));
  index.texts_.squeeze();
  index.items_.shrink_to_fit();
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
