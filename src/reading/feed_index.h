#pragma once
// A feed file read in one pass into just the texts the view needs: the channel header and,
// for every item, its title, link, description, dates, category and comments as the
// document holds them (before the clean-up). The parser runs without network access,
// without loading a DTD and without expanding entities, so a feed reaches nothing but
// itself; no document tree is kept, so a large feed takes about its own size in memory.

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

// A failure to open or read the document.
class FeedDocumentError : public std::runtime_error {
 public:
  explicit FeedDocumentError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
  const QString& Message() const { return message_; }

 private:
  QString message_;
};

// The file is not well-formed XML (or declares entities); Message() is the parser's own text.
class FeedParseError : public FeedDocumentError {
 public:
  using FeedDocumentError::FeedDocumentError;
};

struct _xmlTextReader;

enum class ItemField { Title, Link, Description, PubDate, DcDate, Category, Comments, Count };

class FeedIndex {
 public:
  // Reads and parses the file. Raises FeedParseError (the parser's message) or
  // FeedDocumentError.
  static FeedIndex Read(const QString& fileName);
  // The same for a document held in memory.
  static FeedIndex FromBytes(const QByteArray& bytes);

  // The root element has content; the header and items are read only then.
  bool RootHasChildren() const { return rootHasChildren_; }
  bool HasChannel() const { return hasChannel_; }
  QString ChannelTitle() const { return Text(channelTitle_); }
  QString ChannelLink() const { return Text(channelLink_); }
  QString ChannelBuilt() const { return Text(channelBuilt_); }

  int ItemCount() const { return int(items_.size()); }
  // The text of the item's first child element of that name: its text and character data
  // joined, text of white space only left out.
  QString Field(int item, ItemField field) const { return Text(items_[item][int(field)]); }

 private:
  struct Span {
    std::uint32_t begin = 0;
    std::uint32_t length = 0;
  };
  QString Text(Span span) const { return QString::fromUtf8(texts_.constData() + span.begin, span.length); }

  friend class FeedIndexBuilder;
  static FeedIndex Parse(_xmlTextReader* reader);
  bool rootHasChildren_ = false;
  bool hasChannel_ = false;
  Span channelTitle_, channelLink_, channelBuilt_;
  std::vector<std::array<Span, int(ItemField::Count)>> items_;
  QByteArray texts_;  // every text, one after another, in UTF-8
};

// Why the file cannot be shown as a feed (the parser's message, or that it holds no channel);
// nothing when it can.
std::optional<QString> FeedFileProblem(const QString& fileName);
