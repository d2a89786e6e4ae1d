// Running a dBase writer in memory, and reading its bytes back by the published layouts (not by
// the writer's own constants), for the unit tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/memory_host.h"
#include "engine/core/writer.h"

namespace dbtest {

using tblw::Value;
using tblw::ValueKind;
using tblw::Variable;
using tblw::VarType;

inline Value Num(double x) { return Value{ValueKind::Number, x, {}}; }
inline Value Txt(std::string_view s) { return Value{ValueKind::Text, 0.0, s}; }
inline Value Miss() { return Value{}; }

// Width and decimals in these three helpers are the ones dbase_fixture_writer declares for N, C
// and D columns.
inline Variable NumVar(std::string name) { return Variable{std::move(name), VarType::Numeric, 30, 15}; }
inline Variable TxtVar(std::string name) { return Variable{std::move(name), VarType::Text, 255, 0}; }
inline Variable DateVar(std::string name) { return Variable{std::move(name), VarType::Date, 0, 15}; }

// After a failure in begin or record, bytes and notes stay empty; after one in finish they are
// still filled. An unknown format code leaves "lookup" in failedAt.
struct Output {
  tblw::Status status;     // the first failure of begin, record or finish
  std::string failedAt;    // "begin", "record 3", "finish"
  std::string bytes;       // what reached the output
  std::vector<tblw::WordNote> notes;  // every change the writer noted, as texts
};

// Takes one writer through begin, a record call per row and finish, stopping at the first failure.
// The default day is fixed, so the output does not depend on when the test runs.
inline Output WriteTable(int32_t formatCode, const std::vector<Variable>& vars,
                      const std::vector<std::vector<Value>>& rows,
                      tblw::CivilDay today = {2026, 12, 22}, bool strict = false) {
  Output run;
  tblw::MemoryHost host;
  host.day = today;
  // strict goes to the notes alone; the writer is not handed it directly.
  host.notes.begin(vars, strict);
  const tblw::WriterFactory make = tblw::FindWriter(formatCode);
  if (make == nullptr) {
    run.status = tblw::Status::Fail(tblw::ErrorCode::UnsupportedFormat);
    run.failedAt = "lookup";
    return run;
  }
  std::unique_ptr<tblw::Writer> w = make(host);
  run.status = w->begin(vars);
  if (!run.status.ok()) {
    run.failedAt = "begin";
    return run;
  }
  for (size_t r = 0; r < rows.size(); ++r) {
    run.status = w->record(rows[r], r);
    if (!run.status.ok()) {
      // Rows count from 0, so a failure in the first one reads "record 0".
      run.failedAt = "record " + std::to_string(r);
      return run;
    }
  }
  run.status = w->finish();
  if (!run.status.ok()) run.failedAt = "finish";
  run.bytes = host.sink.bytes;
  run.notes = host.notes.texts();
  return run;
}

struct FieldDesc {
  std::string name;
  char type = 0;
  int width = 0;
  int decimals = 0;
};

// The parsers return early when a size check fails, so cells can be empty although recordCount is
// not; cells[r][f] is record r, field f.
struct Table {
  std::vector<FieldDesc> fields;
  uint32_t recordCount = 0;
  int recordLength = 0;
  std::vector<std::vector<std::string>> cells;  // raw field bytes, padding included
};

inline uint16_t U16(const std::string& b, size_t at) {
  // Low byte first: 0x09 0x02 gives 521. The casts to uint8_t keep a byte of 0x80 or more from
  // being sign-extended, and at() throws past the end instead of reading there.
  return static_cast<uint16_t>(static_cast<uint8_t>(b.at(at)) | (static_cast<uint8_t>(b.at(at + 1)) << 8));
}
inline uint32_t U32(const std::string& b, size_t at) {
  // Widened before the shift, since a uint16_t would be promoted to int and a high word of 0x8000
  // or more would not fit.
  return U16(b, at) | (static_cast<uint32_t>(U16(b, at + 2)) << 16);
}
inline uint8_t U8(const std::string& b, size_t at) { return static_cast<uint8_t>(b.at(at)); }

inline std::string NameAt(const std::string& b, size_t at) {
  std::string n = b.substr(at, 11);
  // Without a zero byte find returns npos, and all 11 bytes are kept.
  return n.substr(0, n.find('\0'));
}

// dBase III: 32-byte header, 32-byte descriptors, 0x0D, records, 0x1A.
inline Table ParseDbase3(const std::string& b) {
  Table t;
  EXPECT_GE(b.size(), 34u);
  // EXPECT only records the failure, so the return is what keeps the reads below inside the
  // string.
  if (b.size() < 34) return t;
  EXPECT_EQ(U8(b, 0), 0x03);
  t.recordCount = U32(b, 4);
  const size_t headerLength = U16(b, 8);
  t.recordLength = U16(b, 10);
  EXPECT_EQ((headerLength - 33) % 32, 0u);
  // 33 is the fixed header plus the 0x0D mark: a header length of 129 means (129 - 33) / 32 = 3
  // fields.
  const size_t n = (headerLength - 33) / 32;
  for (size_t i = 0; i < n; ++i) {
    const size_t at = 32 + 32 * i;
    t.fields.push_back({NameAt(b, at), static_cast<char>(b[at + 11]), U8(b, at + 16), U8(b, at + 17)});
  }
  EXPECT_EQ(U8(b, headerLength - 1), 0x0D);
  EXPECT_EQ(b.size(), headerLength + size_t(t.recordLength) * t.recordCount + 1);
  // Past this check every record lies within the file, so the loop below needs no bounds test of
  // its own.
  if (b.size() != headerLength + size_t(t.recordLength) * t.recordCount + 1) return t;
  EXPECT_EQ(U8(b, b.size() - 1), 0x1A);
  for (uint32_t r = 0; r < t.recordCount; ++r) {
    size_t at = headerLength + size_t(t.recordLength) * r;
    EXPECT_EQ(b[at], ' ') << "record " << r << " flag";
    // The record length includes the flag byte, so the first field starts one byte in.
    ++at;
    std::vector<std::string> row;
    for (const FieldDesc& f : t.fields) {
      row.push_back(b.substr(at, f.width));
      at += f.width;
    }
    t.cells.push_back(std::move(row));
  }
  return t;
}

// dBase II: 521-byte header with 16-byte descriptors from offset 8, records from 521, 0x1A.
inline Table ParseDbase2(const std::string& b) {
  Table t;
  EXPECT_GE(b.size(), 522u);
  if (b.size() < 522) return t;
  EXPECT_EQ(U8(b, 0), 0x02);
  t.recordCount = U16(b, 1);
  t.recordLength = U16(b, 6);
  size_t at = 8;
  // 32 descriptors of 16 bytes fill offsets 8 to 519; with all of them used the loop ends at 520,
  // where the 0x0D must then stand.
  while (at < 520 && U8(b, at) != 0x0D) {
    t.fields.push_back({NameAt(b, at), static_cast<char>(b[at + 11]), U8(b, at + 12), U8(b, at + 15)});
    at += 16;
  }
  EXPECT_EQ(U8(b, at), 0x0D);
  // Records start at 521 however many fields there are; the last 1 is the end mark.
  EXPECT_EQ(b.size(), 521 + size_t(t.recordLength) * t.recordCount + 1);
  if (b.size() != 521 + size_t(t.recordLength) * t.recordCount + 1) return t;
  EXPECT_EQ(U8(b, b.size() - 1), 0x1A);
  for (uint32_t r = 0; r < t.recordCount; ++r) {
    size_t p = 521 + size_t(t.recordLength) * r;
    EXPECT_EQ(b[p], ' ') << "record " << r << " flag";
    ++p;
    std::vector<std::string> row;
    for (const FieldDesc& f : t.fields) {
      row.push_back(b.substr(p, f.width));
      p += f.width;
    }
    t.cells.push_back(std::move(row));
  }
  return t;
}

// The whole file as hex, 16 bytes a line, for readable byte comparisons.
inline std::string Hex(const std::string& b) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < b.size(); ++i) {
    // Unsigned, so that a byte of 0x80 or more cannot give a negative index into digits.
    const auto c = static_cast<uint8_t>(b[i]);
    out += digits[c >> 4];
    out += digits[c & 15];
    // The last byte is followed by its separator too: bytes 03 and 1A give "03 1A " with a blank
    // at the end, which an expected text has to include.
    out += (i % 16 == 15) ? '\n' : ' ';
  }
  return out;
}

}  // namespace dbtest
