#include <gtest/gtest.h>

#include "support/files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>

#include "platform/local_files.h"

namespace {

class LocalFiles : public ::testing::Test {
 protected:
  QString Path(const QString& name) const { return dir.filePath(name); }
  QTemporaryDir dir;
};

}  // namespace

TEST_F(LocalFiles, ReadingEndsEveryLineWithCrLf) {
  const struct {
    QByteArray stored;
    QString read;
  } cases[] = {
      {"", ""},
      {"one\r\ntwo", "one\r\ntwo\r\n"},
      {"one\r\ntwo\r\n", "one\r\ntwo\r\n"},
      {"one\ntwo\n", "one\r\ntwo\r\n"},
      {"one\rtwo", "one\r\ntwo\r\n"},
      {"\r\n\r\n", "\r\n\r\n"},
      {"\xcf\xf0\xe8\xe2\xe5\xf2", QStringLiteral("Привет\r\n")},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(WriteBytes(Path("f.txt"), c.stored));
    EXPECT_EQ(GetLocalFile(Path("f.txt")), c.read) << c.stored.toStdString();
  }
}

TEST_F(LocalFiles, ReadingAMissingFileLeavesItEmptyWithItsFolders) {
  const QString file = Path("a/b/missing.txt");
  EXPECT_EQ(GetLocalFile(file), QString());
  EXPECT_TRUE(QFile::exists(file));
  EXPECT_EQ(ReadBytes(file), QByteArray());
}

TEST_F(LocalFiles, SavingWritesTheTextExactlyInWindows1251) {
  const QString file = Path("xml/new.txt");
  SaveLocalFile(file, QStringLiteral("Лента\r\nline"));
  EXPECT_EQ(ReadBytes(file), QByteArray("\xcb\xe5\xed\xf2\xe0\r\nline"));

  SaveLocalFile(file, QStringLiteral("short"));
  EXPECT_EQ(ReadBytes(file), QByteArray("short"));

  SaveLocalFile(file, QString());
  EXPECT_EQ(QFileInfo(file).size(), 0);
  EXPECT_EQ(QDir(Path("xml")).entryList(QDir::Files), QStringList{"new.txt"});  // nothing left beside it
}

TEST_F(LocalFiles, AFailedWriteKeepsTheOldContentWhole) {
  const QString file = Path("archive.xml");
  WriteBytes(file, "old content");

  bool raised = false;
  {
    FileSizeLimit full(4096);  // the write fails half-way, as on a full disk
    ASSERT_TRUE(full.Active());
    try {
      SaveLocalFile(file, QString(100000, u'x'));
    } catch (const LocalFileError& error) {
      raised = true;
      EXPECT_EQ(error.FileName(), file);
      EXPECT_FALSE(error.Message().isEmpty());
    }
  }

  EXPECT_TRUE(raised);
  EXPECT_EQ(ReadBytes(file), QByteArray("old content"));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"archive.xml"});
}

TEST_F(LocalFiles, ASmallFileThatDoesNotFitKeepsTheOldContent) {
  // Small writes are the ones a buffered writer only pushes out at its final flush.
  for (int size : {1, 100, 672, 15000}) {
    const QString file = Path("qv.ini");
    ASSERT_TRUE(WriteBytes(file, "[Form1]\r\nold=1\r\n"));
    bool raised = false;
    {
      FileSizeLimit full(0);
      ASSERT_TRUE(full.Active());
      try {
        SaveLocalFile(file, QString(size, u'x'));
      } catch (const LocalFileError& error) {
        raised = true;
        EXPECT_TRUE(error.Message().contains("qv.ini")) << error.Message().toStdString();
      }
    }
    EXPECT_TRUE(raised) << size;
    EXPECT_EQ(ReadBytes(file), QByteArray("[Form1]\r\nold=1\r\n")) << size;
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"qv.ini"}) << size;
  }
}

TEST_F(LocalFiles, AFullDiskKeepsTheOldContentAndSaysSo) {
  SmallDisk disk(Path("disk"), 64);
  if (!disk.Active()) GTEST_SKIP() << "mounting a small disk needs root";
  const QString file = Path("disk/0qv_arhive.xml");
  ASSERT_TRUE(WriteBytes(file, "three items"));
  disk.Fill();
  try {
    SaveLocalFile(file, QString(300, u'x'));
    ADD_FAILURE() << "a save on a full disk reported success";
  } catch (const LocalFileError& error) {
    EXPECT_TRUE(error.Message().contains(QStringLiteral("нет места"))) << error.Message().toStdString();
  }
  EXPECT_EQ(ReadBytes(file), QByteArray("three items"));
  EXPECT_EQ(QDir(Path("disk")).entryList(QDir::Files | QDir::Hidden), (QStringList{"0qv_arhive.xml", "filler"}));
}

