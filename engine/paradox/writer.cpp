// The Paradox table writer.
//
// The file is a header (fixed part 0x00..0x57, the Paradox 4 part 0x58..0x77, then the field
// list, table name, field names, field numbers and sort order name, padded to a multiple of
// 2 KB) followed by data blocks of 2 or 4 KB: u16 next block, u16 previous block, i16
// (records in the block - 1) x record size, then the records, zero-filled to the block's end.
// Blocks are numbered from 1 and chained in file order; every block but the last is full.
//
// Alpha fields are made as wide as their longest value, which is known only after the last
// record: records are spooled to a scratch file in a compact form (numbers and dates already
// encoded, texts with a length byte) and the table is laid out in finish(), in one pass, its
// pieces on worker threads (core/spool_pieces.h). Records handed over in lanes are spooled
// on the lanes' threads and taken in row order (core/spool_block.h), each judged with the
// widths of the records before it.
//
// Field types: Numeric variables are N (8 bytes), Text variables A (1..255 bytes), Date
// variables D (4 bytes). Values:
//  - a missing value is blank (zero bytes), never 0;
//  - NaN and infinities are blank, in N and D fields;
//  - a text reaching an N or D field counts when it reads in full as a number, else blank;
//  - a number reaching an A field is written as its shortest round-trip text;
//  - a date's time of day is dropped (the user was asked about it); a date before 1 January
//    100 fails with DateOutOfRange;
//  - texts are written in code page 850, '?' for what it cannot hold, cut after 255
//    characters and at a NUL; each cut and each '?' is noted (core/text_notes.h), and in strict
//    mode fails the record instead.
#include "engine/paradox/writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/le_bytes.h"
#include "engine/core/spool_block.h"
#include "engine/core/spool_pieces.h"
#include "engine/core/text_codec.h"
#include "engine/core/text_notes.h"
#include "engine/paradox/values.h"

namespace tblw {
namespace paradox {

namespace {

constexpr uint8_t kFileTypeNonIndexed = 2;
constexpr uint8_t kFileVersion4 = 0x09;       // 0x39: the usual Paradox 4.x value
constexpr uint16_t kDataFileVersion4 = 0x0109;  // 0x58 and 0x5A
constexpr uint32_t kEncryptionMoved = 0xFF00FF00;  // 0x25 of a 4.x table; 0x5C holds the code
constexpr size_t kHeaderUnit = 0x800;
constexpr size_t kTableNameSize = 79;
// The ASCII sort order: code point order, the same for every code page.
constexpr uint8_t kSortOrderAscii = 0x00;
constexpr char kSortOrderName[] = "ascii";

constexpr uint8_t kTypeAlpha = 0x01;
constexpr uint8_t kTypeDate = 0x02;
constexpr uint8_t kTypeNumber = 0x06;

constexpr size_t kBlockSizes[] = {2048, 4096};

size_t RecordsPerBlock(size_t blockSize, size_t recordSize) {
  return recordSize == 0 ? 0 : (blockSize - kBlockHeaderSize) / recordSize;
}

}  // namespace

size_t BlockSizeFor(size_t recordSize, uint64_t recordCount) {
  if (recordSize == 0 || recordSize > kMaxRecordSize || recordCount > kMaxRecordCount) return 0;
  for (size_t blockSize : kBlockSizes) {
    const size_t perBlock = RecordsPerBlock(blockSize, recordSize);
    if (perBlock == 0) continue;
    const uint64_t blocks = (recordCount + perBlock - 1) / perBlock;
    if (blocks <= kMaxBlocks) return blockSize;
  }
  return 0;
}

uint64_t MaxRecordsFor(size_t recordSize) {
  if (recordSize == 0 || recordSize > kMaxRecordSize) return 0;
  const uint64_t perBlock = RecordsPerBlock(kBlockSizes[std::size(kBlockSizes) - 1], recordSize);
  return std::min<uint64_t>(perBlock * kMaxBlocks, kMaxRecordCount);
}

}  // namespace paradox

namespace {

using namespace paradox;

std::string DateText(const CivilDate& d) {
  auto pad = [](int32_t v, int width) {
    std::string digits = std::to_string(v < 0 ? -static_cast<int64_t>(v) : v);
    if (digits.size() < static_cast<size_t>(width)) {
      digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
    }
    return (v < 0 ? "-" : "") + digits;
  };
  return pad(d.year, 4) + "-" + pad(d.month, 2) + "-" + pad(d.day, 2);
}

// What spooling records changes: the writer's own for records handed over one at a time, a
// lane's (in its block) for records spooled in lanes.
struct Spooling {
  std::vector<size_t> widths;    // per field: A the longest value so far, N and D their size
  std::vector<uint8_t> spooled;  // the current record, as wide as a record can be spooled
  std::u32string decoded;
  std::string encoded;
  TextNotes* notes = nullptr;
  SpoolBlock* block = nullptr;  // a lane's: where each widening is kept
};

struct ParadoxBlock final : SpoolBlock {
  Spooling spooling;
  std::vector<size_t> freshWidths;  // the widths after begin(), each block's start
  void clear() override {
    SpoolBlock::clear();
    spooling.widths = freshWidths;
  }
};

class ParadoxWriter final : public Writer, private PieceLayout {
 public:
  explicit ParadoxWriter(WriterHost& host) : host_(host) {}

