/*
 * Reads the writers' output back from its bytes, so that the tests compare contents and not just
 * layouts. SplitRecords cuts a record stream into the list from which ReadSst rebuilds the
 * strings, while ReadCfbStream takes a whole compound file and returns one named stream by
 * following its sector chains. The functions share no state. The structural errors they look for
 * are reported as test failures at the point where they are found, and the caller gets what was
 * read up to then or an empty result.
 */
#include "tests/xls/xls_test_support.h"

#include <gtest/gtest.h>

#include <set>

namespace xlstest {

using tblw::le::GetU16;
using tblw::le::GetU32;

std::string Hex(const uint8_t* data, size_t size) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string s;
  for (size_t i = 0; i < size; ++i) {
    if (i) s += ' ';
    s += kDigits[data[i] >> 4];
    s += kDigits[data[i] & 15];
  }
  return s;
}

// Copies the data, so the records may outlive the stream. One to three stray bytes at the end
// can't form a header: they stop the loop and fail the check after it.
std::vector<Record> SplitRecords(std::string_view stream) {
  std::vector<Record> out;
  const auto* p = reinterpret_cast<const uint8_t*>(stream.data());
  size_t at = 0;
  while (at + 4 <= stream.size()) {
    Record r;
    r.id = GetU16(p + at);
    const uint16_t len = GetU16(p + at + 2);
    at += 4;
    if (at + len > stream.size()) {
      ADD_FAILURE() << "truncated record " << r.id << " at " << at;
      return out;
    }
    r.data.assign(p + at, p + at + len);
    at += len;
    out.push_back(std::move(r));
  }
  EXPECT_EQ(at, stream.size()) << "bytes after the last record";
  return out;
}

// Expects the CONTINUE records straight after the SST record in the list; a record with another id
// ends the table.
std::vector<std::u16string> ReadSst(const std::vector<Record>& records, size_t sstIndex,
                                    uint32_t* total, uint32_t* unique) {
  std::vector<std::u16string> strings;
  size_t rec = sstIndex;
  const std::vector<uint8_t>* data = &records.at(rec).data;
  *total = GetU32(data->data());
  *unique = GetU32(data->data() + 4);
  size_t at = 8;
  // Moves on to the next CONTINUE record. Both data and at must change together, since at counts
  // within the current record.
  auto next = [&]() -> bool {
    ++rec;
    if (rec >= records.size() || records[rec].id != 0x003C) return false;
    data = &records[rec].data;
    at = 0;
    return true;
  };
  for (uint32_t i = 0; i < *unique; ++i) {
    // Between two strings a new record starts directly with the next string's header. Only a
    // string cut in the middle has a flags byte there, which the inner loop reads.
    if (at == data->size() && !next()) {
      ADD_FAILURE() << "SST ends after " << i << " strings";
      break;
    }
    if (at + 3 > data->size()) {
      ADD_FAILURE() << "string header split at string " << i;
      break;
    }
    const uint16_t count = GetU16(data->data() + at);
    // Not const: each CONTINUE record that resumes the string states its width anew.
    uint8_t flags = (*data)[at + 2];
    at += 3;
    std::u16string s;
    while (s.size() < count) {
      if (at == data->size()) {
        if (!next()) {
          ADD_FAILURE() << "string " << i << " cut";
          return strings;
        }
        flags = (*data)[at++];
      }
      if (flags & 1) {
        if (at + 2 > data->size()) {
          ADD_FAILURE() << "UTF-16 unit split in string " << i;
          return strings;
        }
        s += static_cast<char16_t>(GetU16(data->data() + at));
        at += 2;
      } else {
        // A compressed byte is the low half of its unit: FC becomes U+00FC.
        s += static_cast<char16_t>((*data)[at++]);
      }
    }
    strings.push_back(std::move(s));
  }
  return strings;
}

