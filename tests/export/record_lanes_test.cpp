// The record loop in lanes against the loop on one thread, with our worksheet library and our
// engine: the same bytes, the same message and the same result at every number of lanes and
// block size, and the first failure in row order reported wherever in the lanes it falls.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/tblw.h"
#include "export/column_typing.h"
#include "export/gridsend.h"
#include "export/record_lanes.h"
#include "platform/user_interface.h"
#include "platform/window_handles.h"
#include "tests/support/engine_notes.h"
#include "tests/support/file_bytes.h"
#include "tests/support/export_run_support.h"
#include "wkgrid/wkgrid.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string>& boxes = ShownBoxes();

void NoReads(void*, GsSheet, int32_t, int32_t, int32_t, int32_t) {}

constexpr double kDay2024 = 2415019.0 + 45292.0;  // 1 January 2024 as a DayNumber

// What one export gave: its result, its messages and the output's bytes (or, when the run
// failed, the bytes the target held before, which it must still hold).
struct Outcome {
  uint16_t result = 0;
  std::vector<std::string> boxes;
  std::string bytes;
  std::vector<std::pair<int32_t, std::string>> notes;  // the engine's, by variable
  int32_t lanes = 0;
};

bool operator==(const Outcome& a, const Outcome& b) {
  return a.result == b.result && a.boxes == b.boxes && a.bytes == b.bytes && a.notes == b.notes;
}

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
  out << "result " << o.result << ", " << o.bytes.size() << " bytes, lanes " << o.lanes;
  for (const std::string& b : o.boxes) out << ", box \"" << b << "\"";
  for (const auto& [variable, text] : o.notes) out << ", note " << variable << " \"" << text << "\"";
  return out;
}

class RecordLanes : public ::testing::Test {
 protected:
  void SetUp() override {
    boxes.clear();
    GsSetMessageBoxHandler(CatchBox, nullptr);
    window_ = GsCreateWindow();
    dir_ = FreshTestFolder("gridsend_lanes_");
  }
  void TearDown() override {
    SetLaneTuning(0, 0);
    TBW_SetStrict(0);
    WkDestroySheet(sheet_);
    GsDestroyWindow(window_);
    GsSetMessageBoxHandler(nullptr, nullptr);
    fs::remove_all(dir_);
  }

  // rows of: a number, a text (some with the delimiter and quotes, some empty), a date, a date
  // with a time of day, a number shown as its own text, and an empty cell or an error cell
  // now and then.
  void MakeSheet(int32_t rows) {
    WkDestroySheet(sheet_);
    sheet_ = WkCreateSheet(6, rows);
    ASSERT_NE(sheet_, 0u);
    const char* titles[] = {"Qty", "Name", "Day", "Stamp", "Code", "Gap"};
    for (int32_t c = 1; c <= 6; ++c) WkSetTitle(sheet_, c, titles[c - 1]);
    for (int32_t r = 1; r <= rows; ++r) {
      WkSetNumber(sheet_, 1, r, r * 1.25 - 7.0, 0, 0, nullptr);
      const std::string name = r % 11 == 0   ? std::string()
                               : r % 7 == 0  ? "a, \"quoted\" " + std::to_string(r)
                                             : "name " + std::to_string(r * 37 % 1000);
      WkSetText(sheet_, 2, r, 1, name.c_str());
      WkSetNumber(sheet_, 3, r, kDay2024 + r % 4000, 2, 1, nullptr);
      WkSetNumber(sheet_, 4, r, kDay2024 + r % 300 + (r % 86400) / 86400.0, 2, 3, nullptr);
      WkSetNumber(sheet_, 5, r, r % 1000, 0, 0, ("0" + std::to_string(r % 1000)).c_str());
      if (r % 5 == 0) WkSetNumber(sheet_, 6, r, r, 0, 0, nullptr);
      if (r % 13 == 0) WkSetOther(sheet_, 6, r, WK_KIND_ERROR, "#N/A");
    }
  }

  // Exports the whole sheet onto a target that holds "before".
  Outcome Export(const char* type, int32_t lanes, int32_t blockRows,
                 const fs::path& target = {}) {
    const fs::path out = target.empty() ? dir_ / (std::string("out.") + type) : target;
    if (target.empty()) std::ofstream(out, std::ios::binary) << "before";
    SetLaneTuning(lanes, blockRows);
    boxes.clear();
    Outcome o;
    o.result = _ExportData(1, 1, window_, sheet_, 1, 1, WkSheetColumns(sheet_),
                           WkSheetRows(sheet_), out.c_str(), type, 0, 0, 0);
    o.lanes = LastRunLanes();
    o.boxes = boxes;
    o.notes = LastNoteTexts();
    if (target.empty()) o.bytes = ReadAll(out);
    return o;
  }

