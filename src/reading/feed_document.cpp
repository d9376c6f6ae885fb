#include "reading/feed_document.h"

#include <QFile>
#include <cstring>
#include <limits>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include "reading/feed_index.h"

namespace {

QString FromXml(const xmlChar* s) { return s ? QString::fromUtf8(reinterpret_cast<const char*>(s)) : QString(); }

bool IsBlank(const xmlChar* s) {
  if (!s) return true;
  for (; *s; ++s)
    if (*s != ' ' && *s != '\t' && *s != '\n' && *s != '\r') return false;
  return true;
}

bool IsBlankText(const _xmlNode* node) { return node->type == XML_TEXT_NODE && IsBlank(node->content); }

// Text and character data below a node, in document order. Entity references are not
// followed, comments and processing instructions hold no text.
void CollectText(const _xmlNode* node, QByteArray& out) {
  for (const _xmlNode* child = node->children; child; child = child->next) {
    switch (child->type) {
      case XML_TEXT_NODE:
        if (!IsBlank(child->content)) out.append(reinterpret_cast<const char*>(child->content));
        break;
      case XML_CDATA_SECTION_NODE:
        if (child->content) out.append(reinterpret_cast<const char*>(child->content));
        break;
      case XML_ELEMENT_NODE:
        CollectText(child, out);
        break;
      default:
        break;
    }
  }
}

}  // namespace

FeedDocumentError::FeedDocumentError(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message) {}

QString FeedNode::Name() const {
  if (!node_) return {};
  const QString local = FromXml(node_->name);
  if (node_->type == XML_ELEMENT_NODE && node_->ns && node_->ns->prefix)
    return FromXml(node_->ns->prefix) + u':' + local;
  return local;
}

bool FeedNode::IsElementNamed(const char* name) const {
  if (!node_ || node_->type != XML_ELEMENT_NODE) return false;
  const char* colon = std::strchr(name, ':');
  const char* local = colon ? colon + 1 : name;
  if (std::strcmp(reinterpret_cast<const char*>(node_->name), local) != 0) return false;
  const char* prefix = node_->ns && node_->ns->prefix ? reinterpret_cast<const char*>(node_->ns->prefix) : nullptr;
  if (!colon) return prefix == nullptr;
  return prefix && std::strlen(prefix) == size_t(colon - name) && std::strncmp(prefix, name, colon - name) == 0;
}

std::vector<FeedNode> FeedNode::ChildNodes() const {
  std::vector<FeedNode> out;
  if (!node_) return out;
  for (_xmlNode* child = node_->children; child; child = child->next)
    if (!IsBlankText(child)) out.emplace_back(child);
  return out;
}

bool FeedNode::HasChildNodes() const {
  if (!node_) return false;
  for (const _xmlNode* child = node_->children; child; child = child->next)
    if (!IsBlankText(child)) return true;
  return false;
}

FeedNode FeedNode::ChildElement(const char* name) const {
  if (!node_) return {};
  for (_xmlNode* child = node_->children; child; child = child->next) {
    FeedNode candidate(child);
    if (candidate.IsElementNamed(name)) return candidate;
  }
  return {};
}

QString FeedNode::Text() const {
  if (!node_) return {};
  QByteArray utf8;
  CollectText(node_, utf8);
  return QString::fromUtf8(utf8);
}

FeedDocument::FeedDocument() = default;

FeedDocument::~FeedDocument() { Deactivate(); }

void FeedDocument::Activate() {
  Deactivate();
  QFile file(fileName_);
  if (!file.open(QIODevice::ReadOnly)) throw FeedDocumentError(file.errorString());
  if (file.size() > std::numeric_limits<int>::max()) throw FeedDocumentError(QStringLiteral("файл слишком велик"));
  // Read by the parser in pieces: the document is the only copy of a large file in memory.
  Parse([&](xmlParserCtxtPtr ctxt, int options) {
    return xmlCtxtReadFd(ctxt, file.handle(), nullptr, nullptr, options);
  });
}

void FeedDocument::ActivateFromBytes(const QByteArray& bytes) {
  Deactivate();
  if (bytes.size() > std::numeric_limits<int>::max()) throw FeedDocumentError(QStringLiteral("файл слишком велик"));
  Parse([&](xmlParserCtxtPtr ctxt, int options) {
    return xmlCtxtReadMemory(ctxt, bytes.constData(), int(bytes.size()), nullptr, nullptr, options);
  });
}

void FeedDocument::Parse(const std::function<_xmlDoc*(_xmlParserCtxt*, int)>& read) {
  xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
  if (!ctxt) throw FeedDocumentError(QStringLiteral("недостаточно памяти"));
  // No network, no DTD, no entity substitution; errors are collected, not printed.
  const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  doc_ = read(ctxt, options);
  if (!doc_ || !ctxt->wellFormed) {
    const xmlError* error = xmlCtxtGetLastError(ctxt);
    QString message = error && error->message ? QString::fromUtf8(error->message).trimmed()
                                              : QStringLiteral("документ не является XML");
    if (error && error->line > 0) message = QStringLiteral("Строка %1: %2").arg(error->line).arg(message);
    if (doc_) xmlFreeDoc(doc_);
    doc_ = nullptr;
    xmlFreeParserCtxt(ctxt);
    throw FeedParseError(message);
  }
  xmlFreeParserCtxt(ctxt);
  // Entities are where external files and expansion bombs come in, and feeds have no use
  // for them: a document that declares any is refused.
  if (doc_->intSubset && (doc_->intSubset->entities || doc_->intSubset->pentities)) {
    Deactivate();
    throw FeedParseError(QStringLiteral("документ объявляет сущности (ENTITY), такие документы не читаются"));
  }
  if (!xmlDocGetRootElement(doc_)) {
    Deactivate();
    throw FeedParseError(QStringLiteral("документ пуст"));
  }
}

void FeedDocument::Deactivate() {
  if (doc_) xmlFreeDoc(doc_);
  doc_ = nullptr;
}

void FeedDocument::Swap(FeedDocument& other) noexcept {
  std::swap(doc_, other.doc_);
  std::swap(fileName_, other.fileName_);
}

FeedNode FeedDocument::Root() const { return doc_ ? FeedNode(xmlDocGetRootElement(doc_)) : FeedNode(); }

std::optional<QString> FeedFileProblem(const QString& fileName) {
  try {
    if (!FeedIndex::Read(fileName).HasChannel()) return QStringLiteral("документ не является лентой RSS");
  } catch (const FeedDocumentError& error) {
    return error.Message();
  }
  return std::nullopt;
}
