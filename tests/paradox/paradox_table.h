// Test helpers: write a Paradox table in memory, and take one apart by the published layout
// (header offsets, the variable header part, the block chain) without the writer's code.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/le_bytes.h"
#include "engine/core/memory_host.h"
#include "engine/paradox/writer.h"

namespace paradox_test {

using tblw::Value;
using tblw::ValueKind;
using tblw::Variable;
using tblw::VarType;

// Small builders make the cells of a test table, Write drives the real writer over them into a
// memory host, and Parse reads the resulting bytes back into a Table. Expected layouts therefore
// come from fixed offsets here and not from the writer under test. Write returns the writer's
// status together with the bytes, so a test checks the status before it hands the bytes to Parse.
inline Value Num(double v) { return {ValueKind::Number, v, {}}; }
inline Value Txt(std::string_view s) { return {ValueKind::Text, 0.0, s}; }
inline Value Missing() { return {}; }

struct Written {
  tblw::Status status;  // the first failure of begin, record or finish
  std::string bytes;
};

// A caller passes its own host to set it up beforehand, such as with another day; otherwise a
// local one lives just for this call.
inline Written Write(const std::vector<Variable>& vars, const std::vector<std::vector<Value>>& rows,
                     tblw::MemoryHost* hostOut = nullptr) {
  tblw::MemoryHost localHost;
  tblw::MemoryHost& host = hostOut ? *hostOut : localHost;
  auto writer = tblw::MakeParadoxWriter(host);
  Written w;
  w.status = writer->begin(vars);
  // The status is tested before each record, so the first failure ends the loop and is not
  // overwritten. The index passed along counts from 0.
  for (size_t i = 0; w.status.ok() && i < rows.size(); ++i) w.status = writer->record(rows[i], i);
  if (w.status.ok()) w.status = writer->finish();
  // Copied after a failure too, so a test can check what a refused table left in the sink.
  w.bytes = host.sink.bytes;
  return w;
}

// Nothing here checks the offset: it and the bytes read from it must lie inside b.
inline const uint8_t* At(const std::string& b, size_t offset) {
  return reinterpret_cast<const uint8_t*>(b.data()) + offset;
}
inline uint8_t U8(const std::string& b, size_t o) { return *At(b, o); }
inline uint16_t U16(const std::string& b, size_t o) { return tblw::le::GetU16(At(b, o)); }
inline uint32_t U32(const std::string& b, size_t o) { return tblw::le::GetU32(At(b, o)); }

struct Table {
  uint16_t recordSize = 0, headerSize = 0;
  uint8_t fileType = 0, maxTableSize = 0;
  uint32_t numRecords = 0;
  uint16_t fileBlocks = 0, firstBlock = 0, lastBlock = 0;
  uint16_t numFields = 0;
  struct FieldInfo {
    uint8_t type, size;
  };
  std::vector<FieldInfo> fields;
  std::vector<std::string> names;
  std::vector<uint16_t> fieldNumbers;
  std::string sortOrder;
  struct Block {
    uint16_t next, previous;
    int16_t addDataSize;
  };
  std::vector<Block> blocks;     // in chain order
  std::vector<std::string> records;  // raw record bytes, in chain order
};

// Parses with gtest assertions; stops at the first inconsistency.
inline Table Parse(const std::string& b) {
  Table t;
  EXPECT_GE(b.size(), 0x78u);
  // EXPECT does not stop the function, and ASSERT needs a void one, so a plain return follows each
  // check that guards later reads.
  if (b.size() < 0x78) return t;
  t.recordSize = U16(b, 0x00);
  t.headerSize = U16(b, 0x02);
  t.fileType = U8(b, 0x04);
  t.maxTableSize = U8(b, 0x05);
  t.numRecords = U32(b, 0x06);
  t.fileBlocks = U16(b, 0x0C);
  t.firstBlock = U16(b, 0x0E);
  t.lastBlock = U16(b, 0x10);
  t.numFields = U16(b, 0x21);
  size_t p = 0x78;
  for (int i = 0; i < t.numFields; ++i, p += 2) t.fields.push_back({U8(b, p), U8(b, p + 1)});
  // With 3 fields the names start at 120 + 6 + 4 + 12 + 79 = 221.
  p += 4 + 4 * t.numFields + 79;  // tableNamePtr, fieldNamePtrArray, tableName
  for (int i = 0; i < t.numFields; ++i) {
    const size_t end = b.find('\0', p);
    EXPECT_NE(end, std::string::npos);
    if (end == std::string::npos) return t;
    t.names.push_back(b.substr(p, end - p));
    p = end + 1;
  }
  for (int i = 0; i < t.numFields; ++i, p += 2) t.fieldNumbers.push_back(U16(b, p));
  t.sortOrder = b.substr(p, b.find('\0', p) - p);
  EXPECT_LE(p + t.sortOrder.size() + 1, t.headerSize) << "the header overruns headerSize";

  const size_t blockSize = size_t{t.maxTableSize} * 1024;
  uint16_t block = t.firstBlock;
  // Block number 0 ends the chain. The guard allows one step more than fileBlocks, so a looping
  // chain stops and still shows up as too many blocks.
  for (int guard = 0; block != 0 && guard <= t.fileBlocks; ++guard) {
    // Block numbers start at 1: with a 2048-byte header and 2 KB blocks, block 2 begins at 4096.
    const size_t at = t.headerSize + (block - 1) * blockSize;
    EXPECT_LE(at + blockSize, b.size()) << "block " << block << " past the end";
    if (at + blockSize > b.size()) return t;
    Table::Block head{U16(b, at), U16(b, at + 2), static_cast<int16_t>(U16(b, at + 4))};
    t.blocks.push_back(head);
    // addDataSize is the offset of the last record, not the bytes used: 2032 / 8 + 1 gives 255
    // records, and -8 gives none.
    const int count = head.addDataSize / t.recordSize + 1;
    for (int r = 0; r < count; ++r) t.records.push_back(b.substr(at + 6 + r * t.recordSize, t.recordSize));
    block = head.next;
  }
  return t;
}

}  // namespace paradox_test