  uintptr_t window_ = 0;
  GsSheet sheet_ = 0;
  fs::path dir_;
};

struct Tuning {
  int32_t lanes;
  int32_t blockRows;
};
const Tuning kTunings[] = {{1, 1},    {1, 7},    {1, 4096}, {2, 1},    {2, 7}, {2, 4096},
                           {3, 1},    {3, 7},    {3, 4096}, {8, 1},    {8, 7}, {8, 4096}};

TEST_F(RecordLanes, EveryLaneCountAndBlockSizeWritesTheFileOfOneThread) {
  MakeSheet(9000);
  for (const char* type : {"csv", "tab", "db3", "db2", "db"}) {
    const Outcome serial = Export(type, 0, 0);
    ASSERT_EQ(serial.lanes, 0) << "a small sheet is written one record at a time";
    ASSERT_EQ(serial.result, 1) << type << ": " << serial;
    if (std::string(type) == "csv") {
      EXPECT_NE(serial.bytes.find(",#N/A\r\n"), std::string::npos) << "error cells as their text";
    }
    for (const Tuning& t : kTunings) {
      const Outcome lanes = Export(type, t.lanes, t.blockRows);
      const int32_t blocks = (9000 + t.blockRows - 1) / t.blockRows;
      EXPECT_EQ(lanes.lanes, std::min(t.lanes, blocks)) << type << ": no lane without a block";
      EXPECT_EQ(lanes, serial) << type << " in " << t.lanes << " lanes of " << t.blockRows
                               << " rows";
    }
  }
}

TEST_F(RecordLanes, ARowThatCannotBeReadEndsTheRunWhereverItsBlockIs) {
  // Rows counted from 1; blocks of 7 rows: the first block, one in the middle, the last
  // (partial) block, and the very last row. The typing of the text column stops at its first
  // row, so the loop is the first to meet the cell.
  for (const int32_t row : {2, 5, 500, 995, 1000}) {
    MakeSheet(1000);
    WkSetReadFailure(sheet_, 2, row);
    for (const char* type : {"csv", "db3", "db"}) {
      const Outcome serial = Export(type, 0, 0);
      ASSERT_EQ(serial.boxes, std::vector<std::string>{"Error reading data."}) << type;
      ASSERT_EQ(serial.bytes, "before");
      for (const Tuning& t : {Tuning{2, 7}, Tuning{3, 1}, Tuning{8, 7}, Tuning{8, 4096}}) {
        const Outcome lanes = Export(type, t.lanes, t.blockRows);
        EXPECT_EQ(lanes, serial) << type << ", row " << row << ", " << t.lanes << " lanes of "
                                 << t.blockRows;
      }
    }
  }
}

TEST_F(RecordLanes, TypingReadInLanesAsksAndEndsAsOnOneThread) {
  // Column 3 mixes dates with and without a time of day (Paradox and dBase ask about it). A
  // cell the typing cannot read ends the run silently: in column 5 after the question, in
  // column 1 (its last row) before it.
  for (const int32_t failingColumn : {5, 1}) {
    MakeSheet(2000);
    for (int32_t r = 1; r <= 2000; r += 3)
      WkSetNumber(sheet_, 3, r, kDay2024 + 0.5, 2, 3, nullptr);
    WkSetReadFailure(sheet_, failingColumn, failingColumn == 1 ? 2000 : 1500);
    for (const char* type : {"db3", "db"}) {
      MixedTimeConfirmed = 0;
      const Outcome serial = Export(type, 0, 0);
      ASSERT_EQ(serial.result, 0);
      ASSERT_EQ(serial.boxes.size(), failingColumn == 5 ? 1u : 0u) << serial;
      for (const Tuning& t : {Tuning{2, 7}, Tuning{8, 4096}}) {
        MixedTimeConfirmed = 0;
        EXPECT_EQ(Export(type, t.lanes, t.blockRows), serial) << type << ", " << t.lanes;
      }
    }
  }
  MixedTimeConfirmed = 0;
}

