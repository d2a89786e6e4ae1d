// What the suites that run an export with the real engine share: a folder of the running
// test's own, made fresh and empty (named by the suite's prefix, the process and the test, so
// suites that run at once never share one), and the texts of the message boxes a run shows.
#ifndef GRIDSEND_TESTS_SUPPORT_EXPORT_RUN_SUPPORT_H
#define GRIDSEND_TESTS_SUPPORT_EXPORT_RUN_SUPPORT_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/user_interface.h"

inline std::filesystem::path FreshTestFolder(const std::string& prefix) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() /
      (prefix + std::to_string(::getpid()) + "_" +
       ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// Every box shown while CatchBox is the message-box handler, answered OK.
inline std::vector<std::string>& ShownBoxes() {
  static std::vector<std::string> boxes;
  return boxes;
}
inline int CatchBox(void*, const char* text, uint32_t) {
  ShownBoxes().emplace_back(text != nullptr ? text : "");
  return GS_IDOK;
}

#endif
