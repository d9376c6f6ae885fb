/*
 * Turns a fetched news page into NewsLine values. DecodeNewsPage picks the text encoding from a
 * byte order mark or from a meta declaration in the first 2048 bytes. ParseNewsPage parses the
 * text with libxml2's recovering HTML parser, and every non-empty <a> element at any depth becomes
 * one line; text outside anchors gives none. An anchor's inner markup, with its <br> tags turned
 * into breaks, is the line's text. The anchor's href, align, color, fontsize, bold and italic
 * attributes set the link, alignment, colour, size and style through the small parsers at the end.
 */
#include "news/news_page.h"

#include <QStringDecoder>
#include <libxml/HTMLparser.h>
#include <libxml/HTMLtree.h>
#include <libxml/xmlsave.h>

#include "platform/ansi_text.h"

namespace {

struct Named {
  const char* name;
  QColor color;
};

const Named kColors[] = {
    {"black", {0, 0, 0}},       {"maroon", {128, 0, 0}},   {"green", {0, 128, 0}},     {"olive", {128, 128, 0}},
    {"navy", {0, 0, 128}},      {"purple", {128, 0, 128}}, {"teal", {0, 128, 128}},    {"gray", {128, 128, 128}},
    {"silver", {192, 192, 192}}, {"red", {255, 0, 0}},     {"lime", {0, 255, 0}},      {"yellow", {255, 255, 0}},
    {"blue", {0, 0, 255}},      {"fuchsia", {255, 0, 255}}, {"aqua", {0, 255, 255}},   {"white", {255, 255, 255}},
};

QString Attribute(xmlNodePtr node, const char* name) {
  // xmlGetProp hands back an allocated copy, which is freed once it has been converted; a missing
  // attribute gives an empty string.
  xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
  if (!value) return {};
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(value));
  xmlFree(value);
  return text;
}

// The children of a node written back as HTML, as the browser's innerHTML gives them.
QString InnerMarkup(xmlDocPtr doc, xmlNodePtr node) {
  // The buffer is freed after its content has been copied into the QString.
  xmlBufferPtr buffer = xmlBufferCreate();
  for (xmlNodePtr child = node->children; child; child = child->next) htmlNodeDump(buffer, doc, child);
  const QString markup =
      QString::fromUtf8(reinterpret_cast<const char*>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
  xmlBufferFree(buffer);
  return markup;
}

void CollectAnchors(xmlDocPtr doc, xmlNodePtr node, std::vector<NewsLine>& lines) {
  // Siblings are walked and children recursed into, so lines come out in document order; an anchor
  // nested inside another also gives a line, after the outer one.
  for (xmlNodePtr n = node; n; n = n->next) {
    if (n->type != XML_ELEMENT_NODE) continue;
    if (xmlStrcasecmp(n->name, reinterpret_cast<const xmlChar*>("a")) == 0) {
      // Trimmed of blanks and control characters at both ends.
      QString inner = InnerMarkup(doc, n);
      // Code points up to 32 are cut from both ends, so "\n  Title " gives "Title", and an anchor
      // whose markup is all blanks gives no line.
      qsizetype begin = 0, end = inner.size();
      while (begin < end && inner[begin].unicode() <= 32) ++begin;
      while (end > begin && inner[end - 1].unicode() <= 32) --end;
      inner = inner.mid(begin, end - begin);
      if (!inner.isEmpty()) {
        NewsLine line;
        line.text = NewsLineText(inner);
        line.url = Attribute(n, "href");
        line.align = NewsAlign(Attribute(n, "align"));
        line.color = NewsColor(Attribute(n, "color"));
        line.fontSize = NewsFontSize(Attribute(n, "fontsize"));
        // Any non-empty value turns the style on, whatever it says.
        line.bold = !Attribute(n, "bold").isEmpty();
        line.italic = !Attribute(n, "italic").isEmpty();
        lines.push_back(line);
      }
    }
    CollectAnchors(doc, n->children, lines);
  }
}

// A letter, digit or "_" of the Latin-1 range, as a word of the page's head is made of.
bool IsWordByte(char c) {
  // The byte is read as Latin-1, so bytes above 127 can count as letters too.
  const QChar ch = QChar::fromLatin1(c);
  return ch.isLetterOrNumber() || c == '_';
}
bool IsCharsetByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}
bool IsWindows1251(const QByteArray& charset) {
  for (const char* name : {"windows-1251", "cp1251", "x-cp1251"})
    if (charset.compare(name, Qt::CaseInsensitive) == 0) return true;
  return false;
}
}  // namespace

