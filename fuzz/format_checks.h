// Structural checks of the files the engine writes, independent of the writers' own code:
// each reads the bytes as a reader of the format would and says what is inconsistent.
// Every check returns "" for a sound file, else what is wrong.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace gs_checks {

// The shape the export run meant to write: the number of columns and of data rows.
struct Shape {
  size_t fields = 0;
  size_t records = 0;
};

// Delimited text: CRLF records, '"' quoting with doubled quotes; a first line of names, then
// one record per row, each with exactly shape.fields fields.
std::string CheckDelimited(std::string_view file, char delimiter, Shape shape);
// dBase III and dBase II: header, descriptors, terminator, record count and lengths, the
// record area, the end mark; numeric and date fields hold what readers parse.
std::string CheckDbase3(std::string_view file, Shape shape);
std::string CheckDbase2(std::string_view file, Shape shape);
// Paradox: header sizes, field table, record size, the chain of data blocks and their counts.
std::string CheckParadox(std::string_view file, Shape shape);
// xls: the compound file header, the FAT and its chains, the directory, the Workbook stream
// (mini stream or regular sectors), the BIFF record sequence of globals and sheet, the cells
// within DIMENSIONS and the shared strings.
std::string CheckXls(std::string_view file, Shape shape);
// Lotus family: BOF with the given version, records that fit exactly, EOF last, cell
// addresses within the shape (one row of names, then the records), labels within their body.
// quattro: cell addresses and labels of the Quattro Pro layout.
std::string CheckLotus(std::string_view file, uint16_t bofVersion, bool quattro, Shape shape);

// By FormatCode (0, 5, 6, 7, 10, 11, 15, 18); delimiter only for 18.
std::string CheckByFormat(int32_t formatCode, std::string_view file, char delimiter, Shape shape);

// Whether text is well-formed UTF-8 (no overlongs, surrogates or code points past U+10FFFF).
bool IsUtf8(std::string_view text);

}  // namespace gs_checks
