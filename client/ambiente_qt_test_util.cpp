// The QApplication of the window tests, created before the first test and
// destroyed after the last, on the offscreen platform so that no screen is
// needed (the test command sets QT_QPA_PLATFORM too); and COM with the proxy
// of IQVIN_Mestre, as the program starts them.
#include <memory>

#include <gtest/gtest.h>
#include <QApplication>

#include "platform/com/class_table.h"
#include "server/com/iqvin_mestre_ps.h"

namespace {

class AmbienteQt : public ::testing::Environment {
 public:
  void SetUp() override {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    aplicacao_ = std::make_unique<QApplication>(argc_, argv_);
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    ASSERT_EQ(qv::lavro::RegistraProxyStubMestre(), S_OK);
  }
  void TearDown() override {
    CoUninitialize();
    aplicacao_.reset();
  }

 private:
  char nome_[16] = "velin68_qt_test";
  char* argv_[2] = {nome_, nullptr};
  int argc_ = 1;
  std::unique_ptr<QApplication> aplicacao_;  // lives from SetUp to TearDown
};

[[maybe_unused]] ::testing::Environment* const kAmbiente =
    ::testing::AddGlobalTestEnvironment(new AmbienteQt);

}  // namespace