QByteArray DeclaredCharset(const QByteArray& head) {
  // The text is lowered once for scanning. Values are cut from head by the same offsets, which
  // works because QByteArray::toLower changes only ASCII letters and keeps the length, so a
  // charset name keeps its written case.
  const QByteArray lower = head.toLower();
  const qsizetype n = lower.size();
  auto spaces = [&](qsizetype at) {
    while (at < n && QChar::fromLatin1(lower[at]).isSpace()) ++at;
    return at;
  };
  // The charset named in a content type: "text/html; charset=utf-8".
  auto fromContentType = [](const QByteArray& value) -> QByteArray {
    // The caller lowers value first, so "Charset" is found too.
    const qsizetype word = value.indexOf("charset");
    if (word < 0) return {};
    qsizetype at = word + 7;
    while (at < value.size() && QChar::fromLatin1(value[at]).isSpace()) ++at;
    if (at >= value.size() || value[at] != '=') return {};
    ++at;
    while (at < value.size() && (QChar::fromLatin1(value[at]).isSpace() || value[at] == '"' || value[at] == '\'')) ++at;
    qsizetype end = at;
    while (end < value.size() && IsCharsetByte(value[end])) ++end;
    return value.mid(at, end - at);
  };
  qsizetype at = 0;
  while ((at = lower.indexOf('<', at)) >= 0) {
    if (lower.mid(at, 4) == "<!--") {
      // A commented-out meta declares nothing.
      const qsizetype end = lower.indexOf("-->", at + 4);
      // An unclosed comment hides the rest of the head.
      if (end < 0) break;
      at = end + 3;
      continue;
    }
    const qsizetype tag = at + 5;
    // A "<meta" followed by a word byte is another element, such as "<metadata>".
    if (lower.mid(at, 5) != "<meta" || (tag < n && IsWordByte(lower[tag]))) {  // "<metadata>" is another element
      ++at;
      continue;
    }
    // The meta's attributes, each value as written (quoted or not).
    QByteArray charset, httpEquiv, content;
    qsizetype i = tag;
    while (true) {
      i = spaces(i);
      // A tag left unclosed ends at the next "<".
      if (i >= n || lower[i] == '>' || lower[i] == '<') break;
      if (lower[i] == '/') {
        ++i;
        continue;
      }
      const qsizetype nameStart = i;
      while (i < n && !QChar::fromLatin1(lower[i]).isSpace() && lower[i] != '=' && lower[i] != '>' && lower[i] != '/')
        ++i;
      const QByteArray name = lower.mid(nameStart, i - nameStart);
      i = spaces(i);
      QByteArray value;
      if (i < n && lower[i] == '=') {
        i = spaces(i + 1);
        // A quoted value runs to its closing quote, or to the end of the head when the quote is
        // unclosed; an unquoted value runs to a blank or ">".
        if (i < n && (lower[i] == '"' || lower[i] == '\'')) {
          const char quote = lower[i];
          const qsizetype end = lower.indexOf(quote, i + 1);
          const qsizetype stop = end < 0 ? n : end;
          value = head.mid(i + 1, stop - i - 1);
          i = stop + 1;
        } else {
          const qsizetype valueStart = i;
          while (i < n && !QChar::fromLatin1(lower[i]).isSpace() && lower[i] != '>') ++i;
          value = head.mid(valueStart, i - valueStart);
        }
      }
      if (name == "charset")
        charset = value.trimmed();
      else if (name == "http-equiv")
        httpEquiv = value.trimmed().toLower();
      else if (name == "content")
        content = value;
    }
    // Only <meta charset> and a content-type meta declare the page's charset; the same
    // words in another meta's content declare nothing.
    qsizetype end = 0;
    while (end < charset.size() && IsCharsetByte(charset[end])) ++end;
    if (end > 0) return charset.left(end);
    if (httpEquiv == "content-type") {
      const QByteArray named = fromContentType(content.toLower());
      if (!named.isEmpty()) {
        // The name is found again in the original content, so the name returned keeps its written
        // case.
        const qsizetype from = content.toLower().indexOf(named);
        return content.mid(from, named.size());
      }
    }
    // Scanning goes on after this meta's attributes.
    at = i;
  }
  return {};
}

