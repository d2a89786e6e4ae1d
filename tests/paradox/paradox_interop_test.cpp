// Paradox tables read back by independent readers: pxlib through our small C reader
// (px_dump), and gnumeric's Paradox importer through ssconvert. One fixture of numbers,
// texts, dates and blanks goes through the engine's calls and, when the gridsend command is
// built, through the whole export from a CSV file.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "datetime/calendar.h"
#include "engine/core/date_hub.h"
#include "engine/paradox/writer.h"
#include "engine/tblw.h"

namespace {

struct Ymd {
  int year, month, day;
};

struct Row {
  std::optional<double> count;
  std::string label;  // empty: blank
  std::optional<Ymd> day;
  const char* dayTime = "";  // a time of day for the CSV fixture, dropped in the table
};

const std::string k200 = [] {
  std::string s;
  for (int i = 0; s.size() < 200; ++i) s += static_cast<char>('a' + i % 26);
  return s;
}();

const std::vector<Row> kRows = {
    {42, "plain", Ymd{1900, 1, 1}},
    {-17, "a, b", Ymd{2000, 2, 29}, " 13:45"},
    {1e15, "say \"hi\"", Ymd{9999, 12, 31}},
    {1.5e-7, "M\xC3\xBCller", std::nullopt},
    {123456789.012345, k200, Ymd{1970, 6, 15}},
    {-0.5, "", Ymd{1752, 9, 14}, " 23:59:59"},
    {std::nullopt, "", std::nullopt},
    {0, "\xC3\x86r\xC3\xB8 ; x", Ymd{2024, 2, 29}},
};

const std::vector<std::string> kExpectedFields = {"Count _units_:N8", "Label:A200", "Day:D4"};

std::string DateText(const Ymd& d, char sep) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d%c%02d%c%02d", d.year, sep, d.month, sep, d.day);
  return buf;
}

std::string TempDir() {
  char pattern[] = "/tmp/gs_paradox_XXXXXX";
  const char* dir = mkdtemp(pattern);
  EXPECT_NE(dir, nullptr);
  return dir ? dir : "/tmp";
}

// Runs a shell command; its exit status.
int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<std::string> Split(const std::string& line, char sep) {
  std::vector<std::string> cells;
  std::string cell;
  for (char c : line) {
    if (c == sep) {
      cells.push_back(cell);
      cell.clear();
    } else {
      cell += c;
    }
  }
  cells.push_back(cell);
  return cells;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// RFC 4180 records (quoted fields may hold commas, quotes and line breaks).
std::vector<std::vector<std::string>> ParseCsv(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string cell;
  bool quoted = false, any = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        cell += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        cell += c;
      }
    } else if (c == '"') {
      quoted = any = true;
    } else if (c == ',') {
      row.push_back(cell);
      cell.clear();
      any = true;
    } else if (c == '\n' || c == '\r') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      row.push_back(cell);
      rows.push_back(row);
      row.clear();
      cell.clear();
      any = false;
    } else {
      cell += c;
      any = true;
    }
  }
  if (any || !cell.empty()) {
    row.push_back(cell);
    rows.push_back(row);
  }
  return rows;
}

void ExpectNumber(const std::string& cell, const std::optional<double>& expected, size_t row) {
  if (!expected) {
    EXPECT_EQ(cell, "") << "row " << row;
    return;
  }
  char* end = nullptr;
  const double v = std::strtod(cell.c_str(), &end);
  EXPECT_TRUE(!cell.empty() && *end == '\0') << "row " << row << ": " << cell;
  EXPECT_EQ(v, *expected) << "row " << row << ": " << cell;
}

