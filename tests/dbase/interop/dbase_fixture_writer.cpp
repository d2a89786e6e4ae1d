// Writes a CSV fixture through the engine's TBW_* functions, as the plug-in would hand it over:
//   dbase_fixture_writer FORMATCODE TYPES INPUT.csv OUTPUT
// TYPES has one letter per column: N numeric, C text, D date. The first CSV row names the
// variables. Empty cells are missing; a D cell is YYYY-MM-DD with an optional " HH:MM[:SS]",
// handed over as days since 30 December 1899 with the time as the fraction; an N cell that is
// not a number goes over as text, as a text cell in a numeric column does.
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/tblw.h"

namespace {

std::vector<std::vector<std::string>> ReadCsv(std::istream& in) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string field;
  bool quoted = false, any = false;
  char c;
  while (in.get(c)) {
    any = true;
    if (quoted) {
      if (c == '"') {
        if (in.peek() == '"') {
          field += '"';
          in.get();
        } else {
          quoted = false;
        }
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      row.push_back(field);
      field.clear();
    } else if (c == '\n') {
      row.push_back(field);
      field.clear();
      rows.push_back(row);
      row.clear();
      any = false;
    } else if (c != '\r') {
      field += c;
    }
  }
  if (any) {
    row.push_back(field);
    rows.push_back(row);
  }
  return rows;
}

// Days from 1 March of year 0 (H. Hinnant's days_from_civil), proleptic Gregorian.
long DaysFromCivil(long y, unsigned m, unsigned d) {
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long>(doe) - 719468;
}

bool ParseDate(const std::string& s, double* out) {
  int y = 0, m = 0, d = 0, hh = 0, mm = 0, ss = 0;
  const int n = std::sscanf(s.c_str(), "%d-%d-%d %d:%d:%d", &y, &m, &d, &hh, &mm, &ss);
  if (n < 3) return false;
  const long days = DaysFromCivil(y, m, d) - DaysFromCivil(1899, 12, 30);
  *out = static_cast<double>(days) + (hh * 3600.0 + mm * 60.0 + ss) / 86400.0;
  return true;
}

int Fail(int32_t h, const char* what) {
  std::cerr << what << ": " << TBW_GetErrorMsg(h) << "\n";
  TBW_CloseEnvironment(h);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: dbase_fixture_writer FORMATCODE TYPES INPUT.csv OUTPUT\n";
    return 2;
  }
  const int32_t format = std::atoi(argv[1]);
  const std::string types = argv[2];
  std::ifstream in(argv[3], std::ios::binary);
  const auto rows = ReadCsv(in);
  if (rows.empty() || rows[0].size() != types.size()) {
    std::cerr << "the fixture's columns do not match TYPES\n";
    return 2;
  }
  const int32_t h = TBW_OpenEnvironment();
  if (h < 0) return Fail(h, "open environment");
  TBW_InitUserDict(h, static_cast<int32_t>(types.size()));
  for (size_t i = 0; i < types.size(); ++i) {
    const int32_t type = types[i] == 'N' ? 1 : types[i] == 'D' ? 4 : 2;
    const int32_t width = type == 1 ? 30 : type == 2 ? 255 : 0;
    const int32_t decimals = type == 2 ? 0 : 15;
    if (TBW_AddUserVar(h, static_cast<int32_t>(i), rows[0][i].c_str(), type, width, decimals) < 0) {
      return Fail(h, "declare");
    }
  }
  if (TBW_OpenOutFile(h, format, argv[4]) < 0) return Fail(h, "open output");
  for (size_t r = 1; r < rows.size(); ++r) {
    for (size_t i = 0; i < types.size(); ++i) {
      const std::string cell = i < rows[r].size() ? rows[r][i] : std::string();
      const auto k = static_cast<int32_t>(i);
      double v = 0.0;
      if (cell.empty()) {
        TBW_SetVarMissing(h, k);
      } else if (types[i] == 'N' &&
                 std::from_chars(cell.data(), cell.data() + cell.size(), v).ptr ==
                     cell.data() + cell.size()) {
        TBW_SetVarData(h, k, &v);
      } else if (types[i] == 'D' && ParseDate(cell, &v)) {
        TBW_SetVarData(h, k, &v);
      } else {
        TBW_SetVarString(h, k, cell.c_str());
      }
    }
    if (TBW_WriteRecord(h) < 0) return Fail(h, "write record");
  }
  if (TBW_CloseFiles(h) < 0) return Fail(h, "close");
  TBW_CloseEnvironment(h);
  return 0;
}