// Goes from the header to the list of FAT sectors, from that to the FAT, and through it to the
// directory, whose entry for the name gives the stream's start and size.
std::string ReadCfbStream(std::string_view file, std::u16string_view name) {
  const auto* p = reinterpret_cast<const uint8_t*>(file.data());
  if (file.size() < 512 || file.size() % 512 != 0) {
    ADD_FAILURE() << "file size " << file.size() << " is not whole sectors";
    return {};
  }
  // The header takes the first 512 bytes and has no sector number, so sector 0 starts at byte 512
  // and a file of 2,560 bytes has 4 sectors.
  const uint32_t sectors = static_cast<uint32_t>(file.size() / 512 - 1);
  auto sector = [&](uint32_t s) { return p + 512 + size_t{s} * 512; };
  // FAT sector numbers from the header and the DIFAT chain.
  std::vector<uint32_t> fatSectors;
  const uint32_t fatCount = GetU32(p + 44);
  for (uint32_t i = 0; i < 109 && fatSectors.size() < fatCount; ++i) {
    fatSectors.push_back(GetU32(p + 76 + 4 * i));
  }
  uint32_t difat = GetU32(p + 68);
  uint32_t difatSeen = 0;
  // A DIFAT sector holds 127 FAT sector numbers and, in its last four bytes, the next DIFAT
  // sector. For 239 FAT sectors the header gives 109, the first DIFAT sector 127 and the second
  // the last 3.
  while (fatSectors.size() < fatCount) {
    if (difat >= sectors) {
      ADD_FAILURE() << "DIFAT chain broken";
      return {};
    }
    for (uint32_t i = 0; i < 127 && fatSectors.size() < fatCount; ++i) {
      fatSectors.push_back(GetU32(sector(difat) + 4 * i));
    }
    difat = GetU32(sector(difat) + 508);
    ++difatSeen;
  }
  EXPECT_EQ(difatSeen, GetU32(p + 72)) << "DIFAT sector count";
  std::vector<uint32_t> fat;
  for (uint32_t fs : fatSectors) {
    if (fs >= sectors) {
      ADD_FAILURE() << "FAT sector " << fs << " outside the file";
      return {};
    }
    for (uint32_t i = 0; i < 128; ++i) fat.push_back(GetU32(sector(fs) + 4 * i));
  }
  for (uint32_t fs : fatSectors) EXPECT_EQ(fat.at(fs), 0xFFFFFFFDu) << "FAT sector marked";
  // The set of visited sectors ends a chain that loops back on itself, which would otherwise never
  // finish.
  auto chain = [&](uint32_t start) {
    std::string out;
    std::set<uint32_t> seen;
    for (uint32_t s = start; s != 0xFFFFFFFE;) {
      if (s >= sectors || s >= fat.size() || !seen.insert(s).second) {
        ADD_FAILURE() << "broken chain at " << s;
        return out;
      }
      out.append(reinterpret_cast<const char*>(sector(s)), 512);
      s = fat[s];
    }
    return out;
  };
  const std::string dir = chain(GetU32(p + 48));
  const auto* d = reinterpret_cast<const uint8_t*>(dir.data());
  if (dir.size() < 256) return {};
  // The first directory entry is the root, whose chain holds the mini stream.
  const uint32_t rootStart = GetU32(d + 116);
  const std::string miniStream = rootStart == 0xFFFFFFFE ? std::string() : chain(rootStart);
  const uint32_t cutoff = GetU32(p + 56);
  for (size_t e = 0; e + 128 <= dir.size(); e += 128) {
    const uint16_t nameBytes = GetU16(d + e + 64);
    if (d[e + 66] != 2 || nameBytes < 2) continue;
    std::u16string entryName;
    // The stored length includes the two-byte terminator, left out here: "Workbook" has 18 bytes
    // for 8 units.
    for (size_t i = 0; i + 2 < nameBytes; i += 2) entryName += char16_t(GetU16(d + e + i));
    if (entryName != name) continue;
    const uint32_t start = GetU32(d + e + 116);
    const uint32_t size = GetU32(d + e + 120);
    EXPECT_EQ(GetU32(d + e + 124), 0u) << "size high part";
    // A stream exactly at the cutoff is in regular sectors.
    if (size >= cutoff) {
      std::string s = chain(start);
      EXPECT_GE(s.size(), size);
      EXPECT_LT(s.size() - size, 512u) << "sectors beyond the stream";
      // Drops the padding: 4,097 bytes take 9 sectors, 4,608 bytes, of which 511 go.
      s.resize(size);
      return s;
    }
    // Mini stream: follow the MiniFAT.
    const std::string miniFatBytes = chain(GetU32(p + 60));
    std::string out;
    // Mini sector s lies at byte 64 * s of the mini stream, and its successor at byte 4 * s of the
    // MiniFAT.
    for (uint32_t s = start; s != 0xFFFFFFFE && out.size() < size;) {
      if (size_t{s} * 64 + 64 > miniStream.size() || size_t{s} * 4 + 4 > miniFatBytes.size()) {
        ADD_FAILURE() << "broken mini chain at " << s;
        return out;
      }
      out.append(miniStream, size_t{s} * 64, 64);
      s = GetU32(reinterpret_cast<const uint8_t*>(miniFatBytes.data()) + 4 * size_t{s});
    }
    out.resize(size);
    return out;
  }
  ADD_FAILURE() << "no such stream";
  return {};
}

}  // namespace xlstest
