/*
 * Checks file-mask matching and directory searches on real directories. The mask cases are a table
 * run through one parameterised test. The search tests fill a scratch directory in SetUp, walk a
 * search with FindAll and compare it with Expected, which lists the same directory through
 * readdir, so the directory must not change between the two walks. Checks that change the current
 * directory or the user run in a forked child, whose exit status carries the verdict back.
 */
#include "platform/file/file_find.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file/file_test_util.h"

namespace {

using qv::file_test::RunInChild;
using qv::file_test::TempDir;
using qv::file_test::WriteWholeFile;
using qv::platform::MatchesFileMask;

struct MaskCase {
  const char* name;  // code page 1252
  const char* mask;
  bool matches;
};

// Bytes above ASCII as \xNN, so that test names stay plain text.
std::string Printable(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Unsigned, because a plain char may be negative for bytes above 0x7F; it would then pass the
  // ASCII test below.
  for (const unsigned char byte : text) {
    if (byte < 0x80) {
      out += static_cast<char>(byte);
    } else {
      out += "\\x";
      // The high half comes first: 0xE7 gives kHex[14] and kHex[7], so the text reads \xE7.
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
  return out;
}

// gtest finds this overload through the argument's namespace and uses it to describe a failing
// case; without it the struct would be shown as raw bytes, mostly pointer values.
std::ostream& operator<<(std::ostream& out, const MaskCase& c) {
  return out << "name \"" << Printable(c.name) << "\" mask \"" << Printable(c.mask) << "\"";
}

class MaskTest : public ::testing::TestWithParam<MaskCase> {};

TEST_P(MaskTest, Matches) {
  const MaskCase& c = GetParam();
  EXPECT_EQ(MatchesFileMask(c.name, c.mask), c.matches);
}

// Cases are numbered by position, so one inserted in the middle renames the tests after it. In
// "abcabd" against "*abd" the star must give up its first try: "ab" fits at the start but "c" is
// not "d", so the star has to grow to "abc".
INSTANTIATE_TEST_SUITE_P(
    Masks, MaskTest,
    ::testing::Values(
        // Letter case does not count, on either side.
        MaskCase{"cnlc0115.txt", "CNLC*.TXT", true}, MaskCase{"CNLC0115.TXT", "cnlc*.txt", true},
        MaskCase{"Fiscal.dat", "FISCAL*.*", true}, MaskCase{"fiscal.dat", "Fiscal*.*", true},
        MaskCase{"a\xE7\xE3o.txt", "A\xC7\xC3O.*", true},  // "ação.txt" and "AÇÃO.*"
        MaskCase{"CNSM0115.TXT", "CNLC*.TXT", false},
        MaskCase{"CNLC0115.TXT.BAK", "CNLC*.TXT", false},
        // "*" takes any run, none included; backtracking finds the later match.
        MaskCase{"CNLC.TXT", "CNLC*.TXT", true}, MaskCase{"abcabd", "*abd", true},
        MaskCase{"aXbXc", "a*b*c", true}, MaskCase{"aXbX", "a*b*c", false}, MaskCase{"", "*", true},
        MaskCase{"anything", "*", true},
        // A final ".*" also matches a name without the dot.
        MaskCase{"README", "*.*", true}, MaskCase{"a.b.c", "*.*", true},
        MaskCase{"CNLC0115", "CNLC*.*", true}, MaskCase{"TBSITUA", "TBSITUA.*", true},
        MaskCase{"TBSITUA.DAT", "TBSITUA.*", true}, MaskCase{"TBSITUAX", "TBSITUA.*", false},
        MaskCase{"TBSITUAX.DAT", "TBSITUA.*", false},
        // "?" is exactly one character, never none.
        MaskCase{"A", "?", true}, MaskCase{"", "?", false}, MaskCase{"AB", "?", false},
        MaskCase{"AB.TXT", "A?.TXT", true}, MaskCase{"A.TXT", "A?.TXT", false},
        MaskCase{"CNLC115.TXT", "CNLC????.TXT", false},
        MaskCase{"CNLC0115.TXT", "CNLC????.TXT", true},
        // Everything else is itself; an empty mask matches nothing.
        MaskCase{"abc", "ABC", true}, MaskCase{"abd", "abc", false}, MaskCase{"abc", "", false},
        MaskCase{"a.txt", "a_txt", false}));

// Names of `directory` in the order readdir gives them.
std::vector<std::string> DirectoryOrder(const std::string& directory) {
  std::vector<std::string> names;
  // A directory that cannot be opened gives an empty list. The dot entries are included here;
  // Expected drops them, as no test asks for them.
  if (DIR* dir = opendir(directory.c_str())) {
    while (const dirent* entry = readdir(dir)) names.emplace_back(entry->d_name);
    closedir(dir);
  }
  return names;
}

struct Found {
  std::string name;
  std::string path;
  bool directory;
  uint64_t length;
  bool operator==(const Found&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Found& f) {
  return out << f.name << (f.directory ? "/" : "") << " " << f.length;
}

// Walks a search with MFC's protocol.
std::vector<Found> FindAll(CFileFind& finder) {
  std::vector<Found> found;
  // FindNextFile returns false already on the last match, while that entry is still current, so
  // the entry is stored before the result is tested. Three matches return true, true, false and
  // give three items. Call this only after a successful FindFile: otherwise one item with an empty
  // name comes back.
  for (bool more = true; more;) {
    more = finder.FindNextFile();
    found.push_back(
        {finder.GetFileName(), finder.GetFilePath(), finder.IsDirectory(), finder.GetLength()});
  }
  return found;
}

class FindFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.ok());
    WriteWholeFile(dir_.File("CNLC0115.TXT"), "12345");
    WriteWholeFile(dir_.File("cnlc0215.txt"), "1");
    WriteWholeFile(dir_.File("CNSM0115.TXT"), "");
    WriteWholeFile(dir_.File("notes"), "");
    ASSERT_EQ(mkdir(dir_.File("CNLC.DIR").c_str(), 0755), 0);
  }

  // What a search of `names` must find, in directory order.
  std::vector<Found> Expected(const std::set<std::string>& names) const {
    std::vector<Found> expected;
    for (const std::string& name : DirectoryOrder(dir_.path())) {
      if (names.count(name) == 0) continue;
      struct stat st {};
      stat(dir_.File(name).c_str(), &st);
      const bool directory = S_ISDIR(st.st_mode);
      // A directory's st_size depends on the file system; a search is expected to report 0 for it.
      expected.push_back(
          {name, dir_.File(name), directory, directory ? 0 : static_cast<uint64_t>(st.st_size)});
    }
    return expected;
  }

  TempDir dir_;
};

TEST_F(FindFileTest, ReturnsMatchesInDirectoryOrderWithDirectories) {
  CFileFind finder;
  ASSERT_TRUE(finder.FindFile(dir_.path(), "cnlc*.*").ok());
  EXPECT_EQ(FindAll(finder), Expected({"CNLC0115.TXT", "cnlc0215.txt", "CNLC.DIR"}));
}

TEST_F(FindFileTest, NeverReturnsTheDotEntries) {
  CFileFind finder;
  ASSERT_TRUE(finder.FindFile(dir_.path() + "/", "*").ok());
  // The search directory ends in "/" and Expected joins with a single one, so the paths agree only
  // if the slash is not doubled.
  EXPECT_EQ(FindAll(finder),
            Expected({"CNLC0115.TXT", "cnlc0215.txt", "CNSM0115.TXT", "notes", "CNLC.DIR"}));
}

TEST_F(FindFileTest, APatternIsTheDirectoryFollowedByTheMask) {
  CFileFind finder;
  ASSERT_TRUE(finder.FindFile(dir_.path() + "/CNLC????.TXT").ok());
  EXPECT_EQ(FindAll(finder), Expected({"CNLC0115.TXT", "cnlc0215.txt"}));

  // Without a directory the search runs in the current directory.
  const std::string directory = dir_.path();
  // The current directory belongs to the whole process, so chdir happens in a child. Status 1
  // means the set-up failed, 2 a wrong result; the expected path is the bare name, without "./".
  const int found = RunInChild([&] {
    CFileFind here;
    if (chdir(directory.c_str()) != 0 || !here.FindFile("CNSM*.TXT").ok()) return 1;
    return here.FindNextFile() == false && here.GetFilePath() == "CNSM0115.TXT" ? 0 : 2;
  });
  EXPECT_EQ(found, 0);
}

TEST_F(FindFileTest, FollowsMfcProtocol) {
  CFileFind finder;
  ASSERT_TRUE(finder.FindFile(dir_.path(), "CNSM*").ok());
  EXPECT_EQ(finder.GetFileName(), "");  // nothing before the first FindNextFile
  EXPECT_FALSE(finder.FindNextFile());  // the only match is also the last
  EXPECT_EQ(finder.GetFileName(), "CNSM0115.TXT");
  EXPECT_EQ(finder.GetFilePath(), dir_.File("CNSM0115.TXT"));
  EXPECT_FALSE(finder.IsDirectory());
  EXPECT_FALSE(finder.FindNextFile());  // past the last: no entry
  EXPECT_EQ(finder.GetFileName(), "");

  // A new search replaces the old one.
  ASSERT_TRUE(finder.FindFile(dir_.path(), "notes").ok());
  EXPECT_FALSE(finder.FindNextFile());
  EXPECT_EQ(finder.GetFileName(), "notes");
  finder.Close();
  EXPECT_EQ(finder.GetFileName(), "");
}

// The NUL case passes a length of 2 to std::string, which keeps both bytes. Cut at the NUL, the
// text would name the existing scratch directory and the search would find its files.
TEST_F(FindFileTest, RefusedSearches) {
  const struct {
    const char* what;
    std::string directory;
    const char* mask;
    CFileError::Cause cause;
  } cases[] = {
      {"no match", dir_.path(), "ESCT*.*", CFileError::fileNotFound},
      {"missing directory", dir_.File("nodir"), "*.*", CFileError::badPath},
      {"a file as directory", dir_.File("notes"), "*.*", CFileError::badPath},
      {"directory holding a NUL", dir_.path() + std::string("\0x", 2), "*", CFileError::badPath},
  };
  for (const auto& c : cases) {
    CFileFind finder;
    EXPECT_EQ(finder.FindFile(c.directory, c.mask).cause, c.cause) << c.what;
    EXPECT_FALSE(finder.FindNextFile()) << c.what;
    EXPECT_EQ(finder.GetFileName(), "") << c.what;
  }
}

// Permissions are ignored by root; as root the search runs in a child that
// gives its rights up first.
TEST_F(FindFileTest, AnUnreadableDirectoryIsAccessDenied) {
  const std::string locked = dir_.File("locked");
  ASSERT_EQ(mkdir(locked.c_str(), 0700), 0);
  // mkdtemp makes the scratch directory accessible to its owner only; a child that has become
  // another user could not even reach the directory inside it.
  ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
  // Shares the exit status with the causes, so it must fit 0 to 255 and equal none of them.
  constexpr int kCannotDropRights = 200;
  const int cause = RunInChild([&] {
    // The group goes first: once setuid has given up root, setgid would be refused.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return kCannotDropRights;
    CFileFind finder;
    return static_cast<int>(finder.FindFile(locked, "*").cause);
  });
  if (cause == kCannotDropRights) GTEST_SKIP() << "running as root and cannot give rights up";
  EXPECT_EQ(cause, CFileError::accessDenied) << CFileErrorCauseName(CFileError::Cause(cause));
}

TEST_F(FindFileTest, NamesComeInCodePage1252AndOthersAreLeftOut) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  // On disk the second letter is the two UTF-8 bytes C3 87, while the search must return the
  // single byte C7.
  WriteWholeFile(dir.File("A\u00C7\u00C3O.TXT"), "x");  // "AÇÃO.TXT"
  WriteWholeFile(dir.File("\u65E5\u672C.TXT"), "x");    // no code page 1252 letters
  WriteWholeFile(dir.File("\xFF\xFE.TXT"), "x");        // not UTF-8
  WriteWholeFile(dir.File("?.TXT"), "x");               // a real question mark
  CFileFind finder;
  ASSERT_TRUE(finder.FindFile(dir.path(), "*.txt").ok());
  std::set<std::string> names;
  for (const Found& f : FindAll(finder)) names.insert(f.name);
  EXPECT_EQ(names, (std::set<std::string>{"A\xC7\xC3O.TXT", "?.TXT"}));

