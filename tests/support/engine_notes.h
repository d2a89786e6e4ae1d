// What the engine noted of a variable in its last export (TBW_GetLastNotes), for the suites.
#ifndef GRIDSEND_TESTS_SUPPORT_ENGINE_NOTES_H
#define GRIDSEND_TESTS_SUPPORT_ENGINE_NOTES_H

#include <cstdint>

#include "engine/tblw.h"

struct Note {
  int32_t textsCut = -1, cutTo = -1, charsReplaced = -1;
};

inline Note LastNote(int32_t variable) {
  Note n;
  TBW_GetLastNotes(variable, &n.textsCut, &n.cutTo, &n.charsReplaced);
  return n;
}

#endif