QString DecodeNewsPage(const QByteArray& bytes) {
  // A byte order mark decides the encoding and is not part of the text.
  if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.mid(3));
  if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
    QStringDecoder utf16(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
    return utf16(bytes.mid(2));
  }
  // A charset declared near the top of the page, in a meta element: the same words in the
  // page's text declare nothing.
  const QByteArray charset = DeclaredCharset(bytes.left(2048));
  // The program's own table reads its own code page: opening the general converter for it
  // costs a megabyte of memory for the whole run.
  if (IsWindows1251(charset)) return ansi::Decode(bytes);
  if (!charset.isEmpty()) {
    // A name QStringDecoder does not know falls through to the code page, just as a page with no
    // declaration does.
    QStringDecoder decoder(charset.constData());
    if (decoder.isValid()) return decoder(bytes);
  }
  return ansi::Decode(bytes);
}

std::vector<NewsLine> ParseNewsPage(const QString& page) {
  std::vector<NewsLine> lines;
  const QByteArray utf8 = page.toUtf8();
  // The page, already decoded, is handed over as UTF-8 with that encoding named. The parser is
  // told to keep off the network and to recover from broken markup without reporting errors.
  htmlDocPtr doc = htmlReadMemory(utf8.constData(), int(utf8.size()), nullptr, "UTF-8",
                                  HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_RECOVER);
  // A page libxml2 cannot parse at all gives no lines.
  if (!doc) return lines;
  CollectAnchors(doc, xmlDocGetRootElement(doc), lines);
  xmlFreeDoc(doc);
  return lines;
}

QColor NewsColor(const QString& name) {
  const QString lower = name.toLower();
  for (const Named& c : kColors)
    if (lower == QLatin1String(c.name)) return c.color;
  // Names match without regard to case; a missing or unknown name gives gray (85, 85, 85).
  return {85, 85, 85};
}

Qt::Alignment NewsAlign(const QString& align) {
  const QString lower = align.toLower();
  if (lower == QLatin1String("left")) return Qt::AlignLeft;
  if (lower == QLatin1String("right")) return Qt::AlignRight;
  // Anything other than left or right is centred, an empty value included.
  return Qt::AlignHCenter;
}

int NewsFontSize(const QString& fontsize) {
  // Blanks may lead the number but not trail it.
  if (fontsize.isEmpty() || fontsize.back().isSpace()) return 8;
  bool ok = false;
  int value = 0;
  if (fontsize.startsWith(u'$'))
    value = fontsize.mid(1).toInt(&ok, 16);
  else if (fontsize.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
    value = fontsize.mid(2).toInt(&ok, 16);
  else
    value = fontsize.toInt(&ok, 10);
  return ok ? value : 8;
}

QString NewsLineText(const QString& innerMarkup) {
  QString text = innerMarkup;
  // Raw line breaks in the markup count for nothing; only the four spellings of <br>, in any case,
  // make breaks, written as "\r\n".
  text.remove(u'\r');
  text.remove(u'\n');
  for (const char* tag : {"<br />", "<br/>", "<br >", "<br>"})
    text.replace(QLatin1String(tag), QStringLiteral("\r\n"), Qt::CaseInsensitive);
  // Each pair of spaces becomes one, in a single pass.
  QString halved;
  halved.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    halved += text[i];
    // The next space is skipped when it pairs with this one, so three spaces become two and four
    // also become two.
    if (text[i] == u' ' && i + 1 < text.size() && text[i + 1] == u' ') ++i;
  }
  return halved;
}
