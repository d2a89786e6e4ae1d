// A block of records that a lane spools for a writer that fits its fields to the data at the
// close (dBase, Paradox). Some of a record's checks depend on the widths every earlier record
// has given the fields (a record too long, a table of such records too large), which a lane
// cannot know: it keeps where each record's spooled bytes end and, in record order, each
// widening its records would have made, and the writer takes the block in row order, record
// by record, with the widths a serial run would have had at each one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/spool_pieces.h"
#include "engine/core/text_notes.h"
#include "engine/core/writer.h"

namespace tblw {

struct SpoolBlock : LaneBlock {
  struct Widening {
    uint32_t record;  // counted within the block
    uint32_t field;
    uint32_t width;
  };
  // Appends one record's spooled bytes.
  void addRecord(const uint8_t* data, size_t size);
  // Field `field` of the record being spooled needs `width`.
  void widen(size_t field, size_t width);
  void clear() override;

  std::vector<uint32_t> ends;  // per record: where its bytes end in `bytes`
  std::vector<Widening> widenings;
  TextNotes notes;  // the block's cuts and replaced characters, begun like the export's
};

// Takes the block's records in order: for each, widen(field, width) for each of its
// widenings, then admit(recordIndex) judges it with the widths so far; the records admitted
// go to spool with their marks, *spooled counting them. *taken is their number; the first
// refusal (or a failed write) is returned. The block's notes join `notes` only when every
// record is taken: a refusal ends the export.
Status TakeSpoolBlock(SpoolBlock& block, uint64_t firstRecord, size_t records, Scratch& spool,
                      SpoolMarks& marks, uint64_t& spooled, TextNotes& notes,
                      const std::function<void(size_t, size_t)>& widen,
                      const std::function<Status(uint64_t)>& admit, size_t* taken);

}  // namespace tblw
