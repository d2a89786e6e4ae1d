// Cell conversion: what the engine receives for one cell.
#pragma once

#include <cstdint>

#include "outside/abi.h"
#include "outside/cell_record.h"

inline constexpr int32_t kConvertNumber = 1;   // in *number
inline constexpr int32_t kConvertText = 2;     // in text
inline constexpr int32_t kConvertMissing = 3;  // neither is written

// The text buffer: the longest text of the worksheet library (32,767 bytes) and a NUL. One per
// run, never one per cell.
inline constexpr int kCellTextSize = 32768;

// The DayNumber of 30 December 1899, from which the dates of Date columns count.
inline constexpr double EpochBase = 2415019.0;

// Converts the cell just read by its column's type. text is the caller's buffer of
// kCellTextSize bytes. In all-strings mode (allStrings non-zero) every cell gives its
// displayed text.
int32_t ConvertCell(CellRecord* record, int32_t columnType, char* text, double* number,
                    int32_t format, GsWindow window, int32_t allStrings);

// ConvertCell for the export loop: *shown is the text to hand over, either text or, for a
// displayed text that fits the buffer, the worksheet library's own, valid until its next call.
int32_t ConvertCellInPlace(CellRecord* record, int32_t columnType, char* text, const char** shown,
                           double* number, int32_t format, GsWindow window, int32_t allStrings);

// A text the worksheet library hands back as it stands when it fits a cell text buffer (at most
// kCellTextSize - 1 bytes), else cut into text by CopyCellText and text; "" for null.
const char* ShownCellText(char* text, const char* source);

// A date of a Date column, counted from EpochBase: DayNumbers of 1.0 and more are shifted,
// smaller ones (times of day alone, dates before the calendar's day 1) and NaN are not.
double ShiftToEpoch(double dayNumber);

// Copies a text the worksheet library hands back into a cell text buffer, cut at
// kCellTextSize - 1 bytes on a host character boundary (a host's own library may hand out a
// longer text).
void CopyCellText(char* text, const char* source);
