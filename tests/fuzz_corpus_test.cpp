#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "fuzz_targets.h"

// Every input kept in fuzz/corpus (the seeds and whatever once broke a harness) goes
// through its harness again; a broken property aborts the test.
TEST(FuzzCorpus, EveryKeptInputPassesItsHarness) {
  int inputs = 0;
  for (const auto& [name, target] : FuzzTargets()) {
    const QDir corpus(QStringLiteral(QUORVANE_FUZZ_CORPUS "/") + name);
    ASSERT_TRUE(corpus.exists()) << name.toStdString();
    for (const QString& file : corpus.entryList(QDir::Files)) {
      QFile f(corpus.filePath(file));
      ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
      const QByteArray bytes = f.readAll();
      SCOPED_TRACE(name.toStdString() + "/" + file.toStdString());
      target(bytes);
      ++inputs;
    }
  }
  EXPECT_GT(inputs, 10);
}