// Writes the fixture through the engine's calls, as the plug-in drives them.
void WriteThroughEngine(const std::string& path) {
  const int32_t h = TBW_OpenEnvironment();
  ASSERT_GE(h, 0);
  ASSERT_GE(TBW_InitUserDict(h, 3), 0);
  ASSERT_GE(TBW_AddUserVar(h, 0, "Count (units)", 1, 0, 15), 0);
  ASSERT_GE(TBW_AddUserVar(h, 1, "Label", 2, 255, 0), 0);
  ASSERT_GE(TBW_AddUserVar(h, 2, "Day", 4, 0, 15), 0);
  ASSERT_GE(TBW_OpenOutFile(h, tblw::paradox::kFormatCode, path.c_str()), 0) << TBW_GetErrorMsg(h);
  for (const Row& r : kRows) {
    if (r.count) {
      TBW_SetVarData(h, 0, &*r.count);
    } else {
      TBW_SetVarMissing(h, 0);
    }
    if (!r.label.empty()) {
      TBW_SetVarData(h, 1, r.label.c_str());
    } else {
      TBW_SetVarMissing(h, 1);
    }
    if (r.day) {
      double dayNumber = 0;
      ASSERT_EQ(DateToDayNumber(r.day->month, r.day->day, r.day->year, &dayNumber), 1);
      const double value = dayNumber - tblw::kDateValueEpochDayNumber;
      TBW_SetVarData(h, 2, &value);
    } else {
      TBW_SetVarMissing(h, 2);
    }
    ASSERT_GE(TBW_WriteRecord(h), 0) << TBW_GetErrorMsg(h);
  }
  ASSERT_GE(TBW_CloseFiles(h), 0) << TBW_GetErrorMsg(h);
  TBW_CloseEnvironment(h);
}

void ExpectPxlibReads(const std::string& db) {
  const std::string out = db + ".pxdump";
  ASSERT_EQ(Shell(std::string(PX_DUMP) + " '" + db + "' > '" + out + "'"), 0);
  const std::vector<std::string> lines = Lines(ReadFile(out));
  ASSERT_EQ(lines.size(), 2 + kRows.size());
  EXPECT_EQ(lines[0], "fields=3 records=" + std::to_string(kRows.size()) +
                          " codepage=850 version=40");
  EXPECT_EQ(Split(lines[1], '\t'), kExpectedFields);
  for (size_t i = 0; i < kRows.size(); ++i) {
    const std::vector<std::string> cells = Split(lines[2 + i], '\t');
    ASSERT_EQ(cells.size(), 3u) << lines[2 + i];
    ExpectNumber(cells[0], kRows[i].count, i);
    EXPECT_EQ(cells[1], kRows[i].label) << "row " << i;
    EXPECT_EQ(cells[2], kRows[i].day ? DateText(*kRows[i].day, '-') : "") << "row " << i;
  }
}

// gnumeric's importer fails at random on some opens (a pxlib pointer bug on its stream path):
// retry a few times.
void ExpectGnumericReads(const std::string& db) {
  const char* ssconvert = SSCONVERT;
  if (ssconvert[0] == '\0') GTEST_SKIP() << "ssconvert not found";
  const std::string csv = db + ".csv";
  bool converted = false;
  for (int attempt = 0; attempt < 8 && !converted; ++attempt) {
    std::remove(csv.c_str());
    converted = Shell(std::string(ssconvert) + " -T Gnumeric_stf:stf_csv '" + db + "' '" + csv +
                    "' > /dev/null 2>&1") == 0 &&
                !ReadFile(csv).empty();
  }
  ASSERT_TRUE(converted) << "ssconvert could not read " << db;
  const auto rows = ParseCsv(ReadFile(csv));
  ASSERT_EQ(rows.size(), 1 + kRows.size());
  // The importer's first row names each field with its type and size.
  EXPECT_EQ(rows[0], (std::vector<std::string>{"Count _units_,N,8", "Label,A,200", "Day,D,4"}));
  for (size_t i = 0; i < kRows.size(); ++i) {
    const auto& cells = rows[1 + i];
    ASSERT_GE(cells.size(), 3u) << "row " << i;
    ExpectNumber(cells[0], kRows[i].count, i);
    EXPECT_EQ(cells[1], kRows[i].label) << "row " << i;
    // The importer's pxlib misreads a blank date as day 0 on 64-bit systems (see px_dump.c),
    // which it shows as the serial of that day: a blank shows so, and only a blank.
    EXPECT_EQ(cells[2], kRows[i].day ? DateText(*kRows[i].day, '/') : "-693595") << "row " << i;
  }
}

