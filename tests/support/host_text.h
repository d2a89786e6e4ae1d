// Host text for the suites: a UTF-8 literal becomes the bytes a host of this build hands over
// (UTF-8 on POSIX, the ANSI code page on Win32), so one assertion holds on both builds. The
// characters used must exist in the Win32 test code page (1252).
#ifndef GRIDSEND_TESTS_SUPPORT_HOST_TEXT_H
#define GRIDSEND_TESTS_SUPPORT_HOST_TEXT_H

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/host_text.h"

inline std::string HostText(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int length = static_cast<int>(utf8.size());
  const int needed = GsHostTextFromUtf8(utf8.data(), length, nullptr, 0);
  std::string host(needed > 0 ? static_cast<std::size_t>(needed) : 0, '\0');
  const int got = GsHostTextFromUtf8(utf8.data(), length, host.data(), needed);
  if (needed <= 0 || got != needed) ADD_FAILURE() << "no host text for " << utf8;
  return host;
}

#endif