TEST_F(RecordLanes, ARecordTheFormatRefusesIsReportedAsOneThreadReportsIt) {
  // Strict: a text of 300 bytes is too long for a dBase field, which fails its record.
  TBW_SetStrict(1);
  const std::string longText(300, 'x');
  for (const int32_t row : {1, 400, 999}) {
    MakeSheet(999);
    WkSetText(sheet_, 2, row, 1, longText.c_str());
    const Outcome serial = Export("db3", 0, 0);
    ASSERT_EQ(serial.result, 0);
    ASSERT_EQ(serial.boxes.size(), 1u);
    EXPECT_NE(serial.boxes[0].find("record " + std::to_string(row)), std::string::npos)
        << serial.boxes[0];
    for (const Tuning& t : {Tuning{2, 7}, Tuning{3, 4096}, Tuning{8, 1}}) {
      EXPECT_EQ(Export("db3", t.lanes, t.blockRows), serial)
          << "row " << row << ", " << t.lanes << " lanes of " << t.blockRows;
    }
  }
  TBW_SetStrict(0);
  // dBase II holds 65,535 records: the next one fails, in the last block.
  WkDestroySheet(sheet_);
  sheet_ = WkCreateSheet(1, 65536);
  WkSetTitle(sheet_, 1, "N");
  for (int32_t r = 1; r <= 65536; ++r) WkSetNumber(sheet_, 1, r, r, 0, 0, nullptr);
  const Outcome serial = Export("db2", 0, 0);
  ASSERT_EQ(serial.result, 0);
  for (const Tuning& t : {Tuning{3, 7}, Tuning{8, 4096}}) {
    const Outcome lanes = Export("db2", t.lanes, t.blockRows);
    EXPECT_EQ(lanes.lanes, t.lanes);
    EXPECT_EQ(lanes, serial) << t.lanes << " lanes of " << t.blockRows;
  }
}

TEST_F(RecordLanes, WhatTheTablesFieldsLearnAcrossBlocksIsNotedAsOneThreadNotesIt) {
  // Texts cut and characters the code pages lack, and in dBase numbers rounded to the decimals
  // the whole column leaves them: notes whose counts and first records span every block.
  MakeSheet(3000);
  const std::string longText(300, 'y');
  for (int32_t r = 5; r <= 3000; r += 97) WkSetText(sheet_, 2, r, 1, longText.c_str());
  for (int32_t r = 3; r <= 3000; r += 211) WkSetText(sheet_, 2, r, 1, "Сумма €");
  WkSetNumber(sheet_, 1, 2999, 123456789012.5, 0, 0, nullptr);  // leaves db2 no decimals
  WkSetNumber(sheet_, 1, 1500, 1.23456789, 0, 0, nullptr);
  for (const char* type : {"db3", "db2", "db"}) {
    const Outcome serial = Export(type, 0, 0);
    ASSERT_EQ(serial.result, 1) << type << ": " << serial;
    ASSERT_FALSE(serial.notes.empty()) << type;
    for (const Tuning& t : {Tuning{2, 7}, Tuning{3, 1}, Tuning{8, 4096}, Tuning{8, 100}})
      EXPECT_EQ(Export(type, t.lanes, t.blockRows), serial)
          << type << " in " << t.lanes << " lanes of " << t.blockRows;
  }
}

TEST_F(RecordLanes, ANumberTheWholeColumnLeavesNoRoomForIsNamedByItsFirstRecord) {
  // dBase II: a number of 12 integer digits late in the column leaves the one before it no
  // decimal, and a tiny number in the middle no digit at all; with --strict, a rounded number
  // refuses the file. Both name the record a serial run names, whichever block holds it.
  for (const bool strict : {false, true}) {
    TBW_SetStrict(strict ? 1 : 0);
    for (const double small : {0.000123456789, 1.23456789}) {
      MakeSheet(3000);
      WkSetNumber(sheet_, 1, 2999, 123456789012.5, 0, 0, nullptr);
      WkSetNumber(sheet_, 1, 1500, small, 0, 0, nullptr);
      WkSetNumber(sheet_, 1, 2000, small, 0, 0, nullptr);
      const Outcome serial = Export("db2", 0, 0);
      ASSERT_EQ(serial.result, small < 0.001 || strict ? 0 : 1) << serial;
      if (serial.result == 0) {
        ASSERT_EQ(serial.boxes.size(), 1u) << serial;
        EXPECT_NE(serial.boxes[0].find("record 1,500"), std::string::npos) << serial.boxes[0];
      }
      for (const Tuning& t : {Tuning{2, 7}, Tuning{3, 1}, Tuning{8, 4096}})
        EXPECT_EQ(Export("db2", t.lanes, t.blockRows), serial)
            << small << (strict ? ", strict, " : ", ") << t.lanes << " lanes of " << t.blockRows;
    }
  }
}

