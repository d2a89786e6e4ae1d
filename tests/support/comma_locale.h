// A process locale whose decimal separator is a comma, by the name the C library of each build
// knows it: the suites set it to show that nothing the system writes follows it.
#ifndef GRIDSEND_TESTS_SUPPORT_COMMA_LOCALE_H
#define GRIDSEND_TESTS_SUPPORT_COMMA_LOCALE_H

inline const char* CommaDecimalLocale() {
#ifdef _WIN32
  return "German_Germany.1252";
#else
  return "de_DE.UTF-8";
#endif
}

#endif