TEST(ParadoxInterop, PxlibReadsTheEnginesTable) {
  const std::string db = TempDir() + "/fixture.db";
  WriteThroughEngine(db);
  ExpectPxlibReads(db);
}

TEST(ParadoxInterop, GnumericReadsTheEnginesTable) {
  const std::string db = TempDir() + "/fixture.db";
  WriteThroughEngine(db);
  ExpectGnumericReads(db);
}

// With the record limit 0 the fixture's records are taken and dropped: a table of the field
// names alone, which both readers open and find empty.
TEST(ParadoxInterop, BothReadersReadATableOfTheNamesAlone) {
  const std::string db = TempDir() + "/names.db";
  ASSERT_EQ(TBW_SetRecordLimit(0), 0);
  WriteThroughEngine(db);
  TBW_SetRecordLimit(-1);
  const std::string out = db + ".pxdump";
  ASSERT_EQ(Shell(std::string(PX_DUMP) + " '" + db + "' > '" + out + "'"), 0);
  const std::vector<std::string> lines = Lines(ReadFile(out));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "fields=3 records=0 codepage=850 version=40");
  EXPECT_EQ(Split(lines[1], '\t'),
            (std::vector<std::string>{"Count _units_:N8", "Label:A1", "Day:D4"}));

  const char* ssconvert = SSCONVERT;
  if (ssconvert[0] == '\0') GTEST_SKIP() << "ssconvert not found";
  const std::string csv = db + ".csv";
  bool converted = false;
  for (int attempt = 0; attempt < 8 && !converted; ++attempt) {  // as ExpectGnumericReads
    std::remove(csv.c_str());
    converted = Shell(std::string(ssconvert) + " -T Gnumeric_stf:stf_csv '" + db + "' '" + csv +
                      "' > /dev/null 2>&1") == 0 &&
                !ReadFile(csv).empty();
  }
  ASSERT_TRUE(converted) << "ssconvert could not read " << db;
  EXPECT_EQ(ParseCsv(ReadFile(csv)),
            (std::vector<std::vector<std::string>>{{"Count _units_,N,8", "Label,A,1", "Day,D,4"}}));
}

TEST(ParadoxInterop, TheGridsendCommandExportsAReadableTable) {
  const char* gridsend = GRIDSEND_CLI;
  if (gridsend[0] == '\0') GTEST_SKIP() << "the gridsend command is not built";
  const std::string dir = TempDir();
  // The CSV fixture: numbers as text strtod reads in full, dates as YYYY-MM-DD, some with a
  // time of day (which a Paradox date drops after the mixed-dates question).
  std::string csv = "Count (units),Label,Day\r\n";
  for (const Row& r : kRows) {
    char number[64] = "";
    // 15 significant digits give each count back (1e15 as "1e+15": the worksheet reads a
    // number of more digits, "1000000000000000", as text).
    if (r.count) std::snprintf(number, sizeof number, "%.15g", *r.count);
    std::string label = r.label;
    if (label.find_first_of(",\"") != std::string::npos) {
      std::string quoted = "\"";
      for (char c : label) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
      label = quoted + "\"";
    }
    csv += std::string(number) + "," + label + "," +
           (r.day ? DateText(*r.day, '-') + r.dayTime : std::string()) + "\r\n";
  }
  const std::string in = dir + "/fixture.csv", db = dir + "/fixture.db";
  std::ofstream(in, std::ios::binary) << csv;
  ASSERT_EQ(Shell(std::string(gridsend) + " export '" + in + "' '" + db +
                "' --mixed-dates yes --no-progress"),
            0);
  ExpectPxlibReads(db);
  ExpectGnumericReads(db);
}

}  // namespace
