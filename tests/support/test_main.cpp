#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

int main(int argc, char* argv[]) {
  // Test discovery runs the binaries during the build, without a display.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // The side panel's news page is never fetched from the internet in a test: port 9 of this
  // machine refuses at once.
  if (!std::getenv("QUORVANE_NEWS_URL")) setenv("QUORVANE_NEWS_URL", "http://127.0.0.1:9/news", 1);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
