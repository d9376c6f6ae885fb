// Writes to a store without end, one item more per batch, and says after each batch that it is
// in: the test kills it midway and opens what it left.
#include <QCoreApplication>
#include <cstdio>

#include "store/feed_store.h"

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  if (argc < 2) return 2;
  FeedStore store(QString::fromLocal8Bit(argv[1]));
  const QString feed = QStringLiteral("http://example.org/feed");
  int batch = 0;
  QStringList keys = {QStringLiteral("first")};
  std::function<void()> next = [&] {
    keys.prepend(QStringLiteral("item %1 ").arg(batch) + QString(200, u'ж'));
    store.Merge(feed, keys, [keys](int i) { return StoredItem{{}, keys[i], {}, {}, QString(2000, u'x')}; },
                [&](const MergeResult&) {
                  std::printf("in %d\n", batch++);
                  std::fflush(stdout);
                  next();
                });
  };
  store.Open({}, [&](FeedStore::Opening, const QString&) {
    store.Merge(feed, keys, {}, [&](const MergeResult&) { next(); });
  });
  return app.exec();
}
