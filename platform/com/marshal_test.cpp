/*
 * Checks the encoding, the reader's refusal of malformed input and the marshaler table, all in
 * memory and without a server. Strings make a round trip through a writer and a reader, numbers
 * are also compared with literal bytes, and damaged strings are fed to the reader directly. The
 * table is shared by the whole process, so its test relies on an IID that nothing else registers.
 */
#include "platform/com/marshal.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace qv::com {
namespace {

// Takes the stored length, so embedded NULs survive. Null and empty both give empty text here,
// which is why the round trip compares nullness separately.
std::u16string Of(const CComBSTR& bstr) {
  return std::u16string(bstr.get(), bstr.Length());
}

struct BstrCase {
  const char* name;
  bool null;
  std::u16string text;
};

// GoogleTest finds this by argument lookup and prints the row's name instead of its raw contents.
void PrintTo(const BstrCase& row, std::ostream* out) {
  *out << row.name;
}

class BstrRoundTrip : public ::testing::TestWithParam<BstrCase> {};

TEST_P(BstrRoundTrip, ArrivesAsItWasSent) {
  const BstrCase& c = GetParam();
  CComBSTR sent;
  if (!c.null) sent.Attach(SysAllocStringLen(c.text.data(), static_cast<uint32_t>(c.text.size())));
  MarshalWriter writer;
  // Values on both sides of the string show that it takes exactly its own bytes; one too many or
  // too few would spoil the 0xBEEF read later.
  writer.PutU8(7);
  writer.PutBstr(sent);
  writer.PutU16(0xBEEF);

  MarshalReader reader(writer.bytes());
  uint8_t before = 0;
  uint16_t after = 0;
  // Old text in the target proves that reading replaces it, which matters most for the null row.
  CComBSTR got(u"stale");
  ASSERT_TRUE(reader.GetU8(before));
  ASSERT_TRUE(reader.GetBstr(got));
  ASSERT_TRUE(reader.GetU16(after));
  EXPECT_TRUE(reader.Done());
  EXPECT_EQ(before, 7);
  EXPECT_EQ(after, 0xBEEF);
  EXPECT_EQ(got.get() == nullptr, c.null);
  EXPECT_EQ(Of(got), c.text);
}

// The embedded_nul row passes its length of 4, since a bare literal would end at the first NUL.
// The lone surrogate shows that units travel without being checked as UTF-16.
INSTANTIATE_TEST_SUITE_P(
    Strings, BstrRoundTrip,
    ::testing::Values(BstrCase{"null", true, u""}, BstrCase{"empty", false, u""},
                      BstrCase{"accents", false, u"A\u00C7\u00C3O Fiscal \u20AC"},
                      BstrCase{"embedded_nul", false, std::u16string(u"a\0b\0", 4)},
                      BstrCase{"lone_surrogate", false, u"x\xD800y"},
                      BstrCase{"long", false, std::u16string(100000, u'\u00E9')}),
    [](const ::testing::TestParamInfo<BstrCase>& info) { return std::string(info.param.name); });

TEST(Marshal, NumbersAndGuidsTravelLittleEndian) {
  constexpr GUID kGuid = MakeGuid("{01020304-0506-0708-090A-0B0C0D0E0F10}");
  MarshalWriter writer;
  writer.PutU16(0x0102);
  writer.PutI32(-2);
  writer.PutU64(0x0102030405060708ull);
  writer.PutGuid(kGuid);
  // In order: 0x0102, then -2 as FE FF FF FF, the eight bytes of the 64-bit value, and the GUID,
  // whose last eight bytes keep their text order. A round trip alone would miss an error made
  // equally by both sides.
  const std::vector<uint8_t> expected = {
      0x02, 0x01, 0xFE, 0xFF, 0xFF, 0xFF, 0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01, 0x04,
      0x03, 0x02, 0x01, 0x06, 0x05, 0x08, 0x07, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10};
  EXPECT_EQ(writer.bytes(), expected);

  MarshalReader reader(writer.bytes());
  uint16_t a = 0;
  int32_t b = 0;
  uint64_t c = 0;
  GUID d{};
  ASSERT_TRUE(reader.GetU16(a) && reader.GetI32(b) && reader.GetU64(c) && reader.GetGuid(d));
  EXPECT_TRUE(reader.Done());
  EXPECT_EQ(a, 0x0102);
  EXPECT_EQ(b, -2);
  EXPECT_EQ(c, 0x0102030405060708ull);
  EXPECT_EQ(d, kGuid);
}

struct RefusedCase {
  const char* name;
  std::vector<uint8_t> bytes;
};

void PrintTo(const RefusedCase& row, std::ostream* out) {
  *out << row.name;
}

class RefusedBstr : public ::testing::TestWithParam<RefusedCase> {};

// None of these is a string, and reading one must not allocate what the
// length claims.
TEST_P(RefusedBstr, FailsAndStaysFailed) {
  MarshalReader reader(GetParam().bytes);
  CComBSTR got(u"stale");
  EXPECT_FALSE(reader.GetBstr(got));
  // The unknown_tag row still has four bytes here, so this read fails by the sticky flag and not
  // for want of input.
  uint8_t more = 0;
  EXPECT_FALSE(reader.GetU8(more)) << "a failed reader reads nothing more";
  EXPECT_FALSE(reader.Done());
}

// The last three rows test the length limit: 3 units claimed with 5 bytes left (at most 2),
// 0xFFFFFFFF with 2 bytes left (at most 1), and 1 unit with a single byte left (none).
INSTANTIATE_TEST_SUITE_P(
    Inputs, RefusedBstr,
    ::testing::Values(RefusedCase{"nothing", {}}, RefusedCase{"unknown_tag", {2, 0, 0, 0, 0}},
                      RefusedCase{"no_length", {1, 3, 0}},
                      RefusedCase{"length_beyond_bytes", {1, 3, 0, 0, 0, 'a', 0, 'b', 0, 'c'}},
                      RefusedCase{"huge_length", {1, 0xFF, 0xFF, 0xFF, 0xFF, 'a', 0}},
                      RefusedCase{"half_a_unit", {1, 1, 0, 0, 0, 'a'}}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

TEST(Marshal, BytesLeftOverAreNotDone) {
  const std::vector<uint8_t> bytes = {1, 2, 3};
  MarshalReader reader(bytes);
  uint16_t value = 0;
  ASSERT_TRUE(reader.GetU16(value));
  // Leftover bytes are no read error, so ok() stays true while Done() is false.
  EXPECT_TRUE(reader.ok());
  EXPECT_FALSE(reader.Done());
  EXPECT_EQ(reader.remaining(), 1u);
  char record[2];
  EXPECT_FALSE(reader.GetBytes(record, sizeof record));
}

constexpr IID kIidTeste = MakeGuid("{6E1D0C6B-1111-4A2B-9C3D-000000000001}");

// The factories and the stub are only compared by address in the table test, so their results do
// not matter there.
HRESULT ProxyUm(RemoteObject&&, void**) {
  return E_NOTIMPL;
}
HRESULT ProxyDois(RemoteObject&&, void**) {
  return E_FAIL;
}
bool Stub(void*, uint32_t, MarshalReader&, MarshalWriter&, HRESULT&) {
  return false;
}

TEST(MarshalerTable, HoldsIUnknownAndWhatIsRegisteredLatest) {
  EXPECT_NE(FindProxyFactory(IID_IUnknown), nullptr);
  EXPECT_NE(FindStubDispatcher(IID_IUnknown), nullptr);
  EXPECT_EQ(FindProxyFactory(kIidTeste), nullptr);
  EXPECT_EQ(FindStubDispatcher(kIidTeste), nullptr);

  EXPECT_EQ(RegisterInterfaceMarshaler(kIidTeste, nullptr, &Stub), E_INVALIDARG);
  EXPECT_EQ(RegisterInterfaceMarshaler(kIidTeste, &ProxyUm, nullptr), E_INVALIDARG);
  // A refused registration must not leave half an entry behind.
  EXPECT_EQ(FindProxyFactory(kIidTeste), nullptr);

  ASSERT_EQ(RegisterInterfaceMarshaler(kIidTeste, &ProxyUm, &Stub), S_OK);
  // Registering the same IID again succeeds and replaces the pair, so the lookup below finds the
  // second factory.
  ASSERT_EQ(RegisterInterfaceMarshaler(kIidTeste, &ProxyDois, &Stub), S_OK);
  EXPECT_EQ(FindProxyFactory(kIidTeste), &ProxyDois);
  EXPECT_EQ(FindStubDispatcher(kIidTeste), &Stub);
}

}  // namespace
}  // namespace qv::com
