// Test helpers of the registry tests: a fresh home directory per test and
// raw access to the registry file. Test code only; one thread.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/home/home.h"
#include "platform/registry/registry.h"

namespace qv::registry::testing_util {

// Points CORVENA_HOME at <fresh temporary directory>/home, which does not
// exist until the first write creates it; removes everything afterwards.
class RegistryHome : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "qv_registry_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    base_ = pattern;
    home_ = base_ + "/home";
    previous_ = std::getenv("CORVENA_HOME") ? std::getenv("CORVENA_HOME") : "";
    platform::SetCorvenaHome(home_);
  }
  void TearDown() override {
    platform::SetCorvenaHome(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(base_, ignored);
  }

  std::string FilePath() const { return home_ + "/registry.reg"; }

  void WriteFile(const std::string& text) const {
    std::filesystem::create_directories(home_);
    std::ofstream(FilePath(), std::ios::binary) << text;
  }

  std::string ReadFile() const {
    std::ifstream in(FilePath(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::string base_;
  std::string home_;
  std::string previous_;
};

inline const std::string kHeader = "Windows Registry Editor Version 5.00\n";

}  // namespace qv::registry::testing_util
