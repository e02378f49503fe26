// The QApplication of the Qt tests, created before the first test and
// destroyed after the last, on the offscreen platform so that no screen is
// needed (the test command sets QT_QPA_PLATFORM too).
#include <memory>

#include <gtest/gtest.h>
#include <QApplication>

namespace {

class AmbienteQt : public ::testing::Environment {
 public:
  void SetUp() override {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    aplicacao_ = std::make_unique<QApplication>(argc_, argv_);
  }
  void TearDown() override { aplicacao_.reset(); }

 private:
  char nome_[16] = "lintor_qt_test";
  char* argv_[2] = {nome_, nullptr};
  int argc_ = 1;
  std::unique_ptr<QApplication> aplicacao_;  // lives from SetUp to TearDown
};

[[maybe_unused]] ::testing::Environment* const kAmbiente =
    ::testing::AddGlobalTestEnvironment(new AmbienteQt);

}  // namespace
