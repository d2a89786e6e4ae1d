// What the engine noted of a variable in its last export (TBW_GetLastNotes) and its notes as
// texts (TBW_GetLastNote), for the suites.
#ifndef GRIDSEND_TESTS_SUPPORT_ENGINE_NOTES_H
#define GRIDSEND_TESTS_SUPPORT_ENGINE_NOTES_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/tblw.h"

struct Note {
  int32_t textsCut = -1, cutTo = -1, charsReplaced = -1;
};

inline Note LastNote(int32_t variable) {
  Note n;
  TBW_GetLastNotes(variable, &n.textsCut, &n.cutTo, &n.charsReplaced);
  return n;
}

// Each note of the last export: its variable (-1: the file) and its text.
inline std::vector<std::pair<int32_t, std::string>> LastNoteTexts() {
  std::vector<std::pair<int32_t, std::string>> notes;
  const int32_t count = TBW_GetLastNote(0, nullptr, nullptr, 0);
  for (int32_t i = 0; i < count; ++i) {
    int32_t variable = -2;
    char text[4096];
    TBW_GetLastNote(i, &variable, text, sizeof text);
    notes.emplace_back(variable, text);
  }
  return notes;
}

#endif
