// Calls of IQVIN_Mestre that no proxy would send: the server must close that
// connection, release what it held, and go on serving the other clients.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/com/marshal.h"
#include "platform/com/testdata/raw_client.h"
#include "server/com/iqvin_mestre_ps.h"
#include "server/com/testdata/lavro_falso_test_util.h"

namespace qv::lavro {
namespace {

using namespace std::chrono_literals;
using qv::com::MarshalWriter;
using qv::testing::FakeLavroTest;
using qv::testing::RawClient;

// A kCall of object 1 (the raw client's) in `slot` with these argument bytes.
std::vector<uint8_t> Call(uint32_t slot, const std::vector<uint8_t>& args) {
  // The argument bytes go in unchecked after the header, so a row can pass arguments that do not
  // fit the slot.
  MarshalWriter w;
  w.PutU8(3);
  w.PutU64(1);
  w.PutU32(slot);
  w.PutBytes(args.data(), args.size());
  return RawClient::Frame(w.bytes());
}

// Returns the bare argument bytes; Call puts the header in front and frames them.
std::vector<uint8_t> Args(const std::function<void(MarshalWriter&)>& put) {
  MarshalWriter w;
  put(w);
  return w.bytes();
}

// Arguments that Inicializa's slot accepts in form: a null string, then 1, 2 and 68. The rows
// below change one thing about them, so that only the named flaw can cause the refusal.
std::vector<uint8_t> InicializaArgs() {
  return Args([](MarshalWriter& w) {
    w.PutBstr(nullptr);
    w.PutU16(1);
    w.PutI32(2);
    w.PutU16(68);
  });
}

struct RefusedCall {
  const char* name;
  std::vector<uint8_t> bytes;  // sent as they are, after the object was created
};

// GoogleTest finds this overload by its name and argument type, and so prints the row's name
// instead of a dump of its bytes.
void PrintTo(const RefusedCall& row, std::ostream* out) {
  *out << row.name;
}

// FakeLavroTest is already a test fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second ::testing::Test base.
class RefusedCalls : public FakeLavroTest, public ::testing::WithParamInterface<RefusedCall> {};

TEST_P(RefusedCalls, CloseThatConnectionOnly) {
  const RefusedCall& row = GetParam();
  // Created before the bad client and held throughout, so that it shows whether an existing
  // connection survives the refusal.
  ComPtr<IQVIN_Mestre> antes;
  ASSERT_EQ(Cria(antes), S_OK);
  {
    RawClient bad(SocketFile());
    ASSERT_TRUE(bad.connected());
    ASSERT_EQ(bad.Create(CLSID_QVIN_Mestre, IID_IQVIN_Mestre), 1u);
    // The server may close the connection while the bytes are still on their way, so a failed send
    // is no error here; ClosedByServer decides.
    [[maybe_unused]] bool sent = bad.SendBytes(row.bytes);
    // Checked while `bad` is still in scope, so the close seen here is not the one its own
    // destructor causes.
    EXPECT_TRUE(bad.ClosedByServer()) << row.name;
  }
  const auto end = std::chrono::steady_clock::now() + 5s;
  // The release is not synchronised with the close that the client sees, so the count is polled
  // every 10 ms for at most 5 s.
  while (Count("destroyed") == 0 && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(10ms);
  }
  // Exactly 1: a count of 2 would mean that `antes` had lost its object as well.
  EXPECT_EQ(Count("destroyed"), 1) << row.name << ": the refused client's object is released";
  // Must stay ahead of the PegaCaminho calls below, so that a call counted here can only come from
  // the refused bytes.
  EXPECT_EQ(Count("call"), 0) << row.name << ": nothing was called";

  CComBSTR caminho;
  EXPECT_EQ(antes->PegaCaminho(caminho.Receive()), S_OK) << row.name << ": an earlier client";
  ComPtr<IQVIN_Mestre> depois;
  ASSERT_EQ(Cria(depois), S_OK) << row.name;
  EXPECT_EQ(depois->PegaCaminho(caminho.Receive()), S_OK) << row.name << ": a later client";
  EXPECT_EQ(Count("serving"), 1) << row.name;
}

// The two record rows lie on either side of 378 bytes, at 377 and 379. Each row's name becomes
// part of the test's name, so it must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Wire, RefusedCalls,
    ::testing::Values(
        RefusedCall{"slot_beyond_the_methods", Call(13, {})},
        RefusedCall{"slot_of_release", Call(2, {})},
        RefusedCall{"inicializa_without_arguments", Call(3, {})},
        RefusedCall{"inicializa_with_a_byte_too_many", Call(3, Args([](MarshalWriter& w) {
                                                              // Both temporaries live until the end of the full
                                                              // expression, so the pointer stays valid during
                                                              // PutBytes; the two calls build equal vectors, so
                                                              // the size fits.
                                                              w.PutBytes(InicializaArgs().data(),
                                                                         InicializaArgs().size());
                                                              // Every argument before this byte is complete, so
                                                              // only a check for left-over input can refuse the
                                                              // call.
                                                              w.PutU8(0);
                                                            }))},
        RefusedCall{"inicializa_string_longer_than_the_message", Call(3, Args([](MarshalWriter& w) {
                                                                        w.PutU8(1);
                                                                        // Announces 1000 characters although only 10 bytes
                                                                        // follow (2 + 2 + 4 + 2), so a reader that relied on
                                                                        // this length would run past the message.
                                                                        w.PutU32(1000);
                                                                        w.PutU16('a');
                                                                        w.PutU16(1);
                                                                        w.PutI32(2);
                                                                        w.PutU16(68);
                                                                      }))},
        RefusedCall{"inicializa_string_with_an_unknown_tag", Call(3, Args([](MarshalWriter& w) {
                                                                    // Takes the place of the string; the three numbers
                                                                    // after it are those of InicializaArgs.
                                                                    w.PutU8(9);
                                                                    w.PutU16(1);
                                                                    w.PutI32(2);
                                                                    w.PutU16(68);
                                                                  }))},
        RefusedCall{"le_with_an_argument", Call(4, {0})},
        RefusedCall{"record_a_byte_short", Call(5, std::vector<uint8_t>(377, 'x'))},
        RefusedCall{"record_a_byte_long", Call(5, std::vector<uint8_t>(379, 'x'))},
        RefusedCall{"gera_arquivos86_without_its_last_argument",
                    Call(11, Args([](MarshalWriter& w) {
                           // Four well-formed values, after which the input ends where the last
                           // argument should start.
                           w.PutU16(3);
                           w.PutBstr(nullptr);
                           w.PutU16(1);
                           w.PutU16(2);
                         }))},
        RefusedCall{"busca_with_arguments", Call(10, {1, 2, 3, 4})},
        RefusedCall{"garbage", RawClient::Frame({0x5C, 0x11, 0xFF, 0x00, 0x42, 0x13, 0x37})},
        RefusedCall{"length_prefix_beyond_maximum",
                    RawClient::Frame({3}, int64_t{qv::com::kMaxMessageBytes} + 1)},
        RefusedCall{"length_prefix_all_ones", RawClient::Frame({3}, 0xFFFFFFFF)}),
    [](const ::testing::TestParamInfo<RefusedCall>& info) { return std::string(info.param.name); });

TEST_F(FakeLavroTest, AClientStuckInTheMiddleOfARequestDoesNotStopTheOthers) {
  ComPtr<IQVIN_Mestre> mestre;
  ASSERT_EQ(Cria(mestre), S_OK);
  RawClient slow(SocketFile());  // keeps its object until the end of the test
  ASSERT_TRUE(slow.connected());
  ASSERT_EQ(slow.Create(CLSID_QVIN_Mestre, IID_IQVIN_Mestre), 1u);
  // The length prefix still announces the whole request, so the server is left waiting for the
  // second half.
  std::vector<uint8_t> half = Call(3, InicializaArgs());
  half.resize(half.size() / 2);
  // Unlike in the refused calls, the send must succeed here, or no request would be pending during
  // the call below.
  ASSERT_TRUE(slow.SendBytes(half));
  CComBSTR caminho;
  EXPECT_EQ(mestre->PegaCaminho(caminho.Receive()), S_OK);
}

}  // namespace
}  // namespace qv::lavro
