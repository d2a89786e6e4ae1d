// Small xls files made by hand for the cases no program that writes xls makes: records of
// every BIFF version, put into a compound file of 512-byte sectors whose allocation table,
// directory and stream lengths a test can damage.
#ifndef GRIDSEND_TESTS_WKGRID_XLS_FIXTURE_H
#define GRIDSEND_TESTS_WKGRID_XLS_FIXTURE_H

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace xls {

inline std::string U16(uint32_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
inline std::string U32(uint32_t v) { return U16(v & 0xFFFF) + U16(v >> 16); }
inline std::string F64(double d) {
  const uint64_t b = std::bit_cast<uint64_t>(d);
  return U32(static_cast<uint32_t>(b)) + U32(static_cast<uint32_t>(b >> 32));
}
inline std::string U8(uint32_t v) { return std::string(1, static_cast<char>(v)); }

inline std::string Record(uint16_t id, std::string_view data) {
  return U16(id) + U16(static_cast<uint32_t>(data.size())) + std::string(data);
}

// A BIFF8 unicode string: its length in lengthBytes, flags, then the characters (one byte
// each, compressed, unless wide).
inline std::string Unicode(std::u16string_view text, int lengthBytes = 2, bool wide = false) {
  std::string s = lengthBytes == 1 ? U8(static_cast<uint32_t>(text.size()))
                                   : U16(static_cast<uint32_t>(text.size()));
  s += U8(wide ? 1 : 0);
  for (char16_t c : text) s += wide ? U16(c) : U8(c);
  return s;
}

// Cell records of BIFF3 on (row and column from 0, an XF).
inline std::string Cell(uint16_t id, uint32_t row, uint32_t column, uint32_t xf, std::string_view rest) {
  return Record(id, U16(row) + U16(column) + U16(xf) + std::string(rest));
}
inline std::string Number(uint32_t row, uint32_t column, uint32_t xf, double v) {
  return Cell(0x0203, row, column, xf, F64(v));
}

inline std::string Bof8(uint16_t type) {
  return Record(0x0809, U16(0x0600) + U16(type) + std::string(12, '\0'));
}
inline std::string Bof5(uint16_t type) { return Record(0x0809, U16(0x0500) + U16(type) + U32(0)); }
inline std::string Eof() { return Record(0x000A, ""); }

// A workbook stream of globals and sheets: BOUNDSHEET offsets filled in. Each sheet: a name,
// its visibility, its type (0 worksheet, 2 chart) and its records between BOF and EOF.
struct Sheet {
  std::string name;
  uint8_t visibility = 0;
  uint8_t type = 0;
  std::string records;
};
inline std::string Workbook(const std::string& globals, const std::vector<Sheet>& sheets,
                            bool biff5 = false) {
  auto bound = [&](const Sheet& s, uint32_t offset) {
    std::string name = biff5 ? U8(static_cast<uint32_t>(s.name.size())) + s.name
                             : U8(static_cast<uint32_t>(s.name.size())) + U8(0) + s.name;
    return Record(0x0085, U32(offset) + U8(s.visibility) + U8(s.type) + name);
  };
  std::size_t head = (biff5 ? Bof5(5) : Bof8(5)).size() + globals.size() + Eof().size();
  for (const Sheet& s : sheets) head += bound(s, 0).size();
  std::string out = (biff5 ? Bof5(5) : Bof8(5)) + globals;
  std::size_t at = head;
  std::string bodies;
  for (const Sheet& s : sheets) {
    out += bound(s, static_cast<uint32_t>(at));
    const std::string body = (biff5 ? Bof5(0x10) : Bof8(0x10)) + s.records + Eof();
    bodies += body;
    at += body.size();
  }
  return out + Eof() + bodies;
}

// A compound file of 512-byte sectors holding streams (each padded to 4,096 bytes, so none
// lives in the mini stream): sector 0 the allocation table, sector 1 the directory, then the
// streams' sectors in order. fat and entries are open to damage before Bytes().
class Compound {
 public:
  static constexpr uint32_t End = 0xFFFFFFFE, Free = 0xFFFFFFFF;
  explicit Compound(std::vector<std::pair<std::u16string, std::string>> streams) {
    fat.assign(128, Free);
    fat[0] = 0xFFFFFFFD;
    fat[1] = End;
    uint32_t next = 2;
    for (auto& [name, data] : streams) {
      if (data.size() < 4096) data.resize(4096, '\0');
      const uint32_t sectors = static_cast<uint32_t>((data.size() + 511) / 512);
      entries.push_back({name, next, static_cast<uint64_t>(data.size())});
      for (uint32_t i = 0; i < sectors; ++i) fat[next + i] = i + 1 == sectors ? End : next + i + 1;
      next += sectors;
      data.resize(sectors * 512, '\0');
      body += data;
    }
  }
  struct Entry {
    std::u16string name;
    uint32_t start;
    uint64_t size;
  };
  std::string Bytes() const {
    std::string h = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + std::string(16, '\0');
    h += U16(0x3E) + U16(3) + U16(0xFFFE) + U16(9) + U16(6) + std::string(6, '\0');
    h += U32(0) + U32(1) + U32(1) + U32(0) + U32(4096) + U32(End) + U32(0) + U32(End) + U32(0);
    h += U32(0);  // the first (only) sector of the allocation table
    for (int i = 1; i < 109; ++i) h += U32(Free);
    std::string table;
    for (uint32_t v : fat) table += U32(v);
    std::string dir = DirEntry(u"Root Entry", 5, End, 0, entries.empty() ? Free : 1);
    for (std::size_t i = 0; i < entries.size(); ++i)
      dir += DirEntry(entries[i].name, 2, entries[i].start, entries[i].size,
                      Free, i + 1 < entries.size() ? static_cast<uint32_t>(i + 2) : Free);
    dir.resize(512, '\0');
    return h + table + dir + body;
  }
  std::vector<uint32_t> fat;
  std::vector<Entry> entries;

 private:
  static std::string DirEntry(std::u16string_view name, uint8_t type, uint32_t start,
                              uint64_t size, uint32_t child, uint32_t right = Free) {
    std::string e;
    for (char16_t c : name) e += U16(c);
    e.resize(64, '\0');
    e += U16(static_cast<uint32_t>(2 * (name.size() + 1))) + U8(type) + U8(1);
    e += U32(Free) + U32(right) + U32(child) + std::string(16 + 4 + 16, '\0');
    e += U32(start) + U32(static_cast<uint32_t>(size)) + U32(static_cast<uint32_t>(size >> 32));
    return e;
  }
  std::string body;
};

inline std::string InCompound(const std::string& workbook, const char16_t* name = u"Workbook") {
  return Compound({{name, workbook}}).Bytes();
}

}  // namespace xls

#endif
