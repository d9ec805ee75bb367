// Offering a file: the folder offer writes it whole (replacing an older one), refuses names that
// reach into other folders and falls back to the data directory; the desktop's download folder is
// found as the XDG user-directories convention writes it.
#include "engine/storage/FileOffer.h"

#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "engine/storage/DataDirectory.h"
#include "engine/storage/DownloadFolder.h"
#include "tests/storage/TempDir.h"

namespace {

using askisi::FolderFileOffer;
using askisi::OfferedFile;

// Offers files by name and bytes and reads them back from disk to see where they went and whether
// they are complete. The folder offer is tested directly and through FileOffer::Current, which
// writes to the data directory when no other offer is installed. The search for the download
// folder is tested apart from both, as a function of the home path, an environment value and the
// text of the user-dirs file.
std::string Bytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(FileOfferTest, TheFolderOfferWritesTheBytesWholeAndReplacesAnOlderFile) {
  askisi::testing::TempDir dir;
  // Neither "new" nor "folder" exists yet, so the offer has to create both levels.
  FolderFileOffer offer(dir.path() / "new" / "folder");
  // The explicit length carries the bytes past the embedded NUL. Built as a plain C string the
  // text would stop after 27 bytes: 3 of byte order mark, 10, 2, 8 for the Greek name, 2 and 2.
  const std::string bytes("\xEF\xBB\xBFname,score\r\nΆννα,3\r\n\0end", 29);
  OfferedFile f = offer.Offer("a.csv", bytes, "text/csv");
  ASSERT_TRUE(f.ok) << f.error;
  EXPECT_FALSE(f.downloaded);
  EXPECT_EQ(f.path, dir.path() / "new" / "folder" / "a.csv");
  EXPECT_EQ(Bytes(f.path), bytes);
  f = offer.Offer("a.csv", "second", "text/csv");
  ASSERT_TRUE(f.ok);
  EXPECT_EQ(Bytes(f.path), "second");
  // Nothing but the file is left in the folder (no temporary beside it).
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() / "new" / "folder"),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(FileOfferTest, NamesThatReachIntoOtherFoldersAreRefused) {
  askisi::testing::TempDir dir;
  FolderFileOffer offer(dir.path());
  // The backslash is refused too, although on Linux it is an ordinary character in a file name.
  for (const char* name : {"", ".", "..", "../up.csv", "sub/x.csv", "back\\slash.csv"}) {
    SCOPED_TRACE(name);
    const OfferedFile f = offer.Offer(name, "x", "text/csv");
    EXPECT_FALSE(f.ok);
    EXPECT_NE(f.error.find("not a plain file name"), std::string::npos) << f.error;
  }
  // A refusal must also leave nothing behind: "../up.csv" would have landed in the parent of the
  // temporary folder.
  EXPECT_FALSE(std::filesystem::exists(dir.path().parent_path() / "up.csv"));
}

TEST(FileOfferTest, WithoutAnInstalledOfferFilesGoIntoTheDataDirectory) {
  askisi::testing::TempDir dir;
  askisi::SetDataDirectory(dir.path());
  const OfferedFile f = askisi::FileOffer::Current().Offer("export.csv", "x", "text/csv");
  // The setting is cleared before the assertions, because a failing ASSERT leaves the test at once
  // and would hand this directory on to later tests.
  askisi::SetDataDirectory({});
  ASSERT_TRUE(f.ok) << f.error;
  EXPECT_EQ(f.path, dir.path() / "export.csv");
}

TEST(FileOfferTest, TheDownloadFolderIsFoundAsTheDesktopNamesIt) {
  askisi::testing::TempDir home;
  const std::string h = home.path().string();
  std::filesystem::create_directories(home.path() / "Λήψεις");
  std::filesystem::create_directories(home.path() / "Downloads");
  std::filesystem::create_directories(home.path() / "elsewhere");
  struct Case {
    const char* what;
    std::string environment, userDirs, expected;
  };
  // A candidate counts only if its folder exists and is not the home folder itself; otherwise the
  // search falls back to Downloads. "gone" is deliberately not among the folders created above.
  const Case cases[] = {
      {"the environment first", h + "/elsewhere", "XDG_DOWNLOAD_DIR=\"$HOME/Λήψεις\"\n", h + "/elsewhere"},
      {"a translated name in user-dirs.dirs", "",
       "# written by "
       "xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOWNLOAD_DIR=\"$HOME/Λήψεις\"\n",
       h + "/Λήψεις"},
      {"a folder switched off ($HOME itself)", "", "XDG_DOWNLOAD_DIR=\"$HOME/\"\n", h + "/Downloads"},
      {"a folder that is not there", "$HOME/gone", "XDG_DOWNLOAD_DIR=\"$HOME/gone\"\n", h + "/Downloads"},
      {"nothing said", "", "", h + "/Downloads"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(askisi::DownloadFolderFrom(h, c.environment, c.userDirs), std::filesystem::path(c.expected));
  }
  // With Downloads removed as well no candidate is left, and the answer is an empty path rather
  // than a folder to be created.
  std::filesystem::remove(home.path() / "Downloads");
  EXPECT_EQ(askisi::DownloadFolderFrom(h, "", ""), std::filesystem::path());  // the data directory then
}

}  // namespace
