// What the first records of a delimited text tell about it when the host does not say: the
// delimiter, and whether its numbers are written with a decimal comma. The sample is taken
// apart as the reader takes the text apart (quoted fields included), once per candidate.
#ifndef GRIDSEND_WKGRID_INPUT_SNIFF_H
#define GRIDSEND_WKGRID_INPUT_SNIFF_H

#include <cstddef>
#include <string_view>

namespace wk {

// The sample: at most this much of the input's start, and at most this many records of it.
inline constexpr std::size_t SniffBytes = std::size_t{64} << 10;
inline constexpr int SniffRecords = 20;

// One of ',' ';' '\t' '|': the one found with the same number of fields (more than one) in
// every record of the sample, the one with more fields where several are; else one found in
// every record; else ','. Ties go to the first of that order. A candidate that would split a
// quoted field (a closing quote followed by more of the field) is none. sample is UTF-8, whole
// when the input ends there (else its last record may be cut short, and is left out).
char SniffDelimiter(std::string_view sample, bool whole);

// True when at least one field of the sample is a number with a decimal comma (1234,5 or
// 1.234,5) and none is a number that reads only with a decimal point (1234.5, 0.5, 1,234.5).
bool SniffDecimalComma(std::string_view sample, bool whole, char delimiter);

// "utf-16le" or "utf-16be" when the sample's first kilobytes look like UTF-16 without a byte
// order mark: a NUL in nearly every other byte (the high bytes of ASCII characters) and
// nearly none between them; null otherwise.
const char* LooksLikeUtf16(std::string_view sample);

}  // namespace wk

#endif
