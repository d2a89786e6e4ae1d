// engine/core/: what every writer shares (environments, the record pipeline, spools, the output
// file and its temporary names, texts and their notes, errors) and this interface. Uses
// platform/ and datetime/, nothing of api/ or of a family of formats.
//
// The interface between the engine's core (environments, dictionary, files) and the one
// writer per output format. A writer sees the dictionary once, then one record at a time, and
// completes its file when the engine closes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include <vector>

#include "engine/core/field_layout.h"
#include "engine/core/status.h"

namespace tblw {

class TextNotes;  // text_notes.h

// The variable types of TBW_AddUserVar.
enum class VarType : int32_t { Numeric = 1, Text = 2, Date = 4 };

struct Variable {
  std::string name;  // as declared, at most 255 bytes, possibly empty
  VarType type = VarType::Text;
  int32_t width = 0;     // as declared; writers fit widths to the data themselves
  int32_t decimals = 0;  // as declared
};

enum class ValueKind { Missing, Number, Text };

// One value of the current record. A Date variable's number counts days from
// 30 December 1899, with the time of day as its fraction (see date_hub.h).
// A Text value may reach a Numeric or Date variable (a text cell in a numeric column):
// every writer must accept it and document what it does with it.
struct Value {
  ValueKind kind = ValueKind::Missing;
  double number = 0.0;
  std::string_view text;  // host text (UTF-8 on POSIX, the ANSI code page on Win32)
  // A Text that is a worksheet's error cell (#DIV/0!, #N/A ...; TBW_SetVarError): a format
  // with error cells keeps it as one where it has that error, every other writes the text.
  bool error = false;
};

// The settings of the delimited-text calls (TBW_TxtDelimiter and the two others).
struct TextSettings {
  char delimiter = ',';
  char quote = 0;  // 0: no quote character was set
  bool writeSchema = false;
};

// A calendar day for header dates ("last update"), supplied through one seam.
struct CivilDay {
  int32_t year = 1970;
  int32_t month = 1;
  int32_t day = 1;
};

// Sequential, buffered output. Errors are sticky: once a write fails, later writes fail too
// and return the same status.
class Sink {
 public:
  virtual ~Sink() = default;
  virtual Status write(const void* data, size_t size) = 0;
  Status write(std::string_view s) { return write(s.data(), s.size()); }
};

// A spool for writers that lay out their file only at the end: written first, then read back
// from the start as often as needed. The engine keeps it in memory up to a bound and in a
// temporary file beyond it (spool.h); gone when destroyed.
class Scratch : public Sink {
 public:
  virtual Status rewind() = 0;  // flush what was written; the next read starts at byte 0
  // Reads up to size bytes; *got is 0 at the end.
  virtual Status read(void* data, size_t size, size_t* got) = 0;
  virtual uint64_t size() const = 0;  // bytes written so far
};

// What a lane keeps of the records it lays out for a writer (Writer::laysOutInLanes): their
// bytes, and in a writer's own block whatever else the writer learns from them.
struct LaneBlock {
  virtual ~LaneBlock() = default;
  virtual void clear() { bytes.clear(); }
  std::string bytes;
};

// What the engine gives a writer.
class WriterHost {
 public:
  virtual ~WriterHost() = default;
  virtual Sink& output() = 0;  // the output file (a temporary file beside the target)
  virtual Status openScratch(std::unique_ptr<Scratch>& scratch) = 0;
  virtual const TextSettings& textSettings() const = 0;
  virtual CivilDay today() const = 0;
  // Where a writer reports each text it cuts and each character its code page lacks; begun
  // for the dictionary before Writer::begin, read once the file is complete.
  virtual TextNotes& textNotes() = 0;
};

class Writer {
 public:
  virtual ~Writer() = default;
  // After TBW_OpenOutFile, with the whole dictionary in index order. A dictionary that the
  // format cannot hold (too many fields, ...) fails here.
  virtual Status begin(std::span<const Variable> variables) = 0;
  // TBW_WriteRecord: one value per variable, in index order; recordIndex counts from 0.
  virtual Status record(std::span<const Value> values, uint64_t recordIndex) = 0;
  // TBW_CloseFiles after the last record: complete the output. The engine then flushes,
  // closes and moves the temporary file onto the target.
  virtual Status finish() = 0;
  // The records the format holds whatever their values: a record past them fails in the
  // call that writes it, never later (record_pipeline.h).
  virtual uint64_t recordLimit() const { return UINT64_MAX; }
  // Whether laying out a record costs enough that a large table's records are better handed
  // to this writer on a thread of their own (record_pipeline.h) than one call at a time.
  virtual bool worthAPipeline() const { return false; }
  // Whether the records may be filled in lanes (record_lanes.h): they still reach record()
  // one at a time and in order, so this only says that filling them on several threads pays.
  virtual bool takesLanes() const { return false; }
  // Whether layOutRecord gives a record's bytes as record() would, with no state of the
  // writer changed: lanes then lay records out on their own threads, each into a LaneBlock of
  // its own, and takeLaneBlock hands each block to the writer in row order.
  virtual bool laysOutInLanes() const { return false; }
  // A block for one lane to lay records out into; reused block after block (LaneBlock::clear).
  virtual std::unique_ptr<LaneBlock> makeLaneBlock() const { return std::make_unique<LaneBlock>(); }
  // Lays out the record into block; called from several threads at once, each with its own
  // block. A failure is the one record() would give for the record, the writer's state (the
  // earlier blocks) apart.
  virtual Status layOutRecord(std::span<const Value> /*values*/, uint64_t /*recordIndex*/,
                              LaneBlock& /*block*/) const {
    return Status::Fail(ErrorCode::Internal, "this writer lays out no records in lanes");
  }
  // On one thread, block after block in row order: the block's `records` records, the first of
  // them firstRecord, as record() would have taken them one by one. *taken says how many of
  // them the table holds: all, or those before the record that fails (the failure returned),
  // judged with the state the earlier blocks left. By default the bytes go to out.
  virtual Status takeLaneBlock(LaneBlock& block, uint64_t /*firstRecord*/, size_t records,
                               Sink& out, size_t* taken) {
    *taken = 0;
    Status s = out.write(block.bytes);
    if (s.ok()) *taken = records;
    return s;
  }
  // The part of record()'s checks that the values alone decide, made in the caller's thread
  // before a record goes to a pipeline: a record that fails them then fails in the call that
  // writes it, as it does without a pipeline.
  virtual Status screen(std::span<const Value> /*values*/, uint64_t /*recordIndex*/) const {
    return Status::Ok();
  }
  // After finish(): one field per variable as the file holds it, for a format that fits its
  // fields to the data; empty for the others.
  virtual std::vector<FieldLayout> layout() const { return {}; }
};

using WriterFactory = std::unique_ptr<Writer> (*)(WriterHost& host);

// Each writer registers itself from its own source file:
//   namespace { const bool registered = tblw::RegisterWriter(6, &MakeDbase3Writer); }
bool RegisterWriter(int32_t formatCode, WriterFactory factory);
// Null when no writer is registered for the code.
WriterFactory FindWriter(int32_t formatCode);

}  // namespace tblw
