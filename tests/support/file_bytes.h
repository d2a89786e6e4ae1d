// A written file's bytes for the suites, and the longest run of one byte in them (how much of a
// text of that byte alone a format kept).
#ifndef GRIDSEND_TESTS_SUPPORT_FILE_BYTES_H
#define GRIDSEND_TESTS_SUPPORT_FILE_BYTES_H

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

inline std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::size_t LongestRun(const std::string& bytes, char c) {
  std::size_t best = 0, run = 0;
  for (const char b : bytes) {
    run = b == c ? run + 1 : 0;
    best = std::max(best, run);
  }
  return best;
}

#endif