  Status begin(std::span<const Variable> variables) override;
  Status record(std::span<const Value> values, uint64_t recordIndex) override;
  Status finish() override;
  std::vector<FieldLayout> layout() const override {
    std::vector<FieldLayout> fields;
    for (const Field& f : fields_) {
      const char type = f.type == VarType::Text ? 'A' : f.type == VarType::Date ? 'D' : 'N';
      fields.push_back({type, static_cast<int32_t>(f.width), 0});
    }
    return fields;
  }
  bool worthAPipeline() const override { return true; }
  bool takesLanes() const override { return true; }
  bool laysOutInLanes() const override { return true; }
  std::unique_ptr<LaneBlock> makeLaneBlock() const override;
  Status layOutRecord(std::span<const Value> values, uint64_t recordIndex,
                      LaneBlock& block) const override;
  Status takeLaneBlock(LaneBlock& block, uint64_t firstRecord, size_t records, Sink& out,
                       size_t* taken) override;

 private:
  struct Field {
    VarType type = VarType::Text;
    std::string declared;  // the variable's name, for messages
    size_t width = 0;      // A: the longest value so far; N and D: their fixed size
  };

  size_t RecordSize() const { return fixedSize_ + alphaSize_; }
  Status Fail(Status s) {
    failure_ = s;
    return s;
  }
  std::string Where(const Field& f, uint64_t recordIndex) const {
    return "column " + f.declared + ", record " + std::to_string(recordIndex + 1);
  }
  bool NumberOf(const Value& v, double* number) const;
  // Spools the record into sp.spooled (*size bytes), its widths and notes into sp's.
  Status Spool(std::span<const Value> values, uint64_t recordIndex, Spooling& sp,
               size_t* size) const;
  Status PutText(const Value& v, size_t i, uint64_t recordIndex, Spooling& sp,
                 uint8_t*& at) const;
  // Field i is now `width` wide (an A field's longest value).
  void Widen(size_t i, size_t width);
  // The checks of a record that depend on the widths of every record so far.
  Status Admit(uint64_t recordIndex) const;
  le::Bytes Header(size_t recordSize, size_t blockSize, uint64_t blocks) const;
  // Where record r's bytes start in the data blocks: its block's start for the first record
  // of a block (the block header goes with it), the end of the last block for records_.
  uint64_t DataOffset(uint64_t r) const;
  size_t outputSize(uint64_t first, uint64_t end) const override;
  Status layOut(const uint8_t* in, size_t inSize, uint64_t first, uint64_t end,
                uint8_t* out) const override;

