#pragma once
// A feed file as the readers see it: parsed by libxml2 without network access, without
// loading a DTD and without expanding entities, so a feed can reach nothing but itself.

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

struct _xmlDoc;
struct _xmlNode;
struct _xmlParserCtxt;

// A failure to open the document.
class FeedDocumentError : public std::runtime_error {
 public:
  explicit FeedDocumentError(const QString& message);
  const QString& Message() const { return message_; }

 private:
  QString message_;
};

// The file is not well-formed XML; Message() is the parser's own text.
class FeedParseError : public FeedDocumentError {
 public:
  using FeedDocumentError::FeedDocumentError;
};

// A node of an active document, or no node at all: a missing child reads as empty.
class FeedNode {
 public:
  FeedNode() = default;
  explicit FeedNode(_xmlNode* node) : node_(node) {}

  bool IsNull() const { return node_ == nullptr; }
  // "item", or with its prefix as written: "dc:date".
  QString Name() const;
  bool IsElementNamed(const char* name) const;
  // Child nodes in order; text made of white space only (indentation) is no node.
  std::vector<FeedNode> ChildNodes() const;
  bool HasChildNodes() const;
  // The first child element of that name; a null node when there is none.
  FeedNode ChildElement(const char* name) const;
  // The text and character data inside the element, joined; empty for a null node.
  QString Text() const;

 private:
  _xmlNode* node_ = nullptr;
};

class QByteArray;

class FeedDocument {
 public:
  FeedDocument();
  ~FeedDocument();
  FeedDocument(const FeedDocument&) = delete;
  FeedDocument& operator=(const FeedDocument&) = delete;

  const QString& FileName() const { return fileName_; }
  void SetFileName(const QString& fileName) { fileName_ = fileName; }

  // Reads and parses the named file. Raises FeedParseError or FeedDocumentError.
  void Activate();
  // Parses a document held in memory, as Activate does a file.
  void ActivateFromBytes(const QByteArray& bytes);
  void Deactivate();
  bool Active() const { return doc_ != nullptr; }
  // Trades parses (and names) with another document; nodes stay valid with their parse.
  void Swap(FeedDocument& other) noexcept;
  FeedNode Root() const;

 private:
  // Runs one parse with the program's parser options and checks what it gave.
  void Parse(const std::function<_xmlDoc*(_xmlParserCtxt*, int)>& read);

  QString fileName_;
  _xmlDoc* doc_ = nullptr;
};

// Why the file cannot be shown as a feed (the parser's message, or that it holds no channel);
// nothing when it can.
std::optional<QString> FeedFileProblem(const QString& fileName);
