/*
 * Checks registration and unregistration against the registry file in a temporary home, mostly by
 * comparing its exact text. A test may first write a registry file, then calls RegistraLavro or
 * DesregistraLavro, and reads the result back as raw bytes or through the registry's key
 * functions. The shared texts describe another program's entries before registration and the same
 * file with lavro's keys added. A change to a key, a value or the order in which the scripts set
 * them therefore has to be repeated in the expected text.
 */
#include "server/com/registro_lavro.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/com/local_server.h"
#include "platform/registry/registry.h"
#include "platform/text/cp1252.h"
#include "tests/support/temp_home.h"

namespace {

// For tests that build a small registry of their own; the key texts that follow it bring their own
// line breaks.
constexpr char kCabecalho[] = "Windows Registry Editor Version 5.00\n";

// What another program registered: registration must keep it.
constexpr char kAntesAppId[] =
    "Windows Registry Editor Version 5.00\n"
    "\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE]\n"
    "\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvena]\n"
    "\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvena\\Empresas]\n"
    "\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvena\\Empresas\\EMP1]\n"
    "\"IN\"=\"/dados/emp1/\"\n"
    "\n"
    "[HKEY_CLASSES_ROOT\\AppID]\n"
    "\n"
    "[HKEY_CLASSES_ROOT\\AppID\\{11111111-2222-3333-4444-555555555555}]\n"
    "@=\"Outro\"\n";
// Kept apart from the AppID part because lavro's AppID keys are written between the two: new keys
// join the others below their parent instead of going to the end of the file.
constexpr char kAntesClsid[] =
    "\n"
    "[HKEY_CLASSES_ROOT\\CLSID]\n"
    "\n"
    "[HKEY_CLASSES_ROOT\\CLSID\\{11111111-2222-3333-4444-555555555556}]\n"
    "@=\"Outra Class\"\n"
    "\n"
    "[HKEY_CLASSES_ROOT\\CLSID\\{11111111-2222-3333-4444-555555555556}\\LocalServer32]\n"
    "@=\"/opt/outro\"\n";
// Has to be in exactly the form the registry writes, parent keys without values included, since
// the unregistration test expects this text back byte for byte.
const std::string kAntes = std::string(kAntesAppId) + kAntesClsid;

// The file after registering over kAntes: the AppID script, the class
// script and the type library, key by key.
const std::string kDepoisRegistro =
    std::string(kAntesAppId) +
    "\n"
    "[HKEY_CLASSES_ROOT\\AppID\\{62587BDE-B251-11D3-B032-00A0C982882D}]\n"
    "@=\"LAVRO\"\n"
    "\n"
    "[HKEY_CLASSES_ROOT\\AppID\\LAVRO.EXE]\n"
    "\"AppID\"=\"{62587BDE-B251-11D3-B032-00A0C982882D}\"\n"
    "\n"
    "[HKEY_CLASSES_ROOT\\CLSID]\n"
    "\n"
    "[HKEY_CLASSES_ROOT\\CLSID\\{11111111-2222-3333-4444-555555555556}]\n"
    "@=\"Outra Class\"\n"
    "\n"
    "[HKEY_CLASSES_ROOT\\CLSID\\{11111111-2222-3333-4444-555555555556}\\LocalServer32]\n"
    "@=\"/opt/outro\"\n"
    "\n"
    "[HKEY_CLASSES_ROOT\\CLSID\\{62587BF0-B251-11D3-B032-00A0C982882D}]\n"
    "@=\"QVIN_Mestre Class\"\n"
    "\"AppID\"=\"{62587BDE-B251-11D3-B032-00A0C982882D}\"\n"
    "\n"
    "[HKEY_CLASSES_ROOT\\CLSID\\{62587BF0-B251-11D3-B032-00A0C982882D}\\ProgID]\n"
    "@=\"LAVRO.QVIN_Mestre.1\"\n"
    "\n"
    "[HKEY_CLASSES_ROOT\\CLSID\\{62587BF0-B251-11D3-B032-00A0C982882D}\\VersionIndependentProgID]\n"
    "@=\"LAVRO.QVIN_Mestre\"\n"
    "\n"
    "[HKEY_CLASSES_ROOT\\CLSID\\{62587BF0-B251-11D3-B032-00A0C982882D}\\LocalServer32]\n"
    "@=\"\\\"/opt/corvena/bin/lavro\\\"\"\n"
    "\n"
    "[HKEY_CLASSES_ROOT\\CLSID\\{62587BF0-B251-11D3-B032-00A0C982882D}\\TypeLib]\n"
    "@=\"{62587BDD-B251-11D3-B032-00A0C982882D}\"\n"
    "\n"
    "[HKEY_CLASSES_ROOT\\LAVRO.QVIN_Mestre.1]\n"
    "@=\"QVIN_Mestre Class\"\n"
    "\n"
    "[HKEY_CLASSES_ROOT\\LAVRO.QVIN_Mestre.1\\CLSID]\n"
    "@=\"{62587BF0-B251-11D3-B032-00A0C982882D}\"\n"
    "\n"
    "[HKEY_CLASSES_ROOT\\LAVRO.QVIN_Mestre]\n"
    "@=\"QVIN_Mestre Class\"\n"
    "\n"
    "[HKEY_CLASSES_ROOT\\LAVRO.QVIN_Mestre\\CLSID]\n"
    "@=\"{62587BF0-B251-11D3-B032-00A0C982882D}\"\n"
    "\n"
    "[HKEY_CLASSES_ROOT\\LAVRO.QVIN_Mestre\\CurVer]\n"
    "@=\"LAVRO.QVIN_Mestre.1\"\n"
    "\n"
    "[HKEY_CLASSES_ROOT\\TypeLib]\n"
    "\n"
    "[HKEY_CLASSES_ROOT\\TypeLib\\{62587BDD-B251-11D3-B032-00A0C982882D}]\n"
    "\n"
    "[HKEY_CLASSES_ROOT\\TypeLib\\{62587BDD-B251-11D3-B032-00A0C982882D}\\1.0]\n"
    "@=\"LAVRO 1.0 Type Library\"\n"
    "\n"
    "[HKEY_CLASSES_ROOT\\TypeLib\\{62587BDD-B251-11D3-B032-00A0C982882D}\\1.0\\0]\n"
    "\n"
    "[HKEY_CLASSES_ROOT\\TypeLib\\{62587BDD-B251-11D3-B032-00A0C982882D}\\1.0\\0\\linux]\n"
    "@=\"/opt/corvena/bin/lavro\"\n"
    "\n"
    "[HKEY_CLASSES_ROOT\\TypeLib\\{62587BDD-B251-11D3-B032-00A0C982882D}\\1.0\\FLAGS]\n"
    "@=\"0\"\n"
    "\n"
    "[HKEY_CLASSES_ROOT\\TypeLib\\{62587BDD-B251-11D3-B032-00A0C982882D}\\1.0\\HELPDIR]\n"
    "@=\"/opt/corvena/bin/\"\n"
    "\n"
    "[HKEY_CLASSES_ROOT\\Interface]\n"
    "\n"
    "[HKEY_CLASSES_ROOT\\Interface\\{62587BEF-B251-11D3-B032-00A0C982882D}]\n"
    "@=\"IQVIN_Mestre\"\n"
    "\n"
    "[HKEY_CLASSES_ROOT\\Interface\\{62587BEF-B251-11D3-B032-00A0C982882D}\\ProxyStubClsid32]\n"
    "@=\"qv_lavro_ps\"\n"
    "\n"
    "[HKEY_CLASSES_ROOT\\Interface\\{62587BEF-B251-11D3-B032-00A0C982882D}\\TypeLib]\n"
    "@=\"{62587BDD-B251-11D3-B032-00A0C982882D}\"\n"
    "\"Version\"=\"1.0\"\n";

// Reads the whole file unparsed, so order, blank lines and escapes count in a comparison. A file
// that cannot be opened yields an empty string, which is how a test sees that none was written.
std::string LeRegistro() {
  std::ifstream in(qv::registry::RegistryFilePath(), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class RegistroLavroTest : public ::testing::Test {
 protected:
  // gtest builds a new fixture for each test, so a test that writes no registry.reg starts without
  // one.
  qv::testing::TempHome home_;
};

TEST_F(RegistroLavroTest, WritesTheThreeScripts) {
  home_.Write("registry.reg", kAntes);
  ASSERT_EQ(RegistraLavro("/opt/corvena/bin/lavro"), S_OK);
  // Besides the keys, this fixes two values derived from the path: HELPDIR is cut after the last
  // slash, giving /opt/corvena/bin/, and LocalServer32 is the path in double quotes, which the
  // file shows escaped.
  EXPECT_EQ(LeRegistro(), kDepoisRegistro);
  // Registering again changes nothing.
  ASSERT_EQ(RegistraLavro("/opt/corvena/bin/lavro"), S_OK);
  // The second run deletes the class, type library and interface keys and sets them again, so
  // equal text shows that they return to the same places. The AppID keys are not deleted first;
  // their values are just set again.
  EXPECT_EQ(LeRegistro(), kDepoisRegistro);
}

// Starts from an older registration with a value and a subkey that the class script does not set.
// Overwriting alone would leave both behind; they disappear because the script deletes the CLSID
// key before it sets its values.
TEST_F(RegistroLavroTest, ClassKeyIsReplacedWhole) {
  home_.Write("registry.reg",
              std::string(kCabecalho) +
                  "\n[HKEY_CLASSES_ROOT\\CLSID\\{62587BF0-B251-11D3-B032-00A0C982882D}]\n"
                  "@=\"antiga\"\n"
                  "\"ThreadingModel\"=\"Apartment\"\n"
                  "\n[HKEY_CLASSES_ROOT\\CLSID\\{62587BF0-B251-11D3-B032-00A0C982882D}"
                  "\\InprocServer32]\n"
                  "@=\"/velho/lavro.so\"\n");
  ASSERT_EQ(RegistraLavro("/novo/lavro"), S_OK);
  qv::registry::Key chave;
  ASSERT_EQ(qv::registry::Key::Open(qv::registry::Root::ClassesRoot,
                                    "CLSID\\{62587BF0-B251-11D3-B032-00A0C982882D}", chave),
            ERROR_SUCCESS);
  std::vector<std::string> subchaves;
  ASSERT_EQ(chave.EnumSubkeys(subchaves), ERROR_SUCCESS);
  // The order is that in which the script first sets each subkey, not alphabetical. InprocServer32
  // from the old registration must be missing.
  EXPECT_EQ(subchaves, (std::vector<std::string>{"ProgID", "VersionIndependentProgID",
                                                 "LocalServer32", "TypeLib"}));
  std::string valor;
  // The old value is gone with the key, while the default value, asked for by an empty name, holds
  // the new class name instead of "antiga".
  EXPECT_EQ(chave.QueryString("ThreadingModel", valor), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(chave.QueryString("", valor), ERROR_SUCCESS);
  EXPECT_EQ(valor, "QVIN_Mestre Class");
}

TEST_F(RegistroLavroTest, LocalServerNamesTheExecutableForActivation) {
  // C1 is Á in code page 1252. The escape ends there because the next letter, r, is not a
  // hexadecimal digit; a letter from a to f would be taken into it.
  const std::string exe = "/opt/meus programas/\xC1rvore/lavro";  // a blank, code page 1252
  // RegistraLavro expects UTF-8, as the file system gives it, and converts the path back to code
  // page 1252 for the registry.
  ASSERT_EQ(RegistraLavro(qv::text::Cp1252ToUtf8(exe)), S_OK);
  qv::registry::Key chave;
  ASSERT_EQ(qv::registry::Key::Open(qv::registry::Root::ClassesRoot,
                                    "CLSID\\{62587BF0-B251-11D3-B032-00A0C982882D}\\LocalServer32",
                                    chave),
            ERROR_SUCCESS);
  std::string valor;
  ASSERT_EQ(chave.QueryString("", valor), ERROR_SUCCESS);
  // QueryString returns the text without the file's escapes: the code page 1252 path between plain
  // double quotes.
  EXPECT_EQ(valor, "\"" + exe + "\"");
  qv::com::LocalServerCommand comando;
  // Ties registration to activation: the stored value must parse back to the same executable. The
  // quotes keep the blank in "meus programas" within the path, so the program comes back whole, in
  // UTF-8, and nothing is left over as arguments.
  ASSERT_EQ(qv::com::ParseLocalServer32(valor, comando), S_OK);
  EXPECT_EQ(comando.program, qv::text::Cp1252ToUtf8(exe));
  EXPECT_TRUE(comando.arguments.empty());
}

TEST_F(RegistroLavroTest, UnregistrationRemovesWhatRegistrationWrote) {
  home_.Write("registry.reg", kAntes);
  ASSERT_EQ(RegistraLavro("/opt/corvena/bin/lavro"), S_OK);
  // The result is not quite kAntes: AppID and CLSID were there before, but registration created
  // TypeLib and Interface, and these stay as empty keys.
  ASSERT_EQ(DesregistraLavro(), S_OK);
  // The roots stay, and so does everything of the other program.
  EXPECT_EQ(LeRegistro(), kAntes +
                              "\n[HKEY_CLASSES_ROOT\\TypeLib]\n"
                              "\n[HKEY_CLASSES_ROOT\\Interface]\n");
  // Nothing left to remove is no failure.
  ASSERT_EQ(DesregistraLavro(), S_OK);
}

TEST_F(RegistroLavroTest, UnregistrationOfAnEmptyRegistry) {
  // Each key to delete is missing here, and Remove turns ERROR_FILE_NOT_FOUND into success, so all
  // three scripts run through.
  EXPECT_EQ(DesregistraLavro(), S_OK);
  EXPECT_EQ(LeRegistro(), "");  // nothing changed, so nothing was written
}

TEST_F(RegistroLavroTest, UnreadableRegistryIsReportedAndLeftAlone) {
  // A text that the registry refuses to parse, with a correct first line so that the failure comes
  // from what follows it.
  const std::string corrompido =
      std::string(kCabecalho) + "[HKEY_CLASSES_ROOT\\X]\n\"n\"=dword:1\n";
  home_.Write("registry.reg", corrompido);
  // The first script already fails on reading, which ends the run; the registry's status comes
  // back wrapped as an HRESULT.
  EXPECT_EQ(RegistraLavro("/opt/lavro"), HRESULT_FROM_WIN32(ERROR_REGISTRY_CORRUPT));
  EXPECT_EQ(DesregistraLavro(), HRESULT_FROM_WIN32(ERROR_REGISTRY_CORRUPT));
  // Neither call may rewrite the file. Saving after a failed read could lose the entries of other
  // programs, so the bytes must be the same as before.
  EXPECT_EQ(LeRegistro(), corrompido);
}

}  // namespace