  // The mask is code page 1252 too, and its accented letters fold.
  ASSERT_TRUE(finder.FindFile(dir.path(), "a\xE7*").ok());
  EXPECT_FALSE(finder.FindNextFile());
  EXPECT_EQ(finder.GetFileName(), "A\xC7\xC3O.TXT");
  EXPECT_EQ(finder.GetLength(), 1u);
}

TEST_F(FindFileTest, OnlyFilesAndDirectoriesThatExist) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  WriteWholeFile(dir.File("FILE.DAT"), "abc");
  ASSERT_EQ(symlink("FILE.DAT", dir.File("LINK.DAT").c_str()), 0);
  ASSERT_EQ(symlink("MISSING.DAT", dir.File("DANGLING.DAT").c_str()), 0);
  ASSERT_EQ(mkfifo(dir.File("PIPE.DAT").c_str(), 0644), 0);
  CFileFind finder;
  ASSERT_TRUE(finder.FindFile(dir.path(), "*.DAT").ok());
  std::set<std::string> names;
  for (const Found& f : FindAll(finder)) {
    names.insert(f.name);
    // The link's own size would be 8, the length of the text FILE.DAT.
    EXPECT_EQ(f.length, 3u) << f.name;  // a link reports what it points to
  }
  EXPECT_EQ(names, (std::set<std::string>{"FILE.DAT", "LINK.DAT"}));
}

}  // namespace
