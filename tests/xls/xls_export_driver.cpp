// Writes the workbooks that the interop suite hands to independent readers, through the
// engine's own functions (TBW_*), as the plug-in does, and says in JSON what each must hold.
//
//   xls_export_driver fixture TYPES IN.csv OUT.xls   one column per letter of TYPES: N numeric,
//                                                    S text, D date; the first row names them
//   xls_export_driver long OUT.xls OUT.json          texts of 32,767 characters
//   xls_export_driver big OUT.xls OUT.json           60,000 rows: a stream of about 13 MB
//   xls_export_driver stream SIZE OUT.xls OUT.json   a Workbook stream of exactly SIZE bytes
//
// Fixture cells: empty is missing; in N columns a number that strtod reads in full, in D
// columns YYYY-MM-DD with an optional HH:MM[:SS]; anything else is handed over as text.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/biff/xls_writer.h"
#include "engine/core/date_hub.h"
#include "engine/core/le_bytes.h"
#include "engine/core/memory_host.h"
#include "engine/tblw.h"

namespace {

int Die(const std::string& what) {
  std::cerr << "xls_export_driver: " << what << "\n";
  return 2;
}

std::vector<std::vector<std::string>> ReadCsv(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string s = ss.str();
  std::vector<std::vector<std::string>> rows(1);
  std::string field;
  bool quoted = false, any = false;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (quoted) {
      if (c == '"' && i + 1 < s.size() && s[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = any = true;
    } else if (c == ',') {
      rows.back().push_back(field);
      field.clear();
    } else if (c == '\n' || c == '\r') {
      if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
      rows.back().push_back(field);
      field.clear();
      rows.emplace_back();
    } else {
      field += c;
      any = true;
    }
  }
  if (!field.empty() || !rows.back().empty()) rows.back().push_back(field);
  if (rows.back().empty()) rows.pop_back();
  (void)any;
  return rows;
}

const int64_t kDay0 = tblw::ProlepticGregorianDayCount({1899, 12, 30});

// YYYY-MM-DD[ HH:MM[:SS]] as a Date value (Gregorian dates only, which the fixture keeps to).
bool ParseDate(const std::string& s, double* value) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0, n = 0;
  const int got = std::sscanf(s.c_str(), "%4d-%2d-%2d%n %2d:%2d:%2d", &y, &mo, &d, &n, &h, &mi,
                              &sec);
  if (got < 3 || (got == 3 && static_cast<size_t>(n) != s.size()) || got == 4) return false;
  *value = static_cast<double>(tblw::ProlepticGregorianDayCount({y, mo, d}) - kDay0) +
           (h * 3600.0 + mi * 60.0 + sec) / 86400.0;
  return true;
}

struct Engine {
  int32_t h = -1;
  int fail(const char* what) {
    std::cerr << "xls_export_driver: " << what << ": " << TBW_GetErrorMsg(h) << "\n";
    return 1;
  }
};

// A dictionary declared as the plug-in declares it (date and numeric decimals 15).
int Open(Engine& e, const std::vector<std::string>& names, const std::string& types,
         const std::string& out) {
  e.h = TBW_OpenEnvironment();
  if (e.h < 0) return Die("no environment");
  TBW_InitUserDict(e.h, static_cast<int32_t>(names.size()));
  for (size_t i = 0; i < names.size(); ++i) {
    const int32_t type = types[i] == 'N' ? 1 : types[i] == 'D' ? 4 : 2;
    if (TBW_AddUserVar(e.h, static_cast<int32_t>(i), names[i].c_str(), type,
                       type == 2 ? 255 : 0, type == 2 ? 0 : 15) < 0) {
      return e.fail("TBW_AddUserVar");
    }
  }
  if (TBW_OpenOutFile(e.h, 7, out.c_str()) < 0) return e.fail("TBW_OpenOutFile");
  return 0;
}

int Close(Engine& e) {
  const int32_t r = TBW_CloseFiles(e.h);
  if (r < 0) return e.fail("TBW_CloseFiles");
  TBW_CloseEnvironment(e.h);
  return 0;
}

int Fixture(const std::string& types, const std::string& in, const std::string& out) {
  const auto rows = ReadCsv(in);
  if (rows.empty() || rows[0].size() != types.size()) return Die("TYPES must match the names");
  Engine e;
  if (int r = Open(e, rows[0], types, out)) return r;
  for (size_t j = 1; j < rows.size(); ++j) {
    for (size_t k = 0; k < types.size(); ++k) {
      const std::string cell = k < rows[j].size() ? rows[j][k] : std::string();
      const auto i = static_cast<int32_t>(k);
      double v = 0;
      char* end = nullptr;
      if (cell.empty()) {
        TBW_SetVarMissing(e.h, i);
      } else if (types[k] == 'N' && (v = std::strtod(cell.c_str(), &end), *end == '\0')) {
        TBW_SetVarData(e.h, i, &v);
      } else if (types[k] == 'D' && ParseDate(cell, &v)) {
        TBW_SetVarData(e.h, i, &v);
      } else {
        TBW_SetVarString(e.h, i, cell.c_str());
      }
    }
    if (TBW_WriteRecord(e.h) < 0) return e.fail("TBW_WriteRecord");
  }
  return Close(e);
}

std::string Json(const std::string& s) {
  std::string o = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      o += '\\';
      o += static_cast<char>(c);
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      o += buf;
    } else {
      o += static_cast<char>(c);
    }
  }
  return o + "\"";
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary);
  f << bytes;
  return static_cast<bool>(f);
}

