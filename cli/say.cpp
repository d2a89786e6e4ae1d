/*
 * Folds message text onto one line and prints it on standard error; the public calls differ only
 * in the note prefix and in whether the shared quiet flag holds them back.
 */
#include "cli/say.h"

#include <cstdio>

namespace gs::cli {
namespace {

bool quiet = false;

void Say(const std::string& file, const std::string& text) {
  std::fprintf(stderr, "gridsend: %s: %s\n", file.c_str(), OneLine(text).c_str());
}

}  // namespace

void SetQuiet(bool on) { quiet = on; }
bool Quiet() { return quiet; }

std::string OneLine(const std::string& text) {
  std::string line;
  bool pendingBlank = false;
  for (char c : text) {
    if (c == '\n' || c == '\r') {
      // The blanks before a break go with it.
      while (!line.empty() && line.back() == ' ') line.pop_back();
      // Stays false while line is empty, so leading breaks add nothing, and a blank still pending
      // at the end is never written: "a \n b\n" gives "a b".
      pendingBlank = !line.empty();
      continue;
    }
    if (pendingBlank) {
      if (c == ' ' || c == '\t') continue;
      line.push_back(' ');
      pendingBlank = false;
    }
    line.push_back(c);
  }
  return line;
}

void SayError(const std::string& file, const std::string& text) { Say(file, text); }

void SayNote(const std::string& file, const std::string& text) {
  if (!quiet) Say(file, "note: " + text);
}

void SayVerbose(const std::string& file, const std::string& text) { Say(file, text); }

}  // namespace gs::cli
