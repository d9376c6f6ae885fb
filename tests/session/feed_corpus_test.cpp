// Every feed in the fixture corpus read as the view reads it, against what it must show.
// Each NAME.xml has NAME.out: what "--print-feed" writes, then its error lines marked
// "stderr: "; a NAME.url holds the address the feed came from. QUORVANE_WRITE_FIXTURES=1
// writes the .out files anew from what the program shows now (to look at before keeping).

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTextStream>

#include "session/print_feed.h"

namespace {

QString Printed(const QString& feed, const QUrl& url) {
  QString out, err;
  {
    QTextStream o(&out), e(&err);
    const int code = PrintFeed(feed, o, e, url);
    EXPECT_EQ(code, err.isEmpty() ? 0 : 1) << feed.toStdString();
  }
  for (const QString& line : err.split(u'\n', Qt::SkipEmptyParts)) out += QStringLiteral("stderr: ") + line + u'\n';
  return out;
}

TEST(FeedCorpus, EachFixtureShowsWhatItsOutFileSays) {
  const QDir dir(QStringLiteral(QUORVANE_TEST_FIXTURES "/feeds"));
  const QStringList feeds = dir.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
  ASSERT_GE(feeds.size(), 13);
  const bool write = qEnvironmentVariableIntValue("QUORVANE_WRITE_FIXTURES") == 1;
  for (const QString& name : feeds) {
    const QString base = dir.filePath(name.chopped(4));
    QFile urlFile(base + QStringLiteral(".url"));
    const QUrl url = urlFile.open(QIODevice::ReadOnly) ? QUrl(QString::fromUtf8(urlFile.readAll()).trimmed()) : QUrl();
    const QString printed = Printed(dir.filePath(name), url);
    QFile expected(base + QStringLiteral(".out"));
    if (write) {
      ASSERT_TRUE(expected.open(QIODevice::WriteOnly | QIODevice::Truncate));
      expected.write(printed.toUtf8());
      continue;
    }
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly)) << name.toStdString() << " has no .out file";
    EXPECT_EQ(printed, QString::fromUtf8(expected.readAll())) << name.toStdString();
  }
}

}  // namespace
