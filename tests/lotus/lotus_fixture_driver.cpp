// Writes the interop fixture (the cells of fixture.csv, as the export run hands them over) to
// fixture.wks, fixture.wrk and fixture.wq1 in the folder given, through the engine's TBW_*
// calls, so the independent readers check the engine's output without the plug-in.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/tblw.h"

namespace {

struct Cell {
  enum { Missing, Number, Text } kind;
  double number;
  const char* text;
};

Cell N(double v) { return {Cell::Number, v, nullptr}; }
Cell T(const char* s) { return {Cell::Text, 0.0, s}; }
Cell M() { return {Cell::Missing, 0.0, nullptr}; }

int Fail(int32_t handle, const std::string& what) {
  std::fprintf(stderr, "%s: %s\n", what.c_str(), TBW_GetErrorMsg(handle));
  TBW_CloseEnvironment(handle);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
    return 2;
  }
  static const std::string longText(300, 'L');
  struct Var {
    const char* name;
    int32_t type, width, decimals;
  };
  // The export run's declarations: numeric (1, 0, 15), text (2, 255, 0), date (4, 0, 15).
  const Var vars[] = {{"Amount", 1, 0, 15}, {"Note", 2, 255, 0}, {"Day", 4, 0, 15},
                      {"Stamp", 4, 0, 15}};
  // Date values: days from 30 December 1899 (1900-01-01 = 2, 1900-03-01 = 61,
  // 2000-02-29 = 36585, 9999-12-31 = 2958465), the time of day as the fraction.
  const std::vector<std::vector<Cell>> rows = {
      {N(123456789012345), T("hello, world"), N(2), N(36585.5)},
      {N(-0.123456789012345), T("say \"hi\""), N(61), N(36525 + 86399.0 / 86400)},
      {N(1e15), T("Gr\xC3\xBC\xC3\x9F" "e \xC3\xA0 la fran\xC3\xA7" "aise"), N(36585), N(61.25)},
      {N(1.5e-7), T(longText.c_str()), N(2958465), M()},
      // A date in a numeric column goes as its DayNumber (2000-01-01), unshifted; with a
      // number above it, it makes the column numeric, so the text below reaches a numeric
      // variable.
      {N(2451545), M(), M(), N(45473 + 18.5 / 24)},
      {T("n/a"), T("\xC3\xB8 \xC3\x85 \xC3\xB1"), N(1), M()},
      {N(-42), T("'quoted ^up"), M(), N(0.75)},  // a time of day alone is below 1
      {N(0), M(), M(), M()},
  };
  const struct {
    int32_t code;
    const char* ext;
  } outputs[] = {{0, "wks"}, {15, "wrk"}, {11, "wq1"}};
  for (const auto& o : outputs) {
    const std::string path = std::string(argv[1]) + "/fixture." + o.ext;
    const int32_t h = TBW_OpenEnvironment();
    if (h < 0) return Fail(h, "TBW_OpenEnvironment");
    TBW_InitUserDict(h, 4);
    for (int32_t i = 0; i < 4; ++i) {
      if (TBW_AddUserVar(h, i, vars[i].name, vars[i].type, vars[i].width, vars[i].decimals) < 0) {
        return Fail(h, vars[i].name);
      }
    }
    if (TBW_OpenOutFile(h, o.code, path.c_str()) < 0) return Fail(h, path);
    for (const auto& row : rows) {
      for (int32_t k = 0; k < 4; ++k) {
        const Cell& c = row[static_cast<size_t>(k)];
        if (c.kind == Cell::Number) TBW_SetVarData(h, k, &c.number);
        else if (c.kind == Cell::Text) TBW_SetVarString(h, k, c.text);
        else TBW_SetVarMissing(h, k);
      }
      if (TBW_WriteRecord(h) < 0) return Fail(h, path);
    }
    if (TBW_CloseFiles(h) < 0) return Fail(h, path);
    TBW_CloseEnvironment(h);
  }
  return 0;
}
