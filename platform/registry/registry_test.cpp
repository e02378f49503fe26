/*
 * Exercises the registry through its public interface against a real file in a test home
 * directory. Most tests make keys, act on them and then compare the results or the complete file
 * text, so the layout and order of sections are checked along with the values. Two parameterised
 * suites cover the escaping of names and values and the inputs that must be refused. The others
 * cover case folding, deletion under an open key, corrupt files, Update(), unusable homes and
 * writing from several threads.
 */
#include "platform/registry/registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/registry/registry_test_util.h"

namespace qv::registry {
namespace {

using testing_util::kHeader;
using Values = std::vector<std::pair<std::string, std::string>>;
using Names = std::vector<std::string>;

// The helpers check with EXPECT, so a failure inside one is recorded and the test goes on with
// whatever the helper returns.
class RegistryTest : public testing_util::RegistryHome {
 protected:
  // Opens the key when it already exists, so tests also call it with another spelling to show that
  // no second key appears. After a failure the returned Key is not open.
  Key MakeKey(std::string_view path, Root root = Root::LocalMachine) {
    Key key;
    EXPECT_EQ(Key::Create(root, path, key), ERROR_SUCCESS) << path;
    return key;
  }
  Names Subkeys(const Key& key) {
    Names names;
    EXPECT_EQ(key.EnumSubkeys(names), ERROR_SUCCESS);
    return names;
  }
  Values ValuesOf(const Key& key) {
    Values values;
    EXPECT_EQ(key.EnumValues(values), ERROR_SUCCESS);
    return values;
  }
};

// The order matters: every read comes before the first write, so that the home directory can be
// shown to be still absent after them.
TEST_F(RegistryTest, MissingFileIsAnEmptyRegistryAndTheFirstWriteCreatesTheHome) {
  Key key;
  EXPECT_EQ(Key::Open(Root::LocalMachine, "SOFTWARE\\Corvena", key), ERROR_FILE_NOT_FOUND);
  // Read straight after the failing call, because the text belongs to the last failure on the
  // thread.
  EXPECT_NE(LastErrorText().find("HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvena"), std::string::npos);
  EXPECT_EQ(Key::Open(Root::LocalMachine, "", key), ERROR_SUCCESS);  // a root always exists
  EXPECT_TRUE(Subkeys(key).empty());
  EXPECT_FALSE(std::filesystem::exists(home_)) << "a read must not create the home directory";

  EXPECT_EQ(RegistryFilePath(), FilePath());
  const Key corvena = MakeKey("SOFTWARE\\Corvena");
  EXPECT_EQ(corvena.SetString("Relatorios", "/srv/relatorios/"), ERROR_SUCCESS);
  // The missing parent SOFTWARE was created along the way and has a section of its own, although
  // it holds no values.
  EXPECT_EQ(ReadFile(), kHeader +
                            "\n[HKEY_LOCAL_MACHINE\\SOFTWARE]\n"
                            "\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvena]\n"
                            "\"Relatorios\"=\"/srv/relatorios/\"\n");
  // A finished change has renamed its temporary file over the registry, so none may be left beside
  // it.
  EXPECT_FALSE(std::filesystem::exists(FilePath() + ".tmp"));
}

TEST_F(RegistryTest, ValuesReadBackAndMissingValuesAreNotFound) {
  const Key key = MakeKey("SOFTWARE\\Corvena\\Erros");
  // A marker text, to show that a failed query does not write to its output.
  std::string value = "untouched";
  EXPECT_EQ(key.QueryString("Arquivo", value), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(value, "untouched");
  // A new key has no default value, which is different from having an empty one.
  EXPECT_EQ(key.QueryString("", value), ERROR_FILE_NOT_FOUND);

  EXPECT_EQ(key.SetString("Usuario", "0"), ERROR_SUCCESS);
  EXPECT_EQ(key.SetString("", "default"), ERROR_SUCCESS);
  EXPECT_EQ(key.QueryString("Usuario", value), ERROR_SUCCESS);
  EXPECT_EQ(value, "0");
  EXPECT_EQ(key.QueryString("", value), ERROR_SUCCESS);
  EXPECT_EQ(value, "default");

  EXPECT_EQ(key.DeleteValue("Usuario"), ERROR_SUCCESS);
  EXPECT_EQ(key.QueryString("Usuario", value), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(key.DeleteValue("Usuario"), ERROR_FILE_NOT_FOUND);
  // The named value is gone and the default value, stored under an empty name, is unaffected by
  // the deletion.
  EXPECT_EQ(ValuesOf(key), (Values{{"", "default"}}));
}

struct EscapeCase {
  std::string name;   // code page 1252
  std::string value;  // code page 1252
  std::string line;   // the line in the file (UTF-8)
};

// GoogleTest finds this by argument lookup and shows the row as name=value when a case fails, with
// special characters escaped.
void PrintTo(const EscapeCase& row, std::ostream* os) {
  *os << testing::PrintToString(row.name) << "=" << testing::PrintToString(row.value);
}

class EscapeTest : public RegistryTest, public testing::WithParamInterface<EscapeCase> {};

// Checks both directions: the exact line written, then the same bytes read back through a query
// and through the enumeration. The key K holds a single value, so the whole file can be compared.
TEST_P(EscapeTest, SurvivesTheFile) {
  const EscapeCase& row = GetParam();
  const Key key = MakeKey("K");
  ASSERT_EQ(key.SetString(row.name, row.value), ERROR_SUCCESS);
  EXPECT_EQ(ReadFile(), kHeader + "\n[HKEY_LOCAL_MACHINE\\K]\n" + row.line + "\n");
  std::string value;
  ASSERT_EQ(key.QueryString(row.name, value), ERROR_SUCCESS);
  EXPECT_EQ(value, row.value);
  EXPECT_EQ(ValuesOf(key), (Values{{row.name, row.value}}));
}

// Backslashes and quotes gain a backslash, so the two characters \" are stored as four. A bare @
// is the default value, while a value really named @ is quoted. Byte 0x80 is the euro sign and
// becomes three UTF-8 bytes; 0x81 and 0x8D have no character in the code page, yet must survive as
// U+0081 and U+008D.
INSTANTIATE_TEST_SUITE_P(
    Values, EscapeTest,
    testing::Values(EscapeCase{"IN", "C:\\Dados\\Empresa1\\", R"("IN"="C:\\Dados\\Empresa1\\")"},
                    EscapeCase{"v", "say \"hi\"", R"("v"="say \"hi\"")"},
                    EscapeCase{"v", "\\\"", R"("v"="\\\"")"}, EscapeCase{"v", "\"", R"("v"="\"")"},
                    EscapeCase{"v", "", R"("v"="")"},
                    EscapeCase{"v", "  blanks  ", R"("v"="  blanks  ")"},
                    EscapeCase{"v", "a=b;[c]\t", "\"v\"=\"a=b;[c]\t\""},
                    EscapeCase{"a\\b\"c", "x", R"("a\\b\"c"="x")"}, EscapeCase{"", "@", R"(@="@")"},
                    EscapeCase{"@", "at", R"("@"="at")"},
                    EscapeCase{"A\xC7\xC3O", "\x80 5", "\"A\xC3\x87\xC3\x83O\"=\"\xE2\x82\xAC 5\""},
                    EscapeCase{"v", "\x81\x8D\xFF", "\"v\"=\"\xC2\x81\xC2\x8D\xC3\xBF\""}));

TEST_F(RegistryTest, KeyNamesIgnoreCaseAndKeepTheirFirstSpelling) {
  MakeKey("SOFTWARE\\Corvena\\Empresas\\Demo");
  // The first three names match existing keys, so only DEMO2 is new.
  const Key other = MakeKey("software\\CORVENA\\empresas\\DEMO2");
  EXPECT_EQ(other.path(), "software\\CORVENA\\empresas\\DEMO2");  // as the caller spelled it

  Key key;
  // Outer backslashes are dropped from the path, and path() returns the rest in this spelling, not
  // in that of the file.
  ASSERT_EQ(Key::Open(Root::LocalMachine, "\\software\\corvena\\EMPRESAS\\", key), ERROR_SUCCESS);
  EXPECT_EQ(key.path(), "software\\corvena\\EMPRESAS");
  EXPECT_EQ(Subkeys(key), (Names{"Demo", "DEMO2"}));
  ASSERT_EQ(Key::Open(Root::LocalMachine, "", key), ERROR_SUCCESS);
  // A single SOFTWARE shows that the second, lower-case path did not start a tree of its own.
  EXPECT_EQ(Subkeys(key), (Names{"SOFTWARE"}));

  // Accented letters of the code page fold too; a letter and its accented
  // form stay different names.
  MakeKey("N\\A\xC7\xC3O");
  // A plain A beside Á, added next: folding changes case but does not strip accents, so both must
  // exist.
  MakeKey("N\\A");
  MakeKey("N\\\xC1");
  // The bytes E7 and E3 are the lower-case forms of C7 and C3, so this finds the key made in
  // capitals.
  EXPECT_EQ(Key::Open(Root::LocalMachine, "n\\a\xE7\xE3o", key), ERROR_SUCCESS);
  ASSERT_EQ(Key::Open(Root::LocalMachine, "N", key), ERROR_SUCCESS);
  EXPECT_EQ(Subkeys(key), (Names{"A\xC7\xC3O", "A", "\xC1"}));
  // 0xE1 folds to 0xC1, which exists already, so the count stays at three.
  MakeKey("N\\\xE1");
  EXPECT_EQ(Subkeys(key).size(), 3u);

  // The two roots are separate trees.
  EXPECT_EQ(Key::Open(Root::ClassesRoot, "SOFTWARE", key), ERROR_FILE_NOT_FOUND);
}

// The second write under another spelling replaces the text in place: the list keeps "Arquivo" but
// shows "B.DAT".
TEST_F(RegistryTest, ValueNamesIgnoreCaseAndKeepTheirFirstSpelling) {
  const Key key = MakeKey("SOFTWARE\\Corvena\\Erros");
  ASSERT_EQ(key.SetString("Arquivo", "A.DAT"), ERROR_SUCCESS);
  ASSERT_EQ(key.SetString("ARQUIVO", "B.DAT"), ERROR_SUCCESS);
  ASSERT_EQ(key.SetString("Descri\xC7\xC3o", "1"), ERROR_SUCCESS);
  ASSERT_EQ(key.SetString("descri\xE7\xE3o", "2"), ERROR_SUCCESS);
  EXPECT_EQ(ValuesOf(key), (Values{{"Arquivo", "B.DAT"}, {"Descri\xC7\xC3o", "2"}}));
  std::string value;
  EXPECT_EQ(key.QueryString("arquivo", value), ERROR_SUCCESS);
  EXPECT_EQ(value, "B.DAT");
  // Deletion folds accented letters in the same way as writing and reading do.
  EXPECT_EQ(key.DeleteValue("DESCRI\xC7\xC3O"), ERROR_SUCCESS);
  EXPECT_EQ(ValuesOf(key), (Values{{"Arquivo", "B.DAT"}}));
}

// The names are deliberately out of alphabetical order, so a sorted listing would fail.
TEST_F(RegistryTest, EnumerationFollowsCreationOrder) {
  const Key key = MakeKey("K");
  for (const char* name : {"Zeta", "Alfa", "Meio"}) MakeKey(std::string("K\\") + name);
  for (const char* name : {"z", "a", "m"}) ASSERT_EQ(key.SetString(name, name), ERROR_SUCCESS);
  EXPECT_EQ(Subkeys(key), (Names{"Zeta", "Alfa", "Meio"}));
  EXPECT_EQ(ValuesOf(key), (Values{{"z", "z"}, {"a", "a"}, {"m", "m"}}));

  // A key deleted and made again goes to the end, as a value does.
  ASSERT_EQ(Key::Delete(Root::LocalMachine, "K\\Alfa"), ERROR_SUCCESS);
  // The old entry was erased, so this one is added last and takes the new spelling "alfa".
  MakeKey("K\\alfa");
  ASSERT_EQ(key.DeleteValue("a"), ERROR_SUCCESS);
  // Also a new entry after the deletion, so "A" with its capital appears behind "m".
  ASSERT_EQ(key.SetString("A", "again"), ERROR_SUCCESS);
  ASSERT_EQ(key.SetString("z", "changed"), ERROR_SUCCESS);  // a change keeps the place
  EXPECT_EQ(Subkeys(key), (Names{"Zeta", "Meio", "alfa"}));
  EXPECT_EQ(ValuesOf(key), (Values{{"z", "changed"}, {"m", "m"}, {"A", "again"}}));
}

// Creation order is mixed on purpose: A\Y\Z is made after B but is listed before it, as part of
// A's subtree, and HKEY_LOCAL_MACHINE precedes HKEY_CLASSES_ROOT although the latter got its B
// first.
TEST_F(RegistryTest, FileListsParentsBeforeChildrenAndKeepsEmptyKeys) {
  MakeKey("A\\X");
  MakeKey("B", Root::ClassesRoot);
  MakeKey("B");
  MakeKey("A\\Y\\Z");
  Key a;
  ASSERT_EQ(Key::Open(Root::LocalMachine, "A", a), ERROR_SUCCESS);
  // Set after the subkeys exist, yet its line must stand directly under [A]; further down it would
  // belong to another section.
  ASSERT_EQ(a.SetString("v", "1"), ERROR_SUCCESS);
  EXPECT_EQ(ReadFile(), kHeader +
                            "\n[HKEY_LOCAL_MACHINE\\A]\n\"v\"=\"1\"\n"
                            "\n[HKEY_LOCAL_MACHINE\\A\\X]\n"
                            "\n[HKEY_LOCAL_MACHINE\\A\\Y]\n"
                            "\n[HKEY_LOCAL_MACHINE\\A\\Y\\Z]\n"
                            "\n[HKEY_LOCAL_MACHINE\\B]\n"
                            "\n[HKEY_CLASSES_ROOT\\B]\n");
}

// The input has what an editor may leave behind: a byte order mark, CRLF line ends, a comment,
// blanks around the equals sign and sections whose parents are not listed.
TEST_F(RegistryTest, HandEditedFileIsRewrittenCanonicallyOnTheFirstChange) {
  WriteFile(
      "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n\r\n"
      "; company directories\r\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvena\\Empresas\\DEMO]\r\n"
      "\"IN\" = \"/home/ana/demo/\"\r\n"
      "\r\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvena\\Vazia]\r\n");
  Key key;
  // Found although the file has no sections for SOFTWARE, Corvena or Empresas; reading the full
  // path supplies the parents.
  ASSERT_EQ(Key::Open(Root::LocalMachine, "software\\corvena\\empresas\\demo", key), ERROR_SUCCESS);
  std::string value;
  ASSERT_EQ(key.QueryString("in", value), ERROR_SUCCESS);
  EXPECT_EQ(value, "/home/ana/demo/");
  ASSERT_EQ(key.SetString("CN", "/home/ana/cn/"), ERROR_SUCCESS);
  // The rewrite comes from the tree, so the comment and the blanks around = are gone and the
  // missing parents have sections. The empty key Vazia is kept.
  EXPECT_EQ(ReadFile(), kHeader +
                            "\n[HKEY_LOCAL_MACHINE\\SOFTWARE]\n"
                            "\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvena]\n"
                            "\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvena\\Empresas]\n"
                            "\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvena\\Empresas\\DEMO]\n"
                            "\"IN\"=\"/home/ana/demo/\"\n\"CN\"=\"/home/ana/cn/\"\n"
                            "\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvena\\Vazia]\n");
}

// C is opened before its parent is deleted; E is a sibling outside the deleted subtree and must
// keep working.
TEST_F(RegistryTest, DeleteRemovesTheSubtreeAndOpenKeysReportItDeleted) {
  MakeKey("A\\B\\C");
  MakeKey("A\\B\\D");
  const Key e = MakeKey("A\\E");
  Key c;
  ASSERT_EQ(Key::Open(Root::LocalMachine, "A\\B\\C", c), ERROR_SUCCESS);
  ASSERT_EQ(c.SetString("v", "1"), ERROR_SUCCESS);

  // Spelled in lower case to show that deletion folds names too; it takes C, D and the value in C
  // with it.
  ASSERT_EQ(Key::Delete(Root::LocalMachine, "a\\b"), ERROR_SUCCESS);
  Key a;
  ASSERT_EQ(Key::Open(Root::LocalMachine, "A", a), ERROR_SUCCESS);
  EXPECT_EQ(Subkeys(a), (Names{"E"}));
  Key gone;
  EXPECT_EQ(Key::Open(Root::LocalMachine, "A\\B\\D", gone), ERROR_FILE_NOT_FOUND);
  // Delete() gets a path and not an opened Key, so a second attempt is a missing key and not
  // ERROR_KEY_DELETED.
  EXPECT_EQ(Key::Delete(Root::LocalMachine, "A\\B"), ERROR_FILE_NOT_FOUND);

  std::string value;
  Names names;
  Values values;
  // The Key c still counts as open, but it holds only a path, so each operation searches the file
  // again and discovers the loss.
  EXPECT_EQ(c.QueryString("v", value), ERROR_KEY_DELETED);
  EXPECT_NE(LastErrorText().find("HKEY_LOCAL_MACHINE\\A\\B\\C"), std::string::npos);
  EXPECT_EQ(c.SetString("v", "2"), ERROR_KEY_DELETED);
  EXPECT_EQ(c.DeleteValue("v"), ERROR_KEY_DELETED);
  EXPECT_EQ(c.EnumSubkeys(names), ERROR_KEY_DELETED);
  EXPECT_EQ(c.EnumValues(values), ERROR_KEY_DELETED);
  // SetString on a deleted key must not bring it back.
  EXPECT_EQ(Key::Open(Root::LocalMachine, "A\\B", gone), ERROR_FILE_NOT_FOUND);
  // The Key e was opened before the deletion and is still good, since its own path was not
  // touched.
  EXPECT_EQ(e.SetString("still", "here"), ERROR_SUCCESS);
}

// A default Key has the same root and empty path as an opened HKEY_LOCAL_MACHINE; only the open
// flag tells them apart, and without it these writes would land in the root.
TEST_F(RegistryTest, AKeyThatWasNeverOpenedIsRefused) {
  Key key;
  std::string value;
  EXPECT_EQ(key.QueryString("v", value), ERROR_INVALID_HANDLE);
  EXPECT_EQ(key.SetString("v", "x"), ERROR_INVALID_HANDLE);

  // A failed Open leaves the key unusable rather than pointing at a root.
  MakeKey("A");
  // Opened successfully first, so that the next line shows a failed Open taking a good key away.
  ASSERT_EQ(Key::Open(Root::LocalMachine, "A", key), ERROR_SUCCESS);
  ASSERT_EQ(Key::Open(Root::LocalMachine, "Missing", key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(key.SetString("v", "x"), ERROR_INVALID_HANDLE);
  Key root;
  ASSERT_EQ(Key::Open(Root::LocalMachine, "", root), ERROR_SUCCESS);
  Values values;
  // Had one of the refused writes gone through to the root, its value would show up here.
  ASSERT_EQ(root.EnumValues(values), ERROR_SUCCESS);
  EXPECT_TRUE(values.empty());
}

// The call is stored as a function because the parameter list is built before a test's home
// exists; it must run inside the test body.
struct RefusedCase {
  const char* what;
  std::function<Status()> call;
};

// Makes GoogleTest print the description, as a std::function has no readable form.
void PrintTo(const RefusedCase& row, std::ostream* os) {
  *os << row.what;
}

class RefusedTest : public RegistryTest, public testing::WithParamInterface<RefusedCase> {};

// K exists with a value before the call, so an input wrongly accepted would show as a difference
// in the file's bytes.
TEST_P(RefusedTest, IsAnInvalidParameterAndChangesNothing) {
  const Key key = MakeKey("K");
  ASSERT_EQ(key.SetString("v", "1"), ERROR_SUCCESS);
  const std::string before = ReadFile();
  EXPECT_EQ(GetParam().call(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(ReadFile(), before);
}

// Opens K when the case runs, after the test body has created it. An error from Open is passed on
// and would fail the comparison with ERROR_INVALID_PARAMETER.
Status SetOnK(std::string_view name, std::string_view value) {
  Key key;
  if (Status status = Key::Open(Root::LocalMachine, "K", key); status != ERROR_SUCCESS) {
    return status;
  }
  return key.SetString(name, value);
}

// The cases reach the checks by different routes: Create, Open, Delete, SetString and Update. The
// NUL case passes a string_view of length 3, since a plain literal would end at the NUL and be
// accepted as "a".
INSTANTIATE_TEST_SUITE_P(
    Inputs, RefusedTest,
    testing::Values(
        RefusedCase{"empty name inside a path",
                    [] {
                      Key k;
                      return Key::Create(Root::LocalMachine, "K\\\\L", k);
                    }},
        RefusedCase{"line end in a key name",
                    [] {
                      Key k;
                      return Key::Create(Root::LocalMachine, "K\\L\nM", k);
                    }},
        RefusedCase{"open with an empty name inside",
                    [] {
                      Key k;
                      // Dropping the outer backslashes leaves K\\L, whose middle name is still
                      // empty.
                      return Key::Open(Root::LocalMachine, "\\K\\\\L\\", k);
                    }},
        RefusedCase{"unknown root",
                    [] {
                      Key k;
                      // The enumeration has the values 0 and 1, so 7 would index past the two
                      // roots if it were let through.
                      return Key::Create(static_cast<Root>(7), "K", k);
                    }},
        RefusedCase{"delete a root", [] { return Key::Delete(Root::LocalMachine, ""); }},
        RefusedCase{"delete a root spelled as backslashes",
                    [] { return Key::Delete(Root::LocalMachine, "\\\\"); }},
        RefusedCase{"line end in a value", [] { return SetOnK("v", "a\nb"); }},
        RefusedCase{"carriage return in a value", [] { return SetOnK("v", "a\r"); }},
        RefusedCase{"NUL in a value", [] { return SetOnK("v", std::string_view("a\0b", 3)); }},
        RefusedCase{"line end in a value name", [] { return SetOnK("v\n", "x"); }},
        RefusedCase{"line end through Update", [] {
                      return Update([](Tree& tree) {
                        // The refused status is returned by the callback, so Update() hands it on
                        // and writes nothing.
                        return tree.SetString(Root::LocalMachine, "K", "w", "1\n2");
                      });
                    }}));

// The dword line stands for data the registry does not hold; an overwrite would lose it, so
// writers must refuse the file just as readers do.
TEST_F(RegistryTest, CorruptFileIsNeverOverwritten) {
  const std::string corrupt = kHeader +
                              "\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvena]\n"
                              "\"Contador\"=dword:00000001\n"
                              "\"Relatorios\"=\"/srv/r/\"\n";
  MakeKey("SOFTWARE\\Corvena");
  Key key;
  // Opened while the file is still good, because Open itself fails afterwards and the member
  // functions could not be tried.
  ASSERT_EQ(Key::Open(Root::LocalMachine, "SOFTWARE\\Corvena", key), ERROR_SUCCESS);
  WriteFile(corrupt);

  const std::string where = FilePath() + " line 4: ";
  std::string value;
  Names names;
  Values values;
  Key other;
  // Covers the static calls, the member calls and Update(), each with arguments that would be
  // accepted if the file could be parsed.
  const std::vector<std::pair<const char*, std::function<Status()>>> calls = {
      {"Open", [&] { return Key::Open(Root::LocalMachine, "SOFTWARE", other); }},
      {"Create", [&] { return Key::Create(Root::LocalMachine, "SOFTWARE\\Novo", other); }},
      {"Delete", [&] { return Key::Delete(Root::LocalMachine, "SOFTWARE\\Corvena"); }},
      {"QueryString", [&] { return key.QueryString("Relatorios", value); }},
      {"SetString", [&] { return key.SetString("Relatorios", "/tmp/"); }},
      {"DeleteValue", [&] { return key.DeleteValue("Relatorios"); }},
      {"EnumSubkeys", [&] { return key.EnumSubkeys(names); }},
      {"EnumValues", [&] { return key.EnumValues(values); }},
      {"Update", [&] {
         return Update([](Tree& tree) { return tree.CreateKey(Root::ClassesRoot, "CLSID"); });
       }}};
  for (const auto& [what, call] : calls) {
    EXPECT_EQ(call(), ERROR_REGISTRY_CORRUPT) << what;
    // rfind() with position 0 can match only at the start, so this demands that the message begins
    // with the path and line.
    EXPECT_EQ(LastErrorText().rfind(where, 0), 0u) << what << ": " << LastErrorText();
    // Compared after each call, so an overwrite is blamed on the operation that caused it.
    EXPECT_EQ(ReadFile(), corrupt) << what;
  }
  EXPECT_NE(LastErrorText().find("only string values"), std::string::npos) << LastErrorText();
}

// The first batch must succeed as a whole; the later ones fail at different points, and after them
// the file must equal the text saved in `before`.
TEST_F(RegistryTest, UpdateAppliesEveryChangeOrNone) {
  MakeKey("CLSID\\{OLD}\\LocalServer32", Root::ClassesRoot);
  ASSERT_EQ(Update([](Tree& tree) {
              const Root cr = Root::ClassesRoot;
              if (Status s = tree.DeleteKey(cr, "CLSID\\{OLD}"); s != ERROR_SUCCESS) return s;
              // SetString makes the key it names.
              if (Status s = tree.SetString(cr, "CLSID\\{NEW}", "", "Class"); s != ERROR_SUCCESS) {
                return s;
              }
              if (Status s = tree.CreateKey(cr, "CLSID\\{NEW}\\LocalServer32");
                  s != ERROR_SUCCESS) {
                return s;
              }
              std::string value;
              // The lookup uses other letter case and finds a key made earlier in the same
              // callback, before anything is written to disk.
              if (Status s = tree.QueryString(cr, "clsid\\{new}", "", value); s != ERROR_SUCCESS) {
                return s;
              }
              // A wrong text is turned into an error status, so it makes the surrounding ASSERT_EQ
              // fail.
              return value == "Class" ? ERROR_SUCCESS : ERROR_INVALID_DATA;
            }),
            ERROR_SUCCESS);
  // {OLD} is gone with its subkey, while its parent CLSID remains as an empty key. The default
  // value is written with a bare @.
  EXPECT_EQ(ReadFile(), kHeader +
                            "\n[HKEY_CLASSES_ROOT\\CLSID]\n"
                            "\n[HKEY_CLASSES_ROOT\\CLSID\\{NEW}]\n@=\"Class\"\n"
                            "\n[HKEY_CLASSES_ROOT\\CLSID\\{NEW}\\LocalServer32]\n");

  // A failure after some changes leaves the file as it was.
  const std::string before = ReadFile();
  // The deletion succeeds in memory and the next step then fails because CLSID is gone, so success
  // of the first step alone must not be written.
  EXPECT_EQ(Update([](Tree& tree) {
              if (Status s = tree.DeleteKey(Root::ClassesRoot, "CLSID"); s != ERROR_SUCCESS) {
                return s;
              }
              return tree.DeleteValue(Root::ClassesRoot, "CLSID", "missing");
            }),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(ReadFile(), before);
  // Here the key exists and only the value is missing, which gives the same status as a missing
  // key.
  EXPECT_EQ(Update([](Tree& tree) {
              return tree.DeleteValue(Root::ClassesRoot, "CLSID\\{NEW}", "missing");
            }),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(Update([](Tree& tree) { return tree.DeleteKey(Root::LocalMachine, "Nada"); }),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(Update([](Tree& tree) -> Status {
              // E_FAIL would show that the deletion itself did not work, which keeps that case
              // apart from the exception being tested.
              if (tree.DeleteKey(Root::ClassesRoot, "CLSID") != ERROR_SUCCESS) return E_FAIL;
              throw std::runtime_error("boom");
            }),
            E_UNEXPECTED);
  // The text of the exception is carried into the error message, so its cause is not lost when it
  // is caught.
  EXPECT_NE(LastErrorText().find("boom"), std::string::npos);
  EXPECT_EQ(ReadFile(), before);
  // The callback returns a status of its own although no Tree call failed, so Update() has to
  // supply the message, with the number 5 of ERROR_ACCESS_DENIED.
  EXPECT_EQ(Update([](Tree& tree) {
              return tree.DeleteKey(Root::ClassesRoot, "CLSID") == ERROR_SUCCESS
                         ? ERROR_ACCESS_DENIED
                         : E_FAIL;
            }),
            ERROR_ACCESS_DENIED);
  EXPECT_NE(LastErrorText().find("returned 5"), std::string::npos) << LastErrorText();
  EXPECT_EQ(ReadFile(), before);
  // A null pointer makes an empty std::function, which is refused before it could be called.
  EXPECT_EQ(Update(nullptr), ERROR_INVALID_PARAMETER);
}

// Each inner call would wait for the lock that the running Update() holds on the same thread, so a
// missing check would show as a test that never ends.
TEST_F(RegistryTest, RegistryCallsInsideAnUpdateAreRefusedInsteadOfHanging) {
  const Key key = MakeKey("K");
  // Preset to success, so that an inner call that did not run or was not refused fails the checks
  // below.
  Status inner_open = ERROR_SUCCESS, inner_set = ERROR_SUCCESS, inner_update = ERROR_SUCCESS;
  ASSERT_EQ(Update([&](Tree& tree) {
              Key other;
              inner_open = Key::Open(Root::LocalMachine, "K", other);
              inner_set = key.SetString("v", "x");
              inner_update = Update([](Tree&) { return ERROR_SUCCESS; });
              // The refusals do not spoil the outer change: its own write still succeeds, and "w"
              // is the only value at the end.
              return tree.SetString(Root::LocalMachine, "K", "w", "1");
            }),
            ERROR_SUCCESS);
  EXPECT_EQ(inner_open, ERROR_LOCK_VIOLATION);
  EXPECT_EQ(inner_set, ERROR_LOCK_VIOLATION);
  EXPECT_EQ(inner_update, ERROR_LOCK_VIOLATION);
  EXPECT_EQ(ValuesOf(key), (Values{{"w", "1"}}));
}

// The inode number tells whether the file was replaced: a replacement is a different file renamed
// into place, while an untouched one keeps its number.
TEST_F(RegistryTest, UnchangedRegistryIsNotRewrittenAndAReplacedFileKeepsItsMode) {
  const Key key = MakeKey("K");
  ASSERT_EQ(key.SetString("v", "1"), ERROR_SUCCESS);
  ASSERT_EQ(chmod(FilePath().c_str(), 0640), 0);
  struct stat before, after;
  ASSERT_EQ(stat(FilePath().c_str(), &before), 0);
  // The same value in another spelling and with equal text, then the existing key as "k": neither
  // alters the tree, so no rewrite may follow.
  ASSERT_EQ(key.SetString("V", "1"), ERROR_SUCCESS);
  MakeKey("k");
  ASSERT_EQ(stat(FilePath().c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);

  ASSERT_EQ(key.SetString("v", "2"), ERROR_SUCCESS);
  ASSERT_EQ(stat(FilePath().c_str(), &after), 0);
  // The old file still exists while the new one is written, so the two cannot share an inode
  // number.
  EXPECT_NE(after.st_ino, before.st_ino);
  // The mask removes the file type bits from st_mode, leaving the permissions to compare with the
  // 0640 set above.
  EXPECT_EQ(after.st_mode & 07777, 0640u);
}

// The home is placed below a plain file, so the directory cannot be created whatever rights the
// test runs with; removed permissions would not stop root.
TEST_F(RegistryTest, UnusableHomeIsAnInputOutputFailureNamingThePath) {
  std::filesystem::create_directories(base_);
  std::ofstream(base_ + "/plain") << "not a directory";
  platform::SetCorvenaHome(base_ + "/plain/home");
  Key key;
  EXPECT_EQ(Key::Create(Root::LocalMachine, "K", key), ERROR_REGISTRY_IO_FAILED);
  EXPECT_NE(LastErrorText().find(base_ + "/plain"), std::string::npos) << LastErrorText();
  // Reading fails as well: this is not a missing home, which would count as an empty registry and
  // give ERROR_FILE_NOT_FOUND.
  EXPECT_EQ(Key::Open(Root::LocalMachine, "K", key), ERROR_REGISTRY_IO_FAILED);
}

// Covers threads of one process: every write re-reads the whole file and replaces it, so two
// overlapping writers without the lock would drop each other's values.
TEST_F(RegistryTest, ThreadsWritingAtOnceLoseNothing) {
  MakeKey("K");
  constexpr int kThreads = 4, kValues = 25;
  std::vector<std::thread> threads;
  // One counter per thread, so no two threads write the same element and no lock is needed around
  // it.
  std::vector<int> failures(kThreads, 0);
  for (int t = 0; t < kThreads; ++t) {
    // `t` is captured by value because the loop variable moves on while the thread runs;
    // `failures` outlives the threads, which are joined below.
    threads.emplace_back([t, &failures] {
      Key key;
      if (Key::Open(Root::LocalMachine, "K", key) != ERROR_SUCCESS) ++failures[t];
      for (int i = 0; i < kValues; ++i) {
        const std::string name = "t" + std::to_string(t) + "_" + std::to_string(i);
        if (key.SetString(name, name) != ERROR_SUCCESS) ++failures[t];
      }
    });
  }
  // Joined before the counters are read, so that the writes of the threads are finished and
  // visible here.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures, std::vector<int>(kThreads, 0));
  Key key;
  ASSERT_EQ(Key::Open(Root::LocalMachine, "K", key), ERROR_SUCCESS);
  // The names are distinct, "t0_0" to "t3_24", so 4 threads with 25 values make 100 entries; a
  // lost update would leave fewer.
  EXPECT_EQ(ValuesOf(key).size(), static_cast<size_t>(kThreads * kValues));
}

}  // namespace
}  // namespace qv::registry
