// The version text: "DLL version 1.00  (English (United States))" from a module's version
// resource and its string table.
#pragma once

#include <cstdint>

#include "outside/abi.h"

// The room of the module's file name. A longer path is treated as no file name at all, so a
// cut name can never lead to another file.
inline constexpr uint32_t kModuleFileNameSize = 128;

// The version text of module's file with string stringId as its format, delivered to target
// (0: nowhere; below 65,536: that window; else a char buffer). 0 when the module's file name
// cannot be had; the outs are then left alone.
uint16_t ModuleVersionText(GsModule module, uint32_t stringId, GsVersionTarget target,
                           uint16_t* major, uint16_t* minor, uint16_t* revision);

// The version text of fileName with the format from module's string stringId. Returns its
// length, whether or not it was delivered.
int32_t GetVersionText(const char* fileName, GsModule module, uint32_t stringId,
                       GsVersionTarget target, uint16_t* major, uint16_t* minor,
                       uint16_t* revision);

// Reads the file's version numbers and the name of its first translation's language (cut to
// languageSize - 1 bytes). 1 when the version resource was read, else 0; the numbers are 0 and
// the language empty wherever the resource does not tell them.
int32_t QueryFileVersion(const char* fileName, uint16_t* major, uint16_t* minor,
                         uint16_t* revision, char* language, uint32_t languageSize);

// ' ' for revision 0, else the character (revision + 96) mod 256 (1 'a', 2 'b' ...), ' ' when
// that is 0.
char RevisionLetter(uint16_t revision);