// Texts of 32,767 characters, compressed and UTF-16, each spread over several CONTINUE
// records, between short ones that would shift if a split went wrong.
int Long(const std::string& out, const std::string& json) {
  std::string latin(32767, 'x');
  latin[0] = 'A';
  latin.back() = 'Z';
  std::string cjk;
  for (int i = 0; i < 32767; ++i) cjk += i % 2 ? "\xE4\xB8\xAD" : "\xE6\x96\x87";  // 中 文
  std::string mixed;
  for (int i = 0; i < 3640; ++i) mixed += "M\xC3\xBCller \xCE\xA9 ";  // 9 characters each
  const std::vector<std::string> texts = {"before", latin, cjk, "middle", mixed, "after"};
  Engine e;
  if (int r = Open(e, {"T"}, "S", out)) return r;
  for (const auto& t : texts) {
    TBW_SetVarString(e.h, 0, t.c_str());
    if (TBW_WriteRecord(e.h) < 0) return e.fail("TBW_WriteRecord");
  }
  if (int r = Close(e)) return r;
  std::string j = "{\"rows\": [[{\"s\": \"T\"}]";
  for (const auto& t : texts) j += ", [{\"s\": " + Json(t) + "}]";
  return WriteFile(json, j + "]}\n") ? 0 : Die("cannot write " + json);
}

// 60,000 rows of ten numbers, a text and a date: about 13 MB, so 200 FAT sectors, past the
// 109 that the header lists. The checker recomputes the values from the same rule.
int Big(const std::string& out, const std::string& json) {
  constexpr int kRows = 60000, kNumbers = 10;
  std::vector<std::string> names;
  for (int c = 0; c < kNumbers; ++c) names.push_back("N" + std::to_string(c));
  names.push_back("TEXT");
  names.push_back("DAY");
  Engine e;
  if (int r = Open(e, names, std::string(kNumbers, 'N') + "SD", out)) return r;
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kNumbers; ++c) {
      const double v = r * 1000.0 + c + 0.25;
      TBW_SetVarData(e.h, c, &v);
    }
    const std::string text = "row " + std::to_string(r);
    TBW_SetVarString(e.h, kNumbers, text.c_str());
    const double day = 36526.0 + r % 3650;
    TBW_SetVarData(e.h, kNumbers + 1, &day);
    if (TBW_WriteRecord(e.h) < 0) return e.fail("TBW_WriteRecord");
  }
  if (int r = Close(e)) return r;
  return WriteFile(json, "{\"generated\": \"big\", \"rows\": 60000}\n") ? 0
                                                                      : Die("cannot write");
}

// One text cell whose length makes the Workbook stream exactly `size` bytes: found with the
// in-memory host (the writer is deterministic), then written through the engine.
int Stream(uint64_t size, const std::string& out, const std::string& json) {
  auto streamSize = [](size_t length) {
    tblw::MemoryHost host;
    auto w = tblw::MakeXlsWriter(host);
    const tblw::Variable var{"T", tblw::VarType::Text, 255, 0};
    const std::string text(length, 'q');
    const tblw::Value value{tblw::ValueKind::Text, 0.0, text};
    if (!w->begin({&var, 1}).ok() || !w->record({&value, 1}, 0).ok() || !w->finish().ok()) {
      return uint64_t{0};
    }
    // The stream size is the second directory entry's (sector of the directory, entry 1).
    const auto* p = reinterpret_cast<const uint8_t*>(host.sink.bytes.data());
    const uint32_t dir = tblw::le::GetU32(p + 48);
    return uint64_t{tblw::le::GetU32(p + 512 + size_t{dir} * 512 + 128 + 120)};
  };
  const uint64_t base = streamSize(1);
  if (base == 0 || base > size) return Die("cannot reach that size");
  const size_t length = 1 + static_cast<size_t>(size - base);
  if (streamSize(length) != size) return Die("stream size not reached");
  const std::string text(length, 'q');
  Engine e;
  if (int r = Open(e, {"T"}, "S", out)) return r;
  TBW_SetVarString(e.h, 0, text.c_str());
  if (TBW_WriteRecord(e.h) < 0) return e.fail("TBW_WriteRecord");
  if (int r = Close(e)) return r;
  return WriteFile(json, "{\"rows\": [[{\"s\": \"T\"}], [{\"s\": " + Json(text) + "}]]}\n")
             ? 0
             : Die("cannot write");
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> a(argv + 1, argv + argc);
  if (a.size() == 4 && a[0] == "fixture") return Fixture(a[1], a[2], a[3]);
  if (a.size() == 3 && a[0] == "long") return Long(a[1], a[2]);
  if (a.size() == 3 && a[0] == "big") return Big(a[1], a[2]);
  if (a.size() == 4 && a[0] == "stream") return Stream(std::stoull(a[1]), a[2], a[3]);
  return Die("usage: fixture TYPES IN.csv OUT.xls | long OUT JSON | big OUT JSON | "
             "stream SIZE OUT JSON");
}
