/*
 * Checks the reader and writer of the registry text against each other. One table holds readable
 * texts with the exact form the writer must give back; each row is parsed, formatted, then parsed
 * and formatted again from that form. A second table holds texts that must be refused, with the
 * line and part of the message. Two further tests build large inputs: keys at and past the depth
 * limit, and one key with many values and subkeys, whose index is then exercised directly. Every
 * parse gets a fresh tree, because ParseRegFile expects an empty one.
 */
#include "platform/registry/reg_file.h"

#include <gtest/gtest.h>

#include <string>

namespace qv::registry::detail {
namespace {

struct GoodFile {
  const char* what;
  std::string text;       // as a person or an older writer left it
  std::string canonical;  // as the writer puts it back
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// GoodFile. Failures then show the row's description in place of a dump of the struct.
void PrintTo(const GoodFile& row, std::ostream* os) {
  *os << row.what;
}

const std::string kHeader = "Windows Registry Editor Version 5.00\n";

class GoodFileTest : public testing::TestWithParam<GoodFile> {};

TEST_P(GoodFileTest, ReadsAndWritesCanonically) {
  const GoodFile& row = GetParam();
  RegTree tree;
  ParseError error;
  // Fatal on failure, since a refused text leaves only part of the file in the tree and the
  // comparison below would mean nothing.
  ASSERT_TRUE(ParseRegFile(row.text, tree, error))
      << "line " << error.line << ": " << error.message << "\n"
      << row.text;
  // Compares the whole text, so section order, blank lines, letter case and escapes are all
  // covered by one check.
  EXPECT_EQ(FormatRegFile(tree), row.canonical) << row.text;

  // The canonical text reads back to itself.
  RegTree again;
  ASSERT_TRUE(ParseRegFile(row.canonical, again, error)) << error.message;
  // A second round must change nothing; otherwise each rewrite of the file could alter it a little
  // more.
  EXPECT_EQ(FormatRegFile(again), row.canonical);
}

// Order comes from first mention, and an implied parent counts as mentioned. In the row with
// Z\Child, A, Z, Z\Bee, the first section already creates Z, so Z comes before A, and the later
// [Z] only adds a value to it. The output is Z, Z\Child, Z\Bee, A. The roots are the exception:
// HKEY_LOCAL_MACHINE goes first even when the file names HKEY_CLASSES_ROOT before it.
INSTANTIATE_TEST_SUITE_P(
    Files, GoodFileTest,
    testing::Values(
        GoodFile{"empty file", "", kHeader},
        GoodFile{"only blanks and comments", "\n; nothing here\n  \n", kHeader},
        GoodFile{"header only", kHeader, kHeader},
        GoodFile{
            "BOM, CRLF, comments and blank lines",
            "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n\r\n; a note\r\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE]\r\n\r\n\"A\"=\"1\"\r\n; between\r\n\"B\"=\"2\"\r\n",
            kHeader + "\n[HKEY_LOCAL_MACHINE\\SOFTWARE]\n\"A\"=\"1\"\n\"B\"=\"2\"\n"},
        GoodFile{"last line without a line end", kHeader + "[HKEY_LOCAL_MACHINE\\K]\n\"A\"=\"1\"",
                 kHeader + "\n[HKEY_LOCAL_MACHINE\\K]\n\"A\"=\"1\"\n"},
        GoodFile{"a deep section implies its parents", kHeader + "[HKEY_LOCAL_MACHINE\\A\\B\\C]\n",
                 kHeader + "\n[HKEY_LOCAL_MACHINE\\A]\n\n[HKEY_LOCAL_MACHINE\\A\\B]\n\n"
                           "[HKEY_LOCAL_MACHINE\\A\\B\\C]\n"},
        GoodFile{
            "keys without values survive",
            kHeader + "[HKEY_LOCAL_MACHINE\\Empty]\n\n[HKEY_LOCAL_MACHINE\\Full]\n\"v\"=\"x\"\n",
            kHeader + "\n[HKEY_LOCAL_MACHINE\\Empty]\n\n[HKEY_LOCAL_MACHINE\\Full]\n\"v\"=\"x\"\n"},
        GoodFile{"children are written after their parent, siblings in file order",
                 kHeader + "[HKEY_LOCAL_MACHINE\\Z\\Child]\n[HKEY_LOCAL_MACHINE\\A]\n"
                           "[HKEY_LOCAL_MACHINE\\Z]\n\"z\"=\"1\"\n[HKEY_LOCAL_MACHINE\\Z\\Bee]\n",
                 kHeader +
                     "\n[HKEY_LOCAL_MACHINE\\Z]\n\"z\"=\"1\"\n\n[HKEY_LOCAL_MACHINE\\Z\\Child]\n\n"
                     "[HKEY_LOCAL_MACHINE\\Z\\Bee]\n\n[HKEY_LOCAL_MACHINE\\A]\n"},
        GoodFile{"a key named twice gathers both sections, in any letter case",
                 kHeader + "[HKEY_LOCAL_MACHINE\\Soft]\n\"a\"=\"1\"\n[hkey_local_machine\\SOFT]\n"
                           "\"b\"=\"2\"\n",
                 kHeader + "\n[HKEY_LOCAL_MACHINE\\Soft]\n\"a\"=\"1\"\n\"b\"=\"2\"\n"},
        GoodFile{"a value named twice keeps its first place and its last text",
                 kHeader + "[HKEY_LOCAL_MACHINE\\K]\n\"Arquivo\"=\"1\"\n\"x\"=\"2\"\n"
                           "\"ARQUIVO\"=\"3\"\n",
                 kHeader + "\n[HKEY_LOCAL_MACHINE\\K]\n\"Arquivo\"=\"3\"\n\"x\"=\"2\"\n"},
        GoodFile{"escapes", kHeader + "[HKEY_LOCAL_MACHINE\\K]\n\"a\\\\b\"=\"C:\\\\d \\\"q\\\"\"\n",
                 kHeader + "\n[HKEY_LOCAL_MACHINE\\K]\n\"a\\\\b\"=\"C:\\\\d \\\"q\\\"\"\n"},
        GoodFile{
            "default value as @ and as an empty name",
            kHeader + "[HKEY_LOCAL_MACHINE\\K]\n@=\"one\"\n[HKEY_LOCAL_MACHINE\\L]\n\"\"=\"two\"\n",
            kHeader +
                "\n[HKEY_LOCAL_MACHINE\\K]\n@=\"one\"\n\n[HKEY_LOCAL_MACHINE\\L]\n@=\"two\"\n"},
        GoodFile{"blanks around lines and around =",
                 kHeader + "  [HKEY_LOCAL_MACHINE\\K]\t\n\t\"a\" = \"x y \"  \n@\t=\"\"\n",
                 kHeader + "\n[HKEY_LOCAL_MACHINE\\K]\n\"a\"=\"x y \"\n@=\"\"\n"},
        GoodFile{
            "values of a root key; HKEY_LOCAL_MACHINE is written first",
            kHeader + "[HKEY_CLASSES_ROOT\\.in68]\n@=\"x\"\n[HKEY_LOCAL_MACHINE]\n\"r\"=\"1\"\n",
            kHeader +
                "\n[HKEY_LOCAL_MACHINE]\n\"r\"=\"1\"\n\n[HKEY_CLASSES_ROOT\\.in68]\n@=\"x\"\n"},
        GoodFile{"brackets, quotes, '=' and ';' inside names and values",
                 kHeader + "[HKEY_LOCAL_MACHINE\\a]b [c] \"d\"]\n\"x=;[y]\"=\";=[z]\"\n",
                 kHeader + "\n[HKEY_LOCAL_MACHINE\\a]b [c] \"d\"]\n\"x=;[y]\"=\";=[z]\"\n"},
        GoodFile{
            "UTF-8 names and values, inside and outside code page 1252",
            kHeader +
                "[HKEY_LOCAL_MACHINE\\A\xC3\xA7\xC3\xA3o]\n\"\xE2\x82\xAC\"=\"\xE6\x97\xA5\"\n",
            kHeader + "\n[HKEY_LOCAL_MACHINE\\A\xC3\xA7\xC3\xA3o]\n\"\xE2\x82\xAC\"="
                      "\"\xE6\x97\xA5\"\n"}));

struct BadFile {
  std::string text;
  // Counted from 1 over every physical line, blanks and comments included.
  int line;
  const char* message;  // a part of the message
};

// PrintToString quotes and escapes the text, which keeps rows holding control characters or broken
// UTF-8 readable in a failure report.
void PrintTo(const BadFile& row, std::ostream* os) {
  *os << testing::PrintToString(row.text);
}

class BadFileTest : public testing::TestWithParam<BadFile> {};

TEST_P(BadFileTest, NamesTheLine) {
  const BadFile& row = GetParam();
  RegTree tree;
  ParseError error;
  ASSERT_FALSE(ParseRegFile(row.text, tree, error));
  EXPECT_EQ(error.line, row.line) << error.message;
  // Searches for a part only, so the wording around it can change without touching the table.
  EXPECT_NE(error.message.find(row.message), std::string::npos) << error.message;
}

const std::string kKey = "[HKEY_LOCAL_MACHINE\\K]\n";

INSTANTIATE_TEST_SUITE_P(
    Files, BadFileTest,
    testing::Values(
        BadFile{"REGEDIT4\n", 1, "expected \"Windows Registry Editor Version 5.00\""},
        BadFile{"\n; comment\nWindows Registry Editor Version 4.00\n", 3, "as the first line"},
        BadFile{"[HKEY_LOCAL_MACHINE\\K]\n", 1, "as the first line"},
        BadFile{kHeader + "[HKEY_CURRENT_USER\\K]\n", 2, "unknown root key \"HKEY_CURRENT_USER\""},
        BadFile{kHeader + "[-HKEY_LOCAL_MACHINE\\K]\n", 2, "unknown root key"},
        BadFile{kHeader + "[HKEY_LOCAL_MACHINE\\K\n", 2, "expected \"]\""},
        BadFile{kHeader + "[HKEY_LOCAL_MACHINE\\A\\\\B]\n", 2, "empty key name"},
        BadFile{kHeader + "[HKEY_LOCAL_MACHINE\\A\\]\n", 2, "empty key name"},
        BadFile{kHeader + "[HKEY_LOCAL_MACHINE\\]\n", 2, "empty key name"},
        BadFile{kHeader + "\"a\"=\"1\"\n", 2, "before the first [key]"},
        BadFile{kHeader + kKey + "\"a\"=dword:00000001\n", 3, "only string values"},
        BadFile{kHeader + kKey + "\"a\"=hex:01,02\n", 3, "only string values"},
        BadFile{kHeader + kKey + "\"a\"=hex(2):25,00\n", 3, "only string values"},
        BadFile{kHeader + kKey + "\"a\"=-\n", 3, "only string values"},
        BadFile{kHeader + kKey + "\"a\"=\n", 3, "only string values"},
        BadFile{kHeader + kKey + "\"a\"\n", 3, "expected \"=\""},
        BadFile{kHeader + kKey + "@\n", 3, "expected \"=\""},
        BadFile{kHeader + kKey + "\"a=\"1\"\n", 3, "expected \"=\""},
        BadFile{kHeader + kKey + "\"a\"=\"unterminated\n", 3, "missing closing quote"},
        BadFile{kHeader + kKey + "\"a\"=\"ends in a backslash\\\"\n", 3, "missing closing quote"},
        BadFile{kHeader + kKey + "\"a\"=\"x\" trailing\n", 3, "unexpected text after the value"},
        BadFile{kHeader + kKey + "\"a\"=\"x\"\"y\"\n", 3, "unexpected text after the value"},
        BadFile{kHeader + kKey + "\"a\"=\"C:\\dir\"\n", 3, "unknown escape \"\\d\""},
        BadFile{kHeader + kKey + "\"a\\n\"=\"x\"\n", 3, "value name: unknown escape"},
        BadFile{kHeader + kKey + "Name=\"x\"\n", 3, "expected a [key] line or \"Name\"=\"value\""},
        BadFile{kHeader + kKey + "\"a\"=\"\xE7\"\n", 3, "not valid UTF-8"},
        BadFile{kHeader + kKey + "\"a\"=\"\xC0\xAF\"\n", 3, "not valid UTF-8"},
        BadFile{kHeader + kKey + "\"a\"=\"\xED\xA0\x80\"\n", 3, "not valid UTF-8"},
        BadFile{kHeader + kKey + std::string("\"a\"=\"x\0y\"\n", 10), 3, "NUL"},
        BadFile{kHeader + kKey + "\"a\"=\"x\ry\"\n", 3, "carriage return"},
        BadFile{"Windows Registry Editor Version 5.00\r\n\r\n; one\r\n[HKEY_LOCAL_MACHINE\\K]\r\n"
                "\"a\"=\"1\"\r\n\r\n\"b\"=dword:1\r\n",
                7, "only string values"}));

// A hand-edited key nested far deeper than any program makes is refused at
// its line, before the tree is built: the tree and every walk of it stay as
// shallow as kMaxKeyDepth.
TEST(RegFileDepthTest, AKeyNestedTooDeepIsRefusedAtItsLine) {
  // A section line with the given number of names below the root: section(2) is
  // [HKEY_LOCAL_MACHINE\k\k].
  const auto section = [](size_t depth) {
    std::string text = "[HKEY_LOCAL_MACHINE";
    for (size_t i = 0; i < depth; ++i) text += "\\k";
    return text + "]\n";
  };
  // 513 is the first depth refused, which pins the limit exactly; the second depth is far beyond
  // it.
  for (const size_t depth : {kMaxKeyDepth + 1, size_t{100000}}) {
    SCOPED_TRACE(depth);
    RegTree tree;
    ParseError error;
    ASSERT_FALSE(ParseRegFile(kHeader + kKey + section(depth), tree, error));
    EXPECT_EQ(error.line, 3);
    // The number is spelled out here, so a change of kMaxKeyDepth has to change this text too.
    EXPECT_EQ(error.message, "key nested deeper than 512 levels");
  }
  RegTree tree;
  ParseError error;
  // Exactly 512 names are still accepted. The parents are implied, so the formatted text has 512
  // sections, each one name longer than the one before.
  ASSERT_TRUE(ParseRegFile(kHeader + section(kMaxKeyDepth), tree, error)) << error.message;
  const std::string text = FormatRegFile(tree);
  RegTree again;
  ASSERT_TRUE(ParseRegFile(text, again, error)) << error.message;
  EXPECT_EQ(FormatRegFile(again), text);
  // The interface's paths have the same limit.
  KeyPath names;
  std::string deep = "k";
  // Starts at 1 because the string already holds one name; 511 more make 512, and the extra one
  // below makes 513.
  for (size_t i = 1; i < kMaxKeyDepth; ++i) deep += "\\k";
  EXPECT_TRUE(SplitKeyPath(deep, names));
  EXPECT_FALSE(SplitKeyPath(deep + "\\k", names));
}

// Many values and subkeys in one key: each is found by its name in any
// case, a name set twice keeps its place and the last text, and removals
// leave the others found. The file of 200,000 values reads in time linear in
// their number (bench/registry_bench prints the figures).
TEST(RegFileManyValuesTest, EveryValueOfALargeKeyIsFoundByName) {
  constexpr size_t kValues = 200000;
  std::string text = kHeader + kKey;
  for (size_t i = 0; i < kValues; ++i) {
    text += "\"Valor" + std::to_string(i) + "\"=\"" + std::to_string(i * 7) + "\"\n";
    // The subkey's section would catch the next value, so kKey follows to return to K. This also
    // reopens an existing key once per round.
    text += "[HKEY_LOCAL_MACHINE\\K\\Sub" + std::to_string(i) + "]\n" + kKey;
  }
  // The loop ended inside K, so this replaces the text of Valor5, "35", and adds no entry.
  text += "\"VALOR5\"=\"last\"\n";
  RegTree tree;
  ParseError error;
  ASSERT_TRUE(ParseRegFile(text, tree, error)) << error.line << ": " << error.message;
  // Points into the root's subkeys vector. It stays valid below because only K's own lists change,
  // not the root's.
  RegKey* key = tree.Find(Root::LocalMachine, {"k"});
  ASSERT_NE(key, nullptr);
  ASSERT_EQ(key->values.size(), kValues);
  ASSERT_EQ(key->subkeys.size(), kValues);
  // The replacement above keeps the first spelling and the sixth place.
  EXPECT_EQ(key->values[5].name, "Valor5");
  EXPECT_EQ(key->values[5].data, "last");
  // Misses are counted and checked once, so a broken index gives one failure and not thousands.
  size_t wrong = 0;
  for (size_t i = 0; i < kValues; i += 97) {
    const RegValue* value = key->FindValue("vALOR" + std::to_string(i));
    if (value == nullptr || (i != 5 && value->data != std::to_string(i * 7))) ++wrong;
    if (key->FindSubkey("SUB" + std::to_string(i)) == nullptr) ++wrong;
  }
  EXPECT_EQ(wrong, 0u);
  // Removing near the front moves nearly every later element down by one. The lookups of the last
  // names below succeed only if the index was renumbered: Valor199999 goes from position 199999 to
  // 199998.
  EXPECT_TRUE(key->RemoveValue("valor0"));
  EXPECT_TRUE(key->RemoveSubkey("sub1"));
  EXPECT_EQ(key->FindValue("Valor0"), nullptr);
  EXPECT_EQ(key->FindSubkey("Sub1"), nullptr);
  ASSERT_NE(key->FindValue("Valor199999"), nullptr);
  EXPECT_EQ(key->FindValue("Valor199999")->data, std::to_string(199999 * 7));
  EXPECT_EQ(key->FindSubkey("Sub199999")->name, "Sub199999");
  // Sub0 lies before the removed Sub1, so its position must not have moved.
  EXPECT_EQ(key->FindSubkey("sub0")->name, "Sub0");
  // Valor1 already holds 1 * 7 = "7", and setting an equal text reports no change.
  EXPECT_FALSE(key->SetValue("VALOR1", "7"));
}

}  // namespace
}  // namespace qv::registry::detail