TEST_F(RecordLanes, ARecordTooLongForTheWidthsSoFarIsFoundInWhicheverBlockItIs) {
  // Seventeen text columns of one letter; at one row each takes 250 bytes, more than a record
  // of any of the three formats holds with the widths of the rows before it.
  for (const int32_t row : {1, 2, 500, 1000}) {
    WkDestroySheet(sheet_);
    sheet_ = WkCreateSheet(17, 1000);
    const std::string wide(250, 'w');
    for (int32_t c = 1; c <= 17; ++c) {
      WkSetTitle(sheet_, c, ("T" + std::to_string(c)).c_str());
      for (int32_t r = 1; r <= 1000; ++r) WkSetText(sheet_, c, r, 1, r == row ? wide.c_str() : "x");
    }
    for (const char* type : {"db3", "db2", "db"}) {
      const Outcome serial = Export(type, 0, 0);
      ASSERT_EQ(serial.result, 0) << type;
      ASSERT_EQ(serial.boxes.size(), 1u) << type;
      EXPECT_NE(serial.boxes[0].find("bytes per record"), std::string::npos) << serial.boxes[0];
      for (const Tuning& t : {Tuning{2, 7}, Tuning{3, 1}, Tuning{8, 4096}})
        EXPECT_EQ(Export(type, t.lanes, t.blockRows), serial)
            << type << ", row " << row << ", " << t.lanes << " lanes of " << t.blockRows;
    }
  }
}

TEST_F(RecordLanes, AParadoxTableWidenedPastItsRecordCountFailsWhereOneThreadFails) {
  // 65,537 short records fit; the next one widens the record to 4,000 bytes, of which a table
  // holds 65,535: that record fails, though no lane could tell from its own block.
  constexpr int32_t kRows = 65540, kWideRow = 65538;
  WkDestroySheet(sheet_);
  sheet_ = WkCreateSheet(16, kRows);
  const std::string wide(250, 'w');
  for (int32_t c = 1; c <= 16; ++c) {
    WkSetTitle(sheet_, c, ("T" + std::to_string(c)).c_str());
    for (int32_t r = 1; r <= kRows; ++r) WkSetText(sheet_, c, r, 1, r == kWideRow ? wide.c_str() : "x");
  }
  const Outcome serial = Export("db", 0, 0);
  ASSERT_EQ(serial.result, 0) << serial;
  ASSERT_EQ(serial.boxes.size(), 1u) << serial;
  EXPECT_NE(serial.boxes[0].find("record 65538: a Paradox table of 4000-byte records"),
            std::string::npos)
      << serial.boxes[0];
  for (const Tuning& t : {Tuning{3, 7}, Tuning{8, 4096}})
    EXPECT_EQ(Export("db", t.lanes, t.blockRows), serial) << t.lanes << " lanes of " << t.blockRows;
}

TEST_F(RecordLanes, AFullDiskIsReportedAsOneThreadReportsIt) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  MakeSheet(20000);
  const Outcome serial = Export("csv", 0, 0, "/dev/full");
  ASSERT_EQ(serial.result, 0);
  ASSERT_EQ(serial.boxes.size(), 1u);
  EXPECT_NE(serial.boxes[0].find("disk is full"), std::string::npos) << serial.boxes[0];
  for (const Tuning& t : {Tuning{1, 7}, Tuning{3, 1}, Tuning{8, 4096}})
    EXPECT_EQ(Export("csv", t.lanes, t.blockRows, "/dev/full"), serial) << t.lanes;
}

TEST_F(RecordLanes, AWatchedWorksheetIsReadOnOneThread) {
  MakeSheet(50);
  ASSERT_EQ(WkCapabilities(sheet_), WK_ALLOWS_PARALLEL_READS);
  WkSetReadObserver(sheet_, NoReads, nullptr);
  EXPECT_EQ(WkCapabilities(sheet_), 0);
  const Outcome watched = Export("csv", 8, 7);
  EXPECT_EQ(watched.lanes, 0);
  EXPECT_EQ(watched.result, 1);
  EXPECT_EQ(WkCapabilities(0), 0);
}

TEST_F(RecordLanes, FormatsWhoseRecordsDependOnEachOtherStayOnOneThread) {
  MakeSheet(50);
  for (const char* type : {"xls", "wks", "wq1", "wrk"}) {
    const Outcome o = Export(type, 8, 7);
    EXPECT_EQ(o.lanes, 0) << type;
    EXPECT_EQ(o.result, 1) << type;
  }
}

}  // namespace
