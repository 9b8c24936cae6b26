// DOS paths on the host: drives, host paths, separators, "." and "..", and
// names found without regard to case.
#include <sys/stat.h>

#include <cctype>

#include <gtest/gtest.h>

#include "platform/dos/files.h"
#include "tests/unit/platform/dos/fixture.h"

namespace dos_test {
namespace {

using namespace pc;

struct PathCase {
  const char* dos;   // UTF-8, converted to CP866
  int result;        // expected result code
  const char* host;  // expected host path relative to the temporary directory
                     // (absolute paths start with '/'); nullptr: not checked
};

class DosPaths : public DosFixture {};

TEST_F(DosPaths, DrivesHostPathsAndNames) {
  fs::path a = MapDrive('A');
  fs::create_directories(a / "sub" / "deep");
  WriteBytes(a / "file.txt", "x");
  fs::create_directories(root_ / "work" / "inner");
  ::setenv("KVALIKS_DRIVE_D", (root_ / "missing").c_str(), 1);
  fs::current_path(root_ / "work");

  const PathCase cases[] = {
      {"a:\\x.txt", kDosOk, "drive_A/x.txt"},
      {"A:/x.txt", kDosOk, "drive_A/x.txt"},
      {"a:x.txt", kDosOk, "drive_A/x.txt"},  // no current directory per drive: the root
      {"a:", kDosOk, "drive_A"},
      {"a:\\", kDosOk, "drive_A"},
      {"a:\\\\sub//deep\\", kDosOk, "drive_A/sub/deep"},  // empty names skipped
      {"a:\\sub\\.\\deep\\.", kDosOk, "drive_A/sub/deep"},
      {"a:\\sub\\deep\\..\\..\\x", kDosOk, "drive_A/x"},
      {"a:\\..", kDosPathNotFound, nullptr},  // above the drive's root
      {"a:\\sub\\..\\..\\x", kDosPathNotFound, nullptr},
      {"a:\\missing\\x", kDosPathNotFound, nullptr},
      {"a:\\file.txt\\x", kDosPathNotFound, nullptr},  // a file is not a directory
      {"a:\\missing\\..\\x", kDosPathNotFound, nullptr},
      {"b:\\x", kDosDriveNotReady, nullptr},  // not mapped
      {"z:", kDosDriveNotReady, nullptr},
      {"d:\\x", kDosDriveNotReady, nullptr},  // mapped to a directory that is not there
      {"1:\\x", kDosPathNotFound, nullptr},
      {"", kDosPathNotFound, nullptr},
      {"a:\\wild?.txt", kDosPathNotFound, nullptr},
      {"a:\\st*r", kDosPathNotFound, nullptr},
      {"a:\\co:lon", kDosPathNotFound, nullptr},
      {"a:\\ctrl\x01.txt", kDosPathNotFound, nullptr},
      {"inner\\x", kDosOk, "work/inner/x"},  // relative to the current directory
      {"x", kDosOk, "work/x"},
      {".", kDosOk, "work"},
      {"..\\drive_A\\file.txt", kDosOk, "drive_A/file.txt"},
      {"inner\\..\\..\\work", kDosOk, "work"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dos);
    fs::path host;
    ASSERT_EQ(ResolveDosPath(Dos(c.dos), host), c.result);
    if (c.host == nullptr) continue;
    // Relative host paths stay relative; compare what they name.
    fs::path got = host.is_absolute() ? host : fs::current_path() / host;
    EXPECT_EQ(got.lexically_normal() / "", (root_ / c.host).lexically_normal() / "");
    EXPECT_EQ(host.is_absolute(), std::string_view(c.dos).find(':') != std::string_view::npos);
  }
}

TEST_F(DosPaths, RootedHostPathStartsAtTheHostRoot) {
  fs::create_directories(root_ / "Dir");
  // "\tmp\kvaliks-dos-...\dir\x" typed with backslashes and in another case.
  std::string typed = (root_ / "DIR" / "x").string();
  for (char& ch : typed)
    if (ch == '/') ch = '\\';
  fs::path host;
  ASSERT_EQ(ResolveDosPath(Dos(typed), host), kDosOk);
  EXPECT_EQ(host, root_ / "Dir" / "x");
  ASSERT_EQ(ResolveDosPath(Dos("\\"), host), kDosOk);
  EXPECT_EQ(host, fs::path("/"));
  ASSERT_EQ(ResolveDosPath(Dos("\\..\\.."), host), kDosOk);  // the host's root is its own parent
  EXPECT_EQ(host, fs::path("/"));
}

TEST_F(DosPaths, DriveCDefaultsUnderHomeAndIsMadeOnFirstUse) {
  fs::path c = root_ / "home" / ".kvaliks" / "c";
  ASSERT_FALSE(fs::exists(c));
  fs::path host;
  ASSERT_EQ(ResolveDosPath(Dos("c:\\TEST_ADM"), host), kDosOk);
  EXPECT_EQ(host, c / "TEST_ADM");
  EXPECT_TRUE(fs::is_directory(c));
  EXPECT_EQ(MakeDirectory(Dos("c:\\TEST_ADM")), kDosOk);

  // A setting wins; an empty one counts as not set.
  fs::path mapped = MapDrive('C');
  ASSERT_EQ(ResolveDosPath(Dos("c:\\x"), host), kDosOk);
  EXPECT_EQ(host, mapped / "x");
  ::setenv("KVALIKS_DRIVE_C", "", 1);
  ASSERT_EQ(ResolveDosPath(Dos("c:\\x"), host), kDosOk);
  EXPECT_EQ(host, c / "x");

  ::unsetenv("HOME");
  ::unsetenv("KVALIKS_DRIVE_C");
  EXPECT_EQ(ResolveDosPath(Dos("c:\\x"), host), kDosDriveNotReady);
}

TEST_F(DosPaths, NamesAreFoundWhateverTheCase) {
  fs::path a = MapDrive('A');
  fs::create_directories(a / "DataBase" / "ТестОут");
  WriteBytes(a / "DataBase" / "ТестОут" / "Prohod.OUT", "r");
  WriteBytes(a / "ёлка.txt", "r");
  WriteBytes(a / "ЁЖИК", "r");
  WriteBytes(a / "abc", "lower");
  WriteBytes(a / "ABC", "upper");
  WriteBytes(a / "\xC1\x81", "overlong A");  // not the UTF-8 of any CP866 name

  const PathCase cases[] = {
      {"a:\\database\\тестоут\\PROHOD.out", kDosOk, "drive_A/DataBase/ТестОут/Prohod.OUT"},
      {"a:\\DATABASE\\ТЕСТОУТ\\prohod.OUT", kDosOk, "drive_A/DataBase/ТестОут/Prohod.OUT"},
      {"a:\\ЁЛКА.TXT", kDosOk, "drive_A/ёлка.txt"},
      {"a:\\ёжик", kDosOk, "drive_A/ЁЖИК"},
      {"a:\\abc", kDosOk, "drive_A/abc"},  // the spelling typed first
      {"a:\\ABC", kDosOk, "drive_A/ABC"},
      {"a:\\aBc", kDosOk, "drive_A/ABC"},  // else the smallest host name
      {"a:\\a", kDosOk, "drive_A/a"},      // not found: a new name as typed
      {"a:\\Новый.Txt", kDosOk, "drive_A/Новый.Txt"},
      {"a:\\ДАТАБАЗА\\x", kDosPathNotFound, nullptr},  // Cyrillic is not ASCII
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dos);
    fs::path host;
    ASSERT_EQ(ResolveDosPath(Dos(c.dos), host), c.result);
    if (c.host) {
      EXPECT_EQ(host, root_ / c.host);
    }
  }
  EXPECT_TRUE(FileExists(Dos("a:\\DataBase\\тестоут\\prohod.out")));
  EXPECT_FALSE(FileExists(Dos("a:\\DATABASE")));  // a directory is not a file
}

struct KindCase {
  const char* name;    // host name; looked up as typed and in upper case
  bool file;           // FileExists
  bool identified;     // IdentityOf finds the file or directory it leads to
  int refusing_links;  // Open with FinalLink::kRefuse
  bool as_directory;   // "name\\x" resolves
};

// Whatever the entry (a file, a directory, a link to either, a link to
// nothing, no entry at all) and whether its spelling is found as typed or in
// the directory's listing, a name is seen as the same thing.
TEST_F(DosPaths, AnEntryIsSeenAlikeUnderEverySpelling) {
  fs::create_directories(root_ / "dir");
  WriteBytes(root_ / "file", "x");
  WriteBytes(root_ / "dir" / "x", "y");
  fs::create_symlink(root_ / "file", root_ / "tofile");
  fs::create_directory_symlink(root_ / "dir", root_ / "todir");
  fs::create_symlink(root_ / "nowhere", root_ / "dangling");
  const KindCase cases[] = {
      {"file", true, true, kDosOk, false},
      {"dir", false, true, kDosAccessDenied, true},
      {"tofile", true, true, kDosAccessDenied, false},
      {"todir", false, true, kDosAccessDenied, true},
      {"dangling", false, false, kDosAccessDenied, false},
      {"none", false, false, kDosFileNotFound, false},
  };
  for (const KindCase& c : cases) {
    std::string upper = c.name;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    for (const std::string& spelling : {std::string(c.name), upper}) {
      SCOPED_TRACE(spelling);
      EXPECT_EQ(FileExists(Dos(spelling)), c.file);
      const auto identity = IdentityOf(Dos(spelling));
      EXPECT_EQ(identity.has_value(), c.identified);
      if (identity) {
        struct stat st {};
        ASSERT_EQ(::stat((root_ / c.name).c_str(), &st), 0);
        EXPECT_EQ(identity->inode, static_cast<std::uint64_t>(st.st_ino));
      }
      RecordFile f(1);
      EXPECT_EQ(f.Open(Dos(spelling), FinalLink::kRefuse), c.refusing_links);
      f.Close();
      fs::path host;
      EXPECT_EQ(ResolveDosPath(Dos(spelling + "\\x"), host) == kDosOk, c.as_directory);
    }
  }
}

TEST_F(DosPaths, NewNamesAreCreatedAsTyped) {
  fs::path a = MapDrive('A');
  fs::create_directories(a / "Results");
  EXPECT_EQ(MakeDirectory(Dos("a:\\RESULTS\\Папка")), kDosOk);
  RecordFile f(84);
  EXPECT_EQ(f.Create(Dos("a:\\results\\ПАПКА\\Prohod.Out")), kDosOk);
  EXPECT_EQ(f.Close(), kDosOk);
  TextFile t;
  EXPECT_EQ(t.Create(Dos("a:\\results\\Dozorn.PTH")), kDosOk);
  EXPECT_EQ(t.Close(), kDosOk);
  EXPECT_EQ(Listing(a), std::vector<std::string>{"Results"});
  EXPECT_EQ(Listing(a / "Results"), (std::vector<std::string>{"Dozorn.PTH", "Папка"}));
  EXPECT_EQ(Listing(a / "Results" / "Папка"), std::vector<std::string>{"Prohod.Out"});

  // Creating again under another case empties the same file.
  WriteBytes(a / "Results" / "Dozorn.PTH", "old");
  EXPECT_EQ(t.Create(Dos("a:\\RESULTS\\DOZORN.pth")), kDosOk);
  EXPECT_EQ(t.Close(), kDosOk);
  EXPECT_EQ(Listing(a / "Results"), (std::vector<std::string>{"Dozorn.PTH", "Папка"}));
  EXPECT_EQ(ReadBytes(a / "Results" / "Dozorn.PTH"), "");
}

}  // namespace
}  // namespace dos_test
