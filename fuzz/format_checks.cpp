/*
 * Checks that the bytes of an exported file are well formed for their format and fit the expected
 * shape. CheckByFormat picks a checker by format number; a checker returns an empty string when it
 * finds nothing wrong, otherwise a text naming the first fault. Sizes are tested before bytes are
 * read, since the byte readers test no bounds themselves. Counts are compared with the Shape,
 * whose records leave out the title row. The two dBase checkers share their field and record
 * tests, and the xls check rebuilds the Workbook stream from sectors before walking its records.
 */
#include "format_checks.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <set>
#include <vector>

namespace gs_checks {
namespace {

// Little-endian: the bytes 34 12 give 0x1234. The casts to uint8_t keep a char of 0x80 or more
// from being sign-extended into the high bits. The caller must make sure that at + 1 lies within
// f.
uint16_t U16(std::string_view f, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(f[at]) | (static_cast<uint8_t>(f[at + 1]) << 8));
}
uint32_t U32(std::string_view f, size_t at) {
  return static_cast<uint32_t>(U16(f, at)) | (static_cast<uint32_t>(U16(f, at + 2)) << 16);
}
uint8_t U8(std::string_view f, size_t at) { return static_cast<uint8_t>(f[at]); }

std::string At(const char* what, size_t n) { return std::string(what) + " " + std::to_string(n); }

// A numeric field as readers take it: blanks, or one number with blank padding on the left.
bool NumericFieldOk(std::string_view v) {
  size_t i = 0;
  while (i < v.size() && v[i] == ' ') ++i;
  if (i == v.size()) return true;
  double d = 0;
  auto [end, ec] = std::from_chars(v.data() + i, v.data() + v.size(), d);
  // The parse must reach the end of the field: "  12.5" passes, "12.5 " does not, because it stops
  // before the trailing blank.
  return ec == std::errc() && end == v.data() + v.size();
}

// Tests the form only: 20240131 and eight blanks pass, and the month and day values are not looked
// at.
bool DateFieldOk(std::string_view v) {
  if (v.size() != 8) return false;
  if (v == "        ") return true;
  return std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The descriptors common to both dBase layouts.
struct DbField {
  std::string name;
  char type;
  size_t width;
};

std::string CheckDbaseFields(const std::vector<DbField>& fields, size_t maxNumericWidth) {
  std::set<std::string> names;
  for (size_t i = 0; i < fields.size(); ++i) {
    const DbField& f = fields[i];
    if (f.name.empty()) return At("empty name of field", i);
    for (char c : f.name)
      if (static_cast<uint8_t>(c) < 0x20) return At("control byte in the name of field", i);
    if (!names.insert(f.name).second) return "two fields named " + f.name;
    if (f.width == 0) return At("zero width of field", i);
    switch (f.type) {
      case 'C': break;
      case 'N':
        if (f.width > maxNumericWidth) return At("numeric field too wide:", i);
        break;
      case 'D':
        if (f.width != 8) return At("date field not 8 wide:", i);
        break;
      case 'L':
        if (f.width != 1) return At("logical field not 1 wide:", i);
        break;
      default: return At("unknown type of field", i);
    }
  }
  return {};
}

// Both callers have already matched the file size with at + records * recordLength + 1, and the
// widths with recordLength, so no read here leaves the file, not even the one for the end mark.
std::string CheckDbaseRecords(std::string_view file, size_t at, size_t recordLength,
                              size_t records, const std::vector<DbField>& fields) {
  for (size_t r = 0; r < records; ++r, at += recordLength) {
    // A blank marks a live record in dBase; a deleted one carries an asterisk and is refused here.
    if (file[at] != ' ') return At("record without its flag byte:", r);
    size_t p = at + 1;
    for (size_t i = 0; i < fields.size(); ++i) {
      std::string_view v = file.substr(p, fields[i].width);
      if (fields[i].type == 'N' && !NumericFieldOk(v))
        return "record " + std::to_string(r) + " field " + std::to_string(i) +
               ": not a number: " + std::string(v);
      if (fields[i].type == 'D' && !DateFieldOk(v))
        return "record " + std::to_string(r) + " field " + std::to_string(i) + ": not a date";
      p += fields[i].width;
    }
  }
  if (U8(file, at) != 0x1A) return "no 0x1A after the last record";
  if (at + 1 != file.size()) return "bytes after the end mark";
  return {};
}

std::string NameOf(std::string_view raw) {
  const size_t nul = raw.find('\0');
  if (nul == std::string_view::npos) return "\x01";  // no NUL: flagged as a control byte
  // The bytes after the NUL must be NULs too.
  for (size_t i = nul; i < raw.size(); ++i)
    if (raw[i] != '\0') return "\x01";
  return std::string(raw.substr(0, nul));
}

// ---- compound file ----

constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
// These marks lie far above the sector numbers of a file of ordinary size, so a chain that runs
// into one fails the range test in chain instead of being followed.
constexpr uint32_t kFreeSect = 0xFFFFFFFF;
constexpr uint32_t kFatSect = 0xFFFFFFFD;
constexpr uint32_t kDifSect = 0xFFFFFFFC;

// Gives access to a compound file by sector number. fat[s] names the sector that follows s in its
// chain. fat must cover all sectors before chain or stream is called, because the index is
// compared with sectors and not with the size of fat.
struct Cfb {
  std::string_view file;
  std::vector<uint32_t> fat;
  size_t sectors = 0;
  // The header fills the first 512 bytes, so sector 0 starts at 512 and sector 3 at 2048. s must
  // be below sectors.
  std::string_view sector(uint32_t s) const { return file.substr(512 + size_t{s} * 512, 512); }
  // Follows a chain; "" and the sector list, or the fault.
  std::string chain(uint32_t start, std::vector<uint32_t>& out) const {
    std::vector<bool> seen(sectors, false);
    for (uint32_t s = start; s != kEndOfChain;) {
      if (s >= sectors) return At("chain leaves the file at sector", s);
      if (seen[s]) return At("chain loops at sector", s);
      seen[s] = true;
      out.push_back(s);
      s = fat[s];
    }
    return {};
  }
  // Joins the sectors of a chain, whose length must be exactly the size rounded up: 5000 bytes
  // need (5000 + 511) / 512 = 10 sectors. The resize cuts the slack of the last sector. A size of
  // 0 needs a start that is already the end mark.
  std::string stream(uint32_t start, size_t size, std::string& out) const {
    std::vector<uint32_t> list;
    if (std::string e = chain(start, list); !e.empty()) return e;
    if (list.size() != (size + 511) / 512) return "chain length does not match the stream size";
    for (uint32_t s : list) out.append(sector(s));
    out.resize(size);
    return {};
  }
};

// Works in two passes: the first cuts the stream into records and tests their lengths, the second
// walks the globals and then the sheet. i carries over from one walk to the next, so the sheet
// must follow directly after the globals' EOF.
std::string CheckBiff(std::string_view wb, Shape shape) {
  struct Rec {
    size_t at;
    uint16_t id;
    std::string_view body;
  };
  std::vector<Rec> recs;
  size_t at = 0;
  while (at + 4 <= wb.size()) {
    const uint16_t id = U16(wb, at);
    const uint16_t len = U16(wb, at + 2);
    if (len > 8224) return At("BIFF record longer than 8224 bytes at", at);
    if (at + 4 + len > wb.size()) return At("BIFF record runs past the stream at", at);
    recs.push_back({at, id, wb.substr(at + 4, len)});
    at += 4 + size_t{len};
    // 0x000A is the EOF of both the globals and the sheet. Reading stops only once a BOF of type
    // 0x0010, a worksheet, has been seen, so it goes on after the globals' EOF. Without the stop,
    // zero padding would be read as records of id 0 and length 0.
    if (id == 0x000A && recs.size() > 1 && at < wb.size()) {
      // After the sheet's EOF only padding may follow.
      bool sheetEof = false;
      for (const Rec& r : recs)
        if (r.id == 0x0809 && r.body.size() >= 4 && U16(r.body, 2) == 0x0010) sheetEof = true;
      if (sheetEof) {
        if (wb.substr(at).find_first_not_of('\0') != std::string_view::npos)
          return "bytes after the sheet's EOF";
        break;
      }
    }
  }
  if (recs.empty() || recs[0].id != 0x0809 || recs[0].body.size() < 4 ||
      U16(recs[0].body, 0) != 0x0600 || U16(recs[0].body, 2) != 0x0005)
    return "the stream does not begin with the globals' BOF";
  size_t i = 1;
  uint32_t sheetAt = 0;
  bool haveSheet = false;
  uint32_t sstUnique = 0;
  bool haveSst = false;
  size_t fonts = 0;
  for (; i < recs.size() && recs[i].id != 0x000A; ++i) {
    const Rec& r = recs[i];
    if (r.id == 0x0809) return "a BOF inside the globals";
    if (r.id == 0x0031) ++fonts;
    if (r.id == 0x0085) {
      if (haveSheet) return "more than one BOUNDSHEET";
      if (r.body.size() < 8) return "short BOUNDSHEET";
      sheetAt = U32(r.body, 0);
      haveSheet = true;
    }
    // The second count in the SST is its number of distinct strings. LABELSST cells hold an index
    // into that table, so the count is kept as the bound for them.
    if (r.id == 0x00FC) {
      if (r.body.size() < 8) return "short SST";
      sstUnique = U32(r.body, 4);
      haveSst = true;
    }
  }
  if (i == recs.size()) return "the globals have no EOF";
  if (!haveSheet) return "no BOUNDSHEET";
  if (fonts < 4) return "fewer than four FONT records";
  ++i;
  if (i == recs.size() || recs[i].at != sheetAt || recs[i].id != 0x0809 ||
      recs[i].body.size() < 4 || U16(recs[i].body, 2) != 0x0010)
    return "BOUNDSHEET does not point at the sheet's BOF";
  bool dims = false;
  uint32_t rowEnd = 0;
  uint16_t colEnd = 0;
  uint32_t maxRow = 0;
  bool anyCell = false;
  for (++i; i < recs.size() && recs[i].id != 0x000A; ++i) {
    const Rec& r = recs[i];
    if (r.id == 0x0809) return "a BOF inside the sheet";
    if (r.id == 0x0200) {
      if (r.body.size() < 14) return "short DIMENSIONS";
      if (U32(r.body, 0) != 0) return "DIMENSIONS do not start at row 0";
      rowEnd = U32(r.body, 4);
      colEnd = U16(r.body, 10);
      dims = true;
    }
    // NUMBER, LABELSST, LABEL, RK and BLANK. They all begin with row, column and format index, two
    // bytes each, hence the minimum of 6.
    if (r.id == 0x0203 || r.id == 0x00FD || r.id == 0x0204 || r.id == 0x027E ||
        r.id == 0x0201) {
      if (!dims) return "a cell before DIMENSIONS";
      if (r.body.size() < 6) return "short cell record";
      const uint16_t row = U16(r.body, 0), col = U16(r.body, 2);
      if (row >= rowEnd || col >= colEnd) return At("cell outside DIMENSIONS in row", row);
      if (col >= shape.fields) return At("cell beyond the last column:", col);
      maxRow = std::max<uint32_t>(maxRow, row);
      anyCell = true;
      if (r.id == 0x00FD) {
        if (r.body.size() != 10) return "LABELSST is not 10 bytes";
        if (!haveSst || U32(r.body, 6) >= sstUnique) return "LABELSST index past the SST";
      }
    }
  }
  if (i == recs.size()) return "the sheet has no EOF";
  if (!dims) return "no DIMENSIONS";
  // Rows count from 0 and one more than the records is allowed, for the titles: 3 records may
  // reach row 3.
  if (anyCell && maxRow > shape.records) return At("cell beyond the last row:", maxRow);
  return {};
}

}  // namespace

// Decodes each sequence; n is the number of continuation bytes and cp the code point so far. C3 A9
// starts with cp = 3 and ends with (3 << 6) | 0x29 = 0xE9. Overlong forms, surrogates and values
// past 0x10FFFF are refused; empty text passes.
bool IsUtf8(std::string_view t) {
  for (size_t i = 0; i < t.size();) {
    const auto c = static_cast<uint8_t>(t[i]);
    size_t n;
    uint32_t cp;
    if (c < 0x80) { ++i; continue; }
    if (c >= 0xC2 && c <= 0xDF) { n = 1; cp = c & 0x1F; }
    else if (c >= 0xE0 && c <= 0xEF) { n = 2; cp = c & 0x0F; }
    else if (c >= 0xF0 && c <= 0xF4) { n = 3; cp = c & 0x07; }
    else return false;
    if (i + n >= t.size()) return false;
    for (size_t k = 1; k <= n; ++k) {
      const auto d = static_cast<uint8_t>(t[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    if ((n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += n + 1;
  }
  return true;
}

// Walks the text field by field and demands CRLF line ends. fields starts at 1 because a record
// has one field more than it has delimiters: a,b,c has two and counts 3. An empty file fails, as
// the title line is expected even when there are no records.
std::string CheckDelimited(std::string_view f, char delimiter, Shape shape) {
  size_t records = 0, fields = 1, i = 0;
  bool inRecord = false;
  while (i < f.size()) {
    inRecord = true;
    if (f[i] == '"') {
      // A quoted field: up to the lone closing quote.
      for (++i;; ++i) {
        if (i >= f.size()) return "unbalanced quote";
        if (f[i] == '"') {
          // A doubled quote is text and does not close the field: "a""b" is one field. The extra
          // step skips the second quote of the pair.
          if (i + 1 < f.size() && f[i + 1] == '"') { ++i; continue; }
          ++i;
          break;
        }
      }
      if (i < f.size() && f[i] != delimiter && f[i] != '\r')
        return At("text after a closing quote in record", records);
    }
    // An unquoted field (or what follows a quoted one): up to a delimiter or the line end.
    while (i < f.size() && f[i] != delimiter && f[i] != '\r' && f[i] != '\n') {
      if (f[i] == '"') return At("a quote inside an unquoted field in record", records);
      ++i;
    }
    if (i == f.size()) return "the last record has no line end";
    if (f[i] == '\n') return At("a bare line feed in record", records);
    if (f[i] == delimiter) { ++fields; ++i; continue; }
    if (i + 1 >= f.size() || f[i + 1] != '\n') return At("a bare carriage return in record", records);
    if (fields != shape.fields)
      return "record " + std::to_string(records) + " has " + std::to_string(fields) +
             " fields, not " + std::to_string(shape.fields);
    ++records;
    fields = 1;
    inRecord = false;
    i += 2;
  }
  if (inRecord) return "the last record has no line end";
  if (records != shape.records + 1)
    return std::to_string(records) + " lines, not " + std::to_string(shape.records + 1);
  return {};
}

// The header's lengths are tested first, so that the descriptor loop stays within the file. Three
// fields make a header of 32 + 32 * 3 + 1 = 129 bytes.
std::string CheckDbase3(std::string_view f, Shape shape) {
  if (f.size() < 32) return "shorter than the header";
  if (U8(f, 0) != 0x03) return "version byte is not 0x03";
  if (U32(f, 4) != shape.records) return "record count " + std::to_string(U32(f, 4));
  const size_t headerLength = U16(f, 8), recordLength = U16(f, 10);
  if (headerLength != 32 + 32 * shape.fields + 1) return "header length does not fit the fields";
  if (f.size() < headerLength) return "shorter than its header";
  if (U8(f, 29) == 0) return "no code page in byte 29";
  std::vector<DbField> fields;
  size_t sum = 1;
  for (size_t i = 0; i < shape.fields; ++i) {
    const size_t d = 32 + 32 * i;
    fields.push_back({NameOf(f.substr(d, 11)), f[d + 11], U8(f, d + 16)});
    sum += U8(f, d + 16);
    if (U8(f, d + 17) > 15) return At("more than 15 decimals in field", i);
  }
  if (U8(f, headerLength - 1) != 0x0D) return "no 0x0D after the descriptors";
  if (sum != recordLength) return "record length is not the sum of the widths";
  if (recordLength > 4000) return "record longer than 4000 bytes";
  if (shape.fields > 128) return "more than 128 fields";
  if (std::string e = CheckDbaseFields(fields, 20); !e.empty()) return e;
  // CheckDbaseRecords tests no bounds itself, so the exact size must hold before it is called. The
  // final 1 is the end mark.
  if (f.size() != headerLength + shape.records * recordLength + 1)
    return "file size does not fit header, records and end mark";
  return CheckDbaseRecords(f, headerLength, recordLength, shape.records, fields);
}

std::string CheckDbase2(std::string_view f, Shape shape) {
  // The header has this size whatever the field count: 8 bytes, 32 descriptors of 16 and 1 more.
  constexpr size_t kHeader = 521;
  if (f.size() < kHeader + 1) return "shorter than the header";
  if (U8(f, 0) != 0x02) return "version byte is not 0x02";
  if (U16(f, 1) != shape.records) return "record count " + std::to_string(U16(f, 1));
  if (shape.fields > 32) return "more than 32 fields";
  const size_t recordLength = U16(f, 6);
  std::vector<DbField> fields;
  size_t address = 1;
  for (size_t i = 0; i < shape.fields; ++i) {
    const size_t d = 8 + 16 * i;
    fields.push_back({NameOf(f.substr(d, 11)), f[d + 11], U8(f, d + 12)});
    // A descriptor stores where its field starts in the record, counted from the flag byte: widths
    // 10 and 5 give the addresses 1 and 11 and a record length of 16.
    if (U16(f, d + 13) != address) return At("field address does not follow the widths:", i);
    address += U8(f, d + 12);
  }
  if (shape.fields < 32 && U8(f, 8 + 16 * shape.fields) != 0x0D)
    return "no 0x0D after the last descriptor";
  if (address != recordLength) return "record length is not the sum of the widths";
  if (recordLength > 1000) return "record longer than 1000 bytes";
  for (const DbField& d : fields)
    if (d.type == 'D') return "a date field in dBase II";
  if (std::string e = CheckDbaseFields(fields, 16); !e.empty()) return e;
  if (f.size() != kHeader + shape.records * recordLength + 1)
    return "file size does not fit header, records and end mark";
  return CheckDbaseRecords(f, kHeader, recordLength, shape.records, fields);
}

std::string CheckParadox(std::string_view f, Shape shape) {
  if (f.size() < 0x78) return "shorter than the fixed header";
  const size_t recordSize = U16(f, 0), headerSize = U16(f, 2);
  if (U8(f, 4) != 2) return "not a non-indexed table";
  const size_t blockSize = size_t{U8(f, 5)} * 1024;
  if (blockSize != 2048 && blockSize != 4096) return "block size is not 2 or 4 KB";
  if (U32(f, 6) != shape.records) return "record count " + std::to_string(U32(f, 6));
  const size_t fileBlocks = U16(f, 0x0C);
  if (U16(f, 0x21) != shape.fields) return "field count " + std::to_string(U16(f, 0x21));
  if (shape.fields == 0 || shape.fields > 255) return "field count outside 1..255";
  if (headerSize == 0 || headerSize % 0x800 != 0 || headerSize > f.size())
    return "header size is not a multiple of 2 KB within the file";
  if (f.size() != headerSize + fileBlocks * blockSize)
    return "file size does not fit header and blocks";
  if (0x78 + 2 * shape.fields > headerSize) return "field table past the header";
  size_t sum = 0;
  // Two bytes per field, type then size. The accepted types have sizes above 0, so recordSize is
  // at least 1 once it equals the sum, and the divisions by it further down are defined.
  for (size_t i = 0; i < shape.fields; ++i) {
    const uint8_t type = U8(f, 0x78 + 2 * i), size = U8(f, 0x79 + 2 * i);
    if (type == 1 && size == 0) return At("alpha field of size 0:", i);
    if (type == 2 && size != 4) return At("date field not 4 bytes:", i);
    if (type == 6 && size != 8) return At("number field not 8 bytes:", i);
    if (type != 1 && type != 2 && type != 6) return At("unexpected type of field", i);
    sum += size;
  }
  if (sum != recordSize) return "record size is not the sum of the field sizes";
  if (recordSize > 4000) return "record larger than 4000 bytes";
  // The data blocks, from the first in the chain.
  size_t counted = 0, blocks = 0;
  uint16_t prev = 0;
  // Blocks are numbered from 1 and 0 ends the chain; a table without blocks skips the loop.
  // Counting the blocks also stops a chain that runs in a circle.
  for (uint16_t b = fileBlocks > 0 ? U16(f, 0x0E) : 0; b != 0;) {
    if (b > fileBlocks || ++blocks > fileBlocks) return At("block chain broken at", b);
    const size_t at = headerSize + (size_t{b} - 1) * blockSize;
    if (U16(f, at + 2) != prev) return At("wrong previous block in block", b);
    // The offset of the block's last record from its first: three records of 100 bytes give 200,
    // and 200 / 100 + 1 = 3. A negative value stands for a block without records and is refused.
    // The 6 bytes taken off the block size are the block's own header.
    const int16_t add = static_cast<int16_t>(U16(f, at + 4));
    if (add < 0 || static_cast<size_t>(add) % recordSize != 0 ||
        static_cast<size_t>(add) + recordSize > blockSize - 6)
      return At("record area does not fit block", b);
    counted += static_cast<size_t>(add) / recordSize + 1;
    prev = b;
    b = U16(f, at);
  }
  if (blocks != fileBlocks) return "blocks outside the chain";
  if (counted != shape.records) return "the blocks hold " + std::to_string(counted) + " records";
  return {};
}

// Each step needs the one before: the DIFAT lists the FAT sectors, the FAT gives the chains, the
// directory chain leads to the Workbook entry, and the stream found there goes to CheckBiff.
std::string CheckXls(std::string_view f, Shape shape) {
  static const char kMagic[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
  if (f.size() < 512 || f.size() % 512 != 0) return "not a whole number of 512-byte sectors";
  if (f.substr(0, 8) != std::string_view(kMagic, 8)) return "no compound file signature";
  if (U16(f, 0x1A) != 3 || U16(f, 0x1C) != 0xFFFE || U16(f, 0x1E) != 9 || U16(f, 0x20) != 6)
    return "not a version 3 header with 512-byte sectors";
  if (U32(f, 0x38) != 4096) return "mini stream cutoff is not 4096";
  Cfb cfb{f, {}, f.size() / 512 - 1};
  const uint32_t fatSectors = U32(f, 0x2C);
  std::vector<uint32_t> fatList;
  for (size_t i = 0; i < 109 && fatList.size() < fatSectors; ++i) fatList.push_back(U32(f, 0x4C + 4 * i));
  for (size_t i = fatList.size(); i < 109; ++i)
    if (U32(f, 0x4C + 4 * i) != kFreeSect) return "unused DIFAT entry in the header not free";
  uint32_t difat = U32(f, 0x44);
  std::vector<uint32_t> difatSectors;
  for (uint32_t n = 0; n < U32(f, 0x48); ++n) {
    if (difat >= cfb.sectors) return "DIFAT chain leaves the file";
    difatSectors.push_back(difat);
    std::string_view s = cfb.sector(difat);
    // A DIFAT sector holds 127 entries; its last four bytes, at 508, name the next DIFAT sector.
    for (size_t i = 0; i < 127 && fatList.size() < fatSectors; ++i) fatList.push_back(U32(s, 4 * i));
    difat = U32(s, 508);
  }
  if (fatList.size() != fatSectors) return "the DIFAT lists fewer FAT sectors than the header";
  for (uint32_t s : fatList) {
    if (s >= cfb.sectors) return "FAT sector outside the file";
    std::string_view sec = cfb.sector(s);
    for (size_t i = 0; i < 128; ++i) cfb.fat.push_back(U32(sec, 4 * i));
  }
  // This must hold before the first chain is followed, since chain indexes the FAT with sector
  // numbers up to sectors - 1. The FAT may be larger, as it grows in steps of 128 entries.
  if (cfb.fat.size() < cfb.sectors) return "the FAT does not cover the file";
  for (uint32_t s : fatList)
    if (cfb.fat[s] != kFatSect) return "a FAT sector not marked as such";
  for (uint32_t s : difatSectors)
    if (cfb.fat[s] != kDifSect) return "a DIFAT sector not marked as such";
  // Directory.
  std::vector<uint32_t> dirList;
  if (std::string e = cfb.chain(U32(f, 0x30), dirList); !e.empty()) return "directory: " + e;
  std::string dir;
  for (uint32_t s : dirList) dir.append(cfb.sector(s));
  if (dir.size() < 128 || U8(dir, 66) != 5) return "entry 0 is not the root";
  const uint32_t rootStart = U32(dir, 116);
  const size_t rootSize = U32(dir, 120);
  std::string_view wbEntry;
  for (size_t e = 0; e + 128 <= dir.size(); e += 128) {
    const uint16_t nameLen = U16(dir, e + 64);
    // Only a stream entry (type 2) can match, with a name of 18 bytes: eight UTF-16 characters and
    // the closing NUL.
    if (U8(dir, e + 66) != 2 || nameLen != 18) continue;
    static const char kName[] = "Workbook";
    bool match = true;
    for (size_t k = 0; k < 8; ++k)
      if (U16(dir, e + 2 * k) != static_cast<uint8_t>(kName[k])) match = false;
    // This is a view into dir, which must stay unchanged as long as wbEntry is read.
    if (match) wbEntry = std::string_view(dir).substr(e, 128);
  }
  if (wbEntry.empty()) return "no Workbook stream";
  const uint32_t wbStart = U32(wbEntry, 116);
  const size_t wbSize = U32(wbEntry, 120);
  std::string wb;
  // Streams below the cutoff lie in 64-byte sectors of the mini stream, linked by a FAT of their
  // own. The mini stream itself is an ordinary chained stream, described by the root entry.
  if (wbSize < 4096) {
    std::string mini;
    if (std::string e = cfb.stream(rootStart, rootSize, mini); !e.empty()) return "mini stream: " + e;
    std::vector<uint32_t> miniFatList;
    if (std::string e = cfb.chain(U32(f, 0x3C), miniFatList); !e.empty()) return "mini FAT: " + e;
    if (miniFatList.size() != U32(f, 0x40)) return "mini FAT sector count";
    std::vector<uint32_t> miniFat;
    for (uint32_t s : miniFatList) {
      std::string_view sec = cfb.sector(s);
      for (size_t i = 0; i < 128; ++i) miniFat.push_back(U32(sec, 4 * i));
    }
    const size_t miniSectors = mini.size() / 64;
    std::vector<bool> seen(miniSectors, false);
    size_t n = 0;
    // miniFat[s] is read only after the body has tested s against both the mini stream and the
    // mini FAT.
    for (uint32_t s = wbStart; s != kEndOfChain; s = miniFat[s]) {
      if (s >= miniSectors || s >= miniFat.size()) return "mini chain leaves the mini stream";
      if (seen[s]) return "mini chain loops";
      seen[s] = true;
      wb.append(mini, size_t{s} * 64, 64);
      ++n;
    }
    if (n != (wbSize + 63) / 64) return "mini chain length does not match the stream size";
    wb.resize(wbSize);
  } else if (std::string e = cfb.stream(wbStart, wbSize, wb); !e.empty()) {
    return "Workbook: " + e;
  }
  return CheckBiff(wb, shape);
}

// Walks records of opcode, length and body up to the EOF record. The Lotus and Quattro files
// differ here in the BOF version, the width of the column number and the layout of labels.
std::string CheckLotus(std::string_view f, uint16_t bofVersion, bool quattro, Shape shape) {
  size_t at = 0;
  bool first = true, range = false;
  while (true) {
    if (at + 4 > f.size()) return "no EOF record";
    const uint16_t op = U16(f, at), len = U16(f, at + 2);
    if (at + 4 + len > f.size()) return At("record runs past the file at", at);
    std::string_view body = f.substr(at + 4, len);
    if (first) {
      if (op != 0x0000 || len != 2 || U16(body, 0) != bofVersion) return "no BOF of the version";
      first = false;
    } else if (op == 0x0000) {
      return "a second BOF";
    }
    if (op == 0x0006) range = true;
    if (op == 0x0001) {
      if (len != 0) return "EOF with a body";
      if (at + 4 != f.size()) return "bytes after EOF";
      break;
    }
    // Blank, integer, number and label cells. Five bytes come before the value: a format byte,
    // then four for column and row. An integer adds 2 and a number 8, which gives the lengths 7
    // and 13 below.
    if (op >= 0x000C && op <= 0x000F) {
      if (len < 5) return At("short cell record at", at);
      const size_t col = quattro ? U8(body, 1) : U16(body, 1);
      const size_t row = U16(body, 3);
      if (col >= shape.fields) return At("cell beyond the last column at", at);
      // Row 0 belongs to the titles, so the row may equal the number of records.
      if (row > shape.records) return At("cell beyond the last row at", at);
      if (op == 0x000D && len != 7) return "INTEGER is not 7 bytes";
      if (op == 0x000E && len != 13) return "NUMBER is not 13 bytes";
      if (op == 0x000F) {
        if (quattro) {
          // prefix, length, text (the length counts the text; a NUL may end it)
          if (len < 7) return "short Quattro label";
          // A label of 3 characters has a body of 5 + 1 + 1 + 3 = 10 bytes.
          const size_t n = U8(body, 6);
          if (7 + n != len) return "Quattro label length does not match its record";
          if (n > 254) return "Quattro label past 254 characters";
        } else {
          std::string_view text = body.substr(5);
          if (text.empty() || text.back() != '\0') return "label without its NUL";
          if (text.find('\0') != text.size() - 1) return "NUL inside a label";
          if (text.size() - 1 > 240) return "label past 240 characters";
        }
      }
    }
    at += 4 + size_t{len};
  }
  if (!range) return "no RANGE record";
  return {};
}

// The cases are the engine's format numbers from export/format_code.h, and delimiter matters for
// 18 alone. A number without a case is reported as a fault, so a new format needs one here.
std::string CheckByFormat(int32_t formatCode, std::string_view file, char delimiter, Shape shape) {
  switch (formatCode) {
    case 18: return CheckDelimited(file, delimiter, shape);
    case 5: return CheckDbase2(file, shape);
    case 6: return CheckDbase3(file, shape);
    case 10: return CheckParadox(file, shape);
    case 7: return CheckXls(file, shape);
    case 0: return CheckLotus(file, 0x0404, false, shape);
    case 15: return CheckLotus(file, 0x0405, false, shape);
    case 11: return CheckLotus(file, 0x5120, true, shape);
  }
  return "unknown FormatCode";
}

}  // namespace gs_checks