  WriterHost& host_;
  std::vector<Field> fields_;
  std::vector<std::string> names_;  // in the code page
  std::unique_ptr<Scratch> spool_;
  SpoolMarks marks_;
  uint64_t records_ = 0;
  // The table's layout, set by finish().
  size_t recordSize_ = 0, blockSize_ = 0, perBlock_ = 0;
  uint64_t blocks_ = 0;
  size_t fixedSize_ = 0;  // N and D fields
  size_t alphaSize_ = 0;  // A fields, each at least 1 byte
  Status failure_;
  std::vector<Variable> variables_;  // for the notes of a lane
  Spooling own_;  // records handed over one at a time; own_.widths mirror fields_'
};

Status ParadoxWriter::begin(std::span<const Variable> variables) {
  if (variables.empty()) {
    return Fail(Status::Fail(ErrorCode::BadVariable, "a Paradox table needs at least one field"));
  }
  if (variables.size() > kMaxFields) {
    return Fail(Status::Fail(ErrorCode::TooManyFields,
                             std::to_string(variables.size()) + " columns; a Paradox table holds at most " +
                                 std::to_string(kMaxFields) + " fields"));
  }
  std::vector<std::string> declared;
  for (const Variable& v : variables) {
    Field f;
    f.type = v.type;
    f.declared = v.name;
    switch (v.type) {
      case VarType::Numeric: f.width = kNumberSize; fixedSize_ += kNumberSize; break;
      case VarType::Date: f.width = kDateSize; fixedSize_ += kDateSize; break;
      case VarType::Text: f.width = 0; alphaSize_ += 1; break;
      default:
        return Fail(Status::Fail(ErrorCode::BadVariable, "column " + v.name + ": unknown type"));
    }
    fields_.push_back(std::move(f));
    declared.push_back(v.name);
  }
  NameChanges named;
  names_ = FieldNames(declared, &named);
  std::string changes = TitleChanges(named.cut, kMaxFieldNameLength, named.replaced);
  if (named.renamed > 0) {
    if (!changes.empty()) changes += ", ";
    changes += std::to_string(named.renamed) + (named.renamed == 1 ? " title" : " titles") +
               " renamed to a Paradox field name";
  }
  if (!changes.empty()) {
    if (Status s = host_.textNotes().fileChange(changes); !s.ok()) return Fail(s);
  }
  if (RecordSize() > kMaxRecordSize) {
    return Fail(Status::Fail(ErrorCode::RecordTooLong,
                             std::to_string(RecordSize()) + " bytes per record; a Paradox table holds at most " +
                                 std::to_string(kMaxRecordSize)));
  }
  size_t spooled = 0;
  for (const Field& f : fields_) spooled += f.type == VarType::Text ? 1 + kMaxAlphaSize : f.width;
  own_.spooled.resize(spooled);
  variables_.assign(variables.begin(), variables.end());
  own_.notes = &host_.textNotes();
  for (const Field& f : fields_) own_.widths.push_back(f.width);
  Status s = host_.openScratch(spool_);
  if (!s.ok()) return Fail(s);
  return Status::Ok();
}

bool ParadoxWriter::NumberOf(const Value& v, double* number) const {
  switch (v.kind) {
    case ValueKind::Number: *number = v.number; return true;
    case ValueKind::Text: return ReadNumberText(v.text, number);
    default: return false;
  }
}

// Spools a length byte and the text at `at`, and moves `at` past them. A cut or a replaced
// character is noted, or in strict mode fails the record.
Status ParadoxWriter::PutText(const Value& v, size_t i, uint64_t recordIndex, Spooling& sp,
                              uint8_t*& at) const {
  std::string_view text;
  char digits[32];
  if (v.kind == ValueKind::Text) {
    text = v.text.substr(0, v.text.find('\0'));
  } else if (v.kind == ValueKind::Number && std::isfinite(v.number)) {
    const auto r = std::to_chars(digits, digits + sizeof digits, v.number);
    text = std::string_view(digits, static_cast<size_t>(r.ptr - digits));
  }
  TextNotes& notes = *sp.notes;
  // Plain ASCII is the same bytes in the code page, one per character.
  if (EncodesAsItStands(text)) {
    if (text.size() > kMaxAlphaSize) {
      if (Status s = notes.cut(i, recordIndex, text.size(), kMaxAlphaSize); !s.ok()) return s;
      text = text.substr(0, kMaxAlphaSize);
    }
  } else {
    DecodeHostText(text, sp.decoded);
    if (sp.decoded.size() > kMaxAlphaSize) {  // one byte each: cut as characters
      if (Status s = notes.cut(i, recordIndex, sp.decoded.size(), kMaxAlphaSize); !s.ok())
        return s;
      sp.decoded.resize(kMaxAlphaSize);
    }
    char32_t first = 0;
    const size_t replaced = EncodeCodePage(sp.decoded, kCodePage, sp.encoded, &first);
    if (Status s = notes.replaced(i, recordIndex, replaced, first, kCodePage); !s.ok()) return s;
    text = sp.encoded;
  }
  const size_t n = std::min(text.size(), kMaxAlphaSize);
  *at++ = static_cast<uint8_t>(n);
  if (n != 0) std::memcpy(at, text.data(), n);
  if (n > sp.widths[i]) {
    sp.widths[i] = n;
    if (sp.block != nullptr) sp.block->widen(i, n);
  }
  at += n;
  return Status::Ok();
}

void ParadoxWriter::Widen(size_t i, size_t width) {
  Field& f = fields_[i];
  if (width <= f.width) return;
  alphaSize_ += width - std::max<size_t>(f.width, 1);  // a field takes at least one byte
  f.width = width;
}

Status ParadoxWriter::Spool(std::span<const Value> values, uint64_t recordIndex, Spooling& sp,
                            size_t* size) const {
  uint8_t* at = sp.spooled.data();
  for (size_t i = 0; i < fields_.size(); ++i) {
    const Field& f = fields_[i];
    const Value& v = values[i];
    switch (f.type) {
      case VarType::Numeric: {
        double number = 0.0;
        if (NumberOf(v, &number)) {
          PutNumber(number, at);
        } else {
          std::memset(at, 0, kNumberSize);
        }
        at += kNumberSize;
        break;
      }
      case VarType::Date: {
        uint8_t* bytes = at;
        std::memset(bytes, 0, kDateSize);
        at += kDateSize;
        double number = 0.0;
        if (NumberOf(v, &number)) {
          int32_t day = 0;
          CivilDate civil;
          switch (ParadoxDay(number, &day, &civil)) {
            case DayOutcome::Day: PutDay(day, bytes); break;
            case DayOutcome::Blank: break;
            case DayOutcome::OutOfRange: {
              const std::string what =
                  civil.year != 0 ? DateText(civil) : std::to_string(number);
              return Status::Fail(ErrorCode::DateOutOfRange,
                                  Where(f, recordIndex) + ": " + what +
                                      " (Paradox dates run from 0100-01-01 to 9999-12-31)");
            }
          }
        }
        break;
      }
      case VarType::Text: {
        if (Status s = PutText(v, i, recordIndex, sp, at); !s.ok()) return s;
        break;
      }
    }
  }
  *size = static_cast<size_t>(at - sp.spooled.data());
  return Status::Ok();
}

Status ParadoxWriter::Admit(uint64_t recordIndex) const {
  if (RecordSize() > kMaxRecordSize) {
    return Status::Fail(ErrorCode::RecordTooLong,
                        "record " + std::to_string(recordIndex + 1) + " needs " +
                            std::to_string(RecordSize()) +
                            " bytes per record; a Paradox table holds at most " +
                            std::to_string(kMaxRecordSize));
  }
  // Wider fields only lower the limit, so a count past it now stays past it.
  if (records_ + 1 > MaxRecordsFor(RecordSize())) {
    return Status::Fail(ErrorCode::TooManyRecords,
                        "record " + std::to_string(recordIndex + 1) + ": a Paradox table of " +
                            std::to_string(RecordSize()) + "-byte records holds at most " +
                            std::to_string(MaxRecordsFor(RecordSize())) + " records");
  }
  return Status::Ok();
}

Status ParadoxWriter::record(std::span<const Value> values, uint64_t recordIndex) {
  if (!failure_.ok()) return failure_;
  if (!spool_ || values.size() != fields_.size()) {
    return Fail(Status::Fail(ErrorCode::Internal, "Paradox record does not match the fields"));
  }
  size_t size = 0;
  if (Status s = Spool(values, recordIndex, own_, &size); !s.ok()) return Fail(s);
  for (size_t i = 0; i < fields_.size(); ++i) Widen(i, own_.widths[i]);
  if (Status s = Admit(recordIndex); !s.ok()) return Fail(s);
  Status s = spool_->write(own_.spooled.data(), size);
  if (!s.ok()) return Fail(s);
  ++records_;
  marks_.recordSpooled(records_, spool_->size());
  return Status::Ok();
}

std::unique_ptr<LaneBlock> ParadoxWriter::makeLaneBlock() const {
  auto block = std::make_unique<ParadoxBlock>();
  block->notes.begin(variables_, host_.textNotes().strict());
  for (const Field& f : fields_) block->freshWidths.push_back(f.width);
  block->spooling.spooled.resize(own_.spooled.size());
  block->spooling.notes = &block->notes;
  block->spooling.block = block.get();
  block->clear();
  return block;
}

Status ParadoxWriter::layOutRecord(std::span<const Value> values, uint64_t recordIndex,
                                   LaneBlock& laneBlock) const {
  auto& block = static_cast<ParadoxBlock&>(laneBlock);
  if (values.size() != fields_.size())
    return Status::Fail(ErrorCode::Internal, "Paradox record does not match the fields");
  size_t size = 0;
  if (Status s = Spool(values, recordIndex, block.spooling, &size); !s.ok()) return s;
  block.addRecord(block.spooling.spooled.data(), size);
  return Status::Ok();
}

Status ParadoxWriter::takeLaneBlock(LaneBlock& laneBlock, uint64_t firstRecord, size_t records,
                                    Sink&, size_t* taken) {
  *taken = 0;
  if (!failure_.ok()) return failure_;
  if (!spool_) return Fail(Status::Fail(ErrorCode::Internal, "the table was never begun"));
  Status s = TakeSpoolBlock(
      static_cast<ParadoxBlock&>(laneBlock), firstRecord, records, *spool_, marks_, records_,
      *own_.notes, [this](size_t i, size_t width) { Widen(i, width); },
      [this](uint64_t recordIndex) { return Admit(recordIndex); }, taken);
  return s.ok() ? s : Fail(s);
}

le::Bytes ParadoxWriter::Header(size_t recordSize, size_t blockSize, uint64_t blocks) const {
  const auto n = static_cast<uint16_t>(fields_.size());
  const auto blockCount = static_cast<uint16_t>(blocks);
  le::Bytes h;
  h.reserve(kHeaderUnit);
  // Fixed part, 0x00..0x57.
  le::PutU16(h, static_cast<uint16_t>(recordSize));  // 0x00 recordSize
  le::PutU16(h, 0);                                    // 0x02 headerSize, set below
  le::PutU8(h, kFileTypeNonIndexed);                   // 0x04 fileType
  le::PutU8(h, static_cast<uint8_t>(blockSize / 1024));  // 0x05 maxTableSize: block size in KB
  le::PutU32(h, static_cast<uint32_t>(records_));      // 0x06 numRecords
  le::PutU16(h, blockCount);                           // 0x0A nextBlock: no empty blocks
  le::PutU16(h, blockCount);                           // 0x0C fileBlocks
  le::PutU16(h, blocks > 0 ? 1 : 0);                   // 0x0E firstBlock
  le::PutU16(h, blockCount);                           // 0x10 lastBlock: all blocks packed
  le::PutU16(h, 0);                                    // 0x12
  le::PutU8(h, 0);                                     // 0x14 modifiedFlags1: no rebuild
  le::PutU8(h, 0);                                     // 0x15 indexFieldNumber
  le::PutU32(h, 0);                                    // 0x16 primaryIndexWorkspace (RAM)
  le::PutU32(h, 0);                                    // 0x1A (RAM)
  le::PutZeros(h, 3);                                  // 0x1E..0x20 (index files only)
  le::PutU16(h, n);                                    // 0x21 numFields
  le::PutU16(h, 0);                                    // 0x23 primaryKeyFields: no key
  le::PutU32(h, kEncryptionMoved);                     // 0x25 encryption1 of a 4.x table
  le::PutU8(h, kSortOrderAscii);                       // 0x29 sortOrder
  le::PutU8(h, 0);                                     // 0x2A modifiedFlags2
  le::PutZeros(h, 2);                                  // 0x2B..0x2C
  le::PutU8(h, 0);                                     // 0x2D changeCount1
  le::PutU8(h, 0);                                     // 0x2E changeCount2
  le::PutU8(h, 0);                                     // 0x2F
  le::PutU32(h, 0);                                    // 0x30 tableNamePtrPtr (RAM)
  le::PutU32(h, 0);                                    // 0x34 fldInfoPtr (RAM)
  le::PutU8(h, 0);                                     // 0x38 writeProtected
  le::PutU8(h, kFileVersion4);                         // 0x39 fileVersionID
  le::PutU16(h, blockCount);                           // 0x3A maxBlocks
  le::PutU8(h, 0);                                     // 0x3C
  le::PutU8(h, 0);                                     // 0x3D auxPasswords
  le::PutU8(h, 0x1F);                                  // 0x3E..0x3F: always 1F 0F in tables
  le::PutU8(h, 0x0F);
  le::PutU32(h, 0);                                    // 0x40 cryptInfoStartPtr
  le::PutU32(h, 0);                                    // 0x44 cryptInfoEndPtr
  le::PutU8(h, 0);                                     // 0x48
  le::PutU32(h, 0);                                    // 0x49 autoInc
  le::PutU16(h, 0);                                    // 0x4D firstFreeBlock
  le::PutU8(h, 0);                                     // 0x4F indexUpdateRequired
  le::PutZeros(h, 5);                                  // 0x50..0x54
  le::PutU8(h, 0);                                     // 0x55 refIntegrity
  le::PutZeros(h, 2);                                  // 0x56..0x57
  // Paradox 4 part, 0x58..0x77.
  le::PutU16(h, kDataFileVersion4);                    // 0x58 file version
  le::PutU16(h, kDataFileVersion4);                    // 0x5A file version
  le::PutU32(h, 0);                                    // 0x5C encryption2: not encrypted
  le::PutU32(h, 0);                                    // 0x60 fileUpdateTime: none (no clock)
  le::PutU16(h, static_cast<uint16_t>(n + 1));         // 0x64 hiFieldID
  le::PutU16(h, 0);                                    // 0x66
  le::PutU16(h, 0);                                    // 0x68
  le::PutU16(h, kDosCodePage);                         // 0x6A dosGlobalCodePage
  le::PutZeros(h, 4);                                  // 0x6C..0x6F
  le::PutU16(h, 0);                                    // 0x70 changeCount4
  le::PutZeros(h, 6);                                  // 0x72..0x77
  // Variable part from 0x78.
  for (const Field& f : fields_) {
    switch (f.type) {
      case VarType::Numeric: le::PutU8(h, kTypeNumber); break;
      case VarType::Date: le::PutU8(h, kTypeDate); break;
      default: le::PutU8(h, kTypeAlpha); break;
    }
    le::PutU8(h, static_cast<uint8_t>(f.type == VarType::Text ? std::max<size_t>(f.width, 1) : f.width));
  }
  le::PutU32(h, 0);                        // tableNamePtr (RAM)
  le::PutZeros(h, 4 * fields_.size());     // fieldNamePtrArray (RAM)
  le::PutZeros(h, kTableNameSize);         // tableName: not known to the writer
  for (const std::string& name : names_) {
    le::PutBytes(h, name.data(), name.size());
    le::PutU8(h, 0);
  }
  for (size_t i = 0; i < fields_.size(); ++i) le::PutU16(h, static_cast<uint16_t>(i + 1));
  le::PutBytes(h, kSortOrderName, sizeof kSortOrderName);  // with its NUL
  const size_t headerSize = (h.size() + kHeaderUnit - 1) / kHeaderUnit * kHeaderUnit;
  h.resize(headerSize, 0);
  le::SetU16(h, 0x02, static_cast<uint16_t>(headerSize));
  return h;
}

uint64_t ParadoxWriter::DataOffset(uint64_t r) const {
  if (r == records_) return blocks_ * blockSize_;
  const uint64_t block = r / perBlock_, slot = r % perBlock_;
  return block * blockSize_ + (slot == 0 ? 0 : kBlockHeaderSize + slot * recordSize_);
}

size_t ParadoxWriter::outputSize(uint64_t first, uint64_t end) const {
  return static_cast<size_t>(DataOffset(end) - DataOffset(first));
}

// Runs on the close's worker threads: reads nothing but the fields, the layout and the piece.
Status ParadoxWriter::layOut(const uint8_t* in, size_t inSize, uint64_t first, uint64_t end,
                             uint8_t* out) const {
  const uint8_t* const stop = in + inSize;
  const uint64_t base = DataOffset(first);
  std::memset(out, 0, outputSize(first, end));  // blanks and the blocks' unused ends are NUL
  const auto ended = [] {
    return Status::Fail(ErrorCode::Internal, "the scratch file ended early");
  };
  for (uint64_t r = first; r < end; ++r) {
    uint8_t* at = out + (DataOffset(r) - base);
    if (r % perBlock_ == 0) {
      const uint64_t b = r / perBlock_ + 1;  // blocks count from 1
      const auto inBlock = static_cast<size_t>(std::min<uint64_t>(records_ - r, perBlock_));
      le::StoreU16(at, static_cast<uint16_t>(b < blocks_ ? b + 1 : 0));  // next block
      le::StoreU16(at + 2, static_cast<uint16_t>(b - 1));                 // previous block
      le::StoreU16(at + 4,
                   static_cast<uint16_t>(static_cast<int16_t>((inBlock - 1) * recordSize_)));
      at += kBlockHeaderSize;
    }
    for (const Field& f : fields_) {
      const auto left = static_cast<size_t>(stop - in);
      if (f.type == VarType::Text) {
        if (left < 1 || left - 1 < in[0]) return ended();
        std::memcpy(at, in + 1, in[0]);
        in += 1 + in[0];
        at += std::max<size_t>(f.width, 1);  // the rest stays NUL
      } else {
        if (left < f.width) return ended();
        std::memcpy(at, in, f.width);
        in += f.width;
        at += f.width;
      }
    }
  }
  if (in != stop) {
    return Status::Fail(ErrorCode::Internal, "the spooled records do not fill their piece");
  }
  return Status::Ok();
}

Status ParadoxWriter::finish() {
  if (!failure_.ok()) return failure_;
  if (!spool_) return Fail(Status::Fail(ErrorCode::Internal, "Paradox table was not begun"));
  const size_t recordSize = RecordSize();
  const size_t blockSize = BlockSizeFor(recordSize, records_);
  if (blockSize == 0) {
    return Fail(Status::Fail(ErrorCode::TooManyRecords,
                             std::to_string(records_) + " records of " + std::to_string(recordSize) +
                                 " bytes do not fit a Paradox table"));
  }
  recordSize_ = recordSize;
  blockSize_ = blockSize;
  perBlock_ = (blockSize - kBlockHeaderSize) / recordSize;
  blocks_ = (records_ + perBlock_ - 1) / perBlock_;
  const le::Bytes header = Header(recordSize, blockSize, blocks_);
  Status s = host_.output().write(header.data(), header.size());
  if (s.ok()) s = LayOutSpool(*spool_, marks_, records_, *this, host_.output());
  if (!s.ok()) return Fail(s);
  return Status::Ok();
}

}  // namespace

std::unique_ptr<Writer> MakeParadoxWriter(WriterHost& host) {
  return std::make_unique<ParadoxWriter>(host);
}

namespace {
const bool registered = RegisterWriter(paradox::kFormatCode, &MakeParadoxWriter);
}  // namespace

}  // namespace tblw
