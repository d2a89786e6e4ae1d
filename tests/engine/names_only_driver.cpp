// Writes names.<ext> for every output format into the folder given: three variables (a text,
// a number, a date), a record handed over and the record limit 0, so each file holds the
// variable names and no record. names_only_interop.py reads them back.
#include <cstdio>
#include <string>

#include "engine/tblw.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
    return 2;
  }
  const struct {
    int32_t code;
    const char* ext;
  } formats[] = {{18, "csv"}, {7, "xls"}, {6, "dbf"}, {5, "db2"},
                 {10, "db"},  {0, "wks"}, {15, "wrk"}, {11, "wq1"}};
  TBW_SetRecordLimit(0);
  for (const auto& f : formats) {
    const std::string path = std::string(argv[1]) + "/names." + f.ext;
    const int32_t h = TBW_OpenEnvironment();
    TBW_InitUserDict(h, 3);
    TBW_AddUserVar(h, 0, "Name", 2, 255, 0);
    TBW_AddUserVar(h, 1, "Amount", 1, 0, 15);
    TBW_AddUserVar(h, 2, "When", 4, 0, 15);
    const double amount = 12.5, when = 45292.5;
    int32_t r = TBW_OpenOutFile(h, f.code, path.c_str());
    if (r >= 0) r = TBW_SetVarString(h, 0, "dropped");
    if (r >= 0) r = TBW_SetVarData(h, 1, &amount);
    if (r >= 0) r = TBW_SetVarData(h, 2, &when);
    if (r >= 0) r = TBW_WriteRecord(h);
    if (r >= 0) r = TBW_CloseFiles(h);
    if (r < 0) {
      std::fprintf(stderr, "%s: %s\n", path.c_str(), TBW_GetErrorMsg(h));
      return 1;
    }
    TBW_CloseEnvironment(h);
  }
  return 0;
}
