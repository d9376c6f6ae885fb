#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "platform/program_folders.h"

TEST(ProgramFolders, BesideTheProgramOrInTheUsersDataFolder) {
  QTemporaryDir root;
  QProcessEnvironment env;
  env.insert(QStringLiteral("HOME"), root.filePath("home"));
  env.insert(QStringLiteral("XDG_DATA_HOME"), root.filePath("data"));
  const QString copied = root.filePath("copy");
  QDir().mkpath(copied);
  // A copied build that may be written to keeps everything beside the executable.
  ProgramFolders f = ChooseProgramFolders(copied, env, [](const QString&) { return true; });
  EXPECT_EQ(f.data, copied);
  EXPECT_EQ(f.resources, copied);
  EXPECT_TRUE(f.dataProblem.isEmpty());
  // A folder that may be written but takes no file just now (a full disk, no inodes left):
  // the data stay there, and the program says it cannot save.
  f = ChooseProgramFolders(
      copied, env, [](const QString&) { return true; }, [](const QString&) { return false; });
  EXPECT_EQ(f.data, copied);
  EXPECT_TRUE(f.dataProblem.contains(copied)) << f.dataProblem.toStdString();
  EXPECT_TRUE(f.dataProblem.contains(QStringLiteral("ничего не сохраняет")));
  // The real checks on a folder that is fine: no problem.
  EXPECT_TRUE(ChooseProgramFolders(copied, env).dataProblem.isEmpty());
  // The same folder read-only: the data go to the user's folder, made on first start.
  f = ChooseProgramFolders(copied, env, [](const QString&) { return false; });
  EXPECT_EQ(f.data, root.filePath("data/quorvane"));
  EXPECT_TRUE(QDir(f.data).exists());
  EXPECT_EQ(f.resources, copied);
  // Installed: prefix/share/quorvane beside prefix/bin, whatever may be written.
  QDir().mkpath(root.filePath("usr/bin"));
  QDir().mkpath(root.filePath("usr/share/quorvane"));
  f = ChooseProgramFolders(root.filePath("usr/bin"), env, [](const QString&) { return true; });
  EXPECT_EQ(f.data, root.filePath("data/quorvane"));
  EXPECT_EQ(f.resources, QDir::cleanPath(root.filePath("usr/share/quorvane")));
  // Without XDG_DATA_HOME: ~/.local/share.
  env.remove(QStringLiteral("XDG_DATA_HOME"));
  f = ChooseProgramFolders(root.filePath("usr/bin"), env, [](const QString&) { return false; });
  EXPECT_EQ(f.data, root.filePath("home/.local/share/quorvane"));
}
