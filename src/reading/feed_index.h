#pragma once
// A feed file read in one pass into just the texts the view needs: the channel header and,
// for every item, its title, link, description, dates, category and comments as the
// document holds them (before the clean-up). The parser runs without network access,
// without loading a DTD and without expanding entities, so a feed reaches nothing but
// itself; no document tree is kept, so a large feed takes about its own size in memory.

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QString>
#include <QUrl>
#include <array>
#include <cstdint>
#include <functional>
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

// The file is not well-formed XML, declares entities, is empty or is no XML at all; Message()
// is the parser's own text or the program's words.
class FeedParseError : public FeedDocumentError {
 public:
  using FeedDocumentError::FeedDocumentError;
};

struct _xmlTextReader;

enum class ItemField { Title, Link, Description, PubDate, DcDate, Category, Comments, Count };

// How a text is written in the document: as mark-up (RSS texts, Atom "html" and "xhtml"),
// as plain text (Atom "text", where "<" is a letter), or exactly as the view showed it (the
// program's own archive).
enum class TextForm { Markup, Plain, AsShown };

// Where a document comes from: only the program's own archive file is trusted to hold its
// texts as they were shown; a downloaded feed's marker means nothing.
enum class DocumentOrigin { Download, OwnArchive };

// What a channel says of how often it is worth asking for: RSS `ttl`, the syndication
// module's period and frequency, and the hours (UTC) and days it asks not to be read.
struct ChannelHints {
  int ttlMinutes = 0;         // 0 when none is given
  QString updatePeriod;       // hourly, daily, weekly, monthly, yearly; empty when none
  int updateFrequency = 0;    // times per period; 0 when none is given
  QList<int> skipHours;       // 0..23
  QStringList skipDays;       // Monday..Sunday, as written
  bool operator==(const ChannelHints&) const = default;
};

class FeedIndex {
 public:
  // Reads and parses the file. Raises FeedParseError (the parser's message) or
  // FeedDocumentError.
  static FeedIndex Read(const QString& fileName, DocumentOrigin source = DocumentOrigin::Download);
  // The same for a document held in memory.
  static FeedIndex FromBytes(const QByteArray& bytes, DocumentOrigin source = DocumentOrigin::Download);

  // The root element has content; the header and items are read only then.
  bool RootHasChildren() const { return rootHasChildren_; }
  bool HasChannel() const { return hasChannel_; }
  QString ChannelTitle() const { return Text(channelTitle_); }
  QString ChannelLink() const { return Text(channelLink_); }
  // The base the channel's link is relative to (xml:base in scope), empty when none is given.
  QString ChannelLinkBase() const { return Text(channelLinkBase_); }
  QString ChannelBuilt() const { return Text(channelBuilt_); }
  const ChannelHints& Hints() const { return hints_; }

  int ItemCount() const { return int(items_.size()); }
  // The text of the item's first child element of that name: its text and character data
  // joined, text of white space only left out.
  QString Field(int item, ItemField field) const { return Text(items_[item][int(field)]); }
  TextForm Form(int item, ItemField field) const {
    return storedAsShown_ ? TextForm::AsShown : items_[item][int(field)].plain ? TextForm::Plain : TextForm::Markup;
  }
  // The base the item's link and comments are relative to (xml:base in scope), or empty.
  QString LinkBase(int item) const { return Text(linkBases_[item]); }
  // The item's own identity: an RSS guid (a permalink or not) or an Atom id; empty when none.
  QString Guid(int item) const { return Text(guids_[item]); }
  // The program's own archive, whose channel holds the marker: its texts are stored as they
  // were shown.
  bool StoredAsShown() const { return storedAsShown_; }

 private:
  struct Span {
    std::uint32_t begin = 0;
    std::uint32_t length : 31 = 0;
    std::uint32_t plain : 1 = 0;
  };
  QString Text(Span span) const { return QString::fromUtf8(texts_.constData() + span.begin, span.length); }

  friend class FeedIndexBuilder;
  static FeedIndex Parse(_xmlTextReader* reader, const std::function<QByteArray()>& head, DocumentOrigin source);
  bool rootHasChildren_ = false;
  bool hasChannel_ = false;
  bool storedAsShown_ = false;
  Span channelTitle_, channelLink_, channelBuilt_, channelLinkBase_;
  std::vector<std::array<Span, int(ItemField::Count)>> items_;
  std::vector<Span> linkBases_;
  std::vector<Span> guids_;
  ChannelHints hints_;
  QByteArray texts_;  // every text, one after another, in UTF-8
};

// Why the file cannot be shown as a feed (the parser's message, or that it holds no channel);
// nothing when it can.
std::optional<QString> FeedFileProblem(const QString& fileName);