TEST_F(LocalFiles, TemporariesOfSavesThatDiedAreClearedLater) {
  const QString file = Path("qvs.ini");
  ASSERT_TRUE(WriteBytes(file, "old"));
  ASSERT_TRUE(WriteBytes(Path(".qvs.ini.a1B2c3"), "half"));  // a save killed long ago
  ASSERT_TRUE(WriteBytes(Path(".qvs.ini.x9Y8z7"), "half"));  // one that may still be running
  ASSERT_TRUE(WriteBytes(Path(".qv.ini.a1B2c3"), "half"));   // another file's
  for (const char* name : {".qvs.ini.a1B2c3", ".qv.ini.a1B2c3"}) {
    QFile f(Path(name));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-2 * 3600), QFileDevice::FileModificationTime));
  }
  SaveLocalFile(file, "new");
  EXPECT_EQ(ReadBytes(file), QByteArray("new"));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
            (QStringList{".qv.ini.a1B2c3", ".qvs.ini.x9Y8z7", "qvs.ini"}));
}

TEST_F(LocalFiles, ErrorsOnAnExistingPathReachTheCaller) {
  QDir().mkpath(Path("taken.txt"));  // a folder where the file should be
  EXPECT_THROW(GetLocalFile(Path("taken.txt")), LocalFileError);
  EXPECT_THROW(SaveLocalFile(Path("taken.txt"), "x"), LocalFileError);
}

TEST_F(LocalFiles, AFileThatCannotBeCreatedReadsEmptyAndTakesNothing) {
  WriteBytes(Path("plain"), "not a folder");
  const QString file = Path("plain/inner.txt");
  EXPECT_EQ(GetLocalFile(file), QString());
  EXPECT_NO_THROW(SaveLocalFile(file, "text"));
  EXPECT_FALSE(QFile::exists(file));
}

TEST(KilledWhileSaving, EveryFileIsWholeOldOrNew) {
  // The state file (with its side files), the site list, the archive and a record of the
  // items seen, saved over and over by another process that is killed at random moments.
  QTemporaryDir dir;
  QRandomGenerator random(40);
  const QStringList files = {"qv.ini", "qvs.ini", "xml/0qv_arhive.xml", "xml/qv_seen/1feed.xml"};
  int rounds = 0, caughtMidway = 0;
  QSet<QString> saved;  // files seen whole once: from then on never missing or empty
  for (; rounds < 40; ++rounds) {
    QProcess loop;
    loop.start(QStringLiteral(QUORVANE_SAVE_LOOP), {dir.path()});
    ASSERT_TRUE(loop.waitForStarted());
    ASSERT_TRUE(loop.waitForReadyRead(20000));
    QThread::usleep(random.bounded(200, 60000));
    ::kill(pid_t(loop.processId()), SIGKILL);
    ASSERT_TRUE(loop.waitForFinished(20000));
    for (const QString& name : files) {
      const QByteArray now = ReadBytes(dir.filePath(name));
      // Killed before its first save: not there yet, or the empty file a save makes first.
      if (!saved.contains(name) && (now == "<missing>" || now.isEmpty())) continue;
      saved.insert(name);
      const QByteArray a = ReadBytes(dir.filePath("expected/0/" + name));
      const QByteArray b = ReadBytes(dir.filePath("expected/1/" + name));
      EXPECT_TRUE(now == a || now == b) << name.toStdString() << " round " << rounds << ": " << now.size() << " bytes";
    }
    // Side files of the state file are whole too.
    for (const QString& side : QDir(dir.path()).entryList({"*.txt"}, QDir::Files)) {
      const QByteArray now = ReadBytes(dir.filePath(side));
      EXPECT_TRUE(now == ReadBytes(dir.filePath("expected/0/" + side)) || now == ReadBytes(dir.filePath("expected/1/" + side)))
          << side.toStdString();
    }
    // A killed save leaves its unfinished temporary file behind, never a broken target.
    for (const QString& folder : {dir.path(), dir.filePath("xml"), dir.filePath("xml/qv_seen")})
      if (!QDir(folder).entryList({".*.??????"}, QDir::Files | QDir::Hidden).isEmpty()) ++caughtMidway;
  }
  EXPECT_EQ(rounds, 40);
  // The kills landed inside writes, not only between them.
  EXPECT_GT(caughtMidway, 0);
}
