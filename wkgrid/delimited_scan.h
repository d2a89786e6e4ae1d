// The first pass of loading a delimited text: its size and every syntax error in it, found
// without taking the fields apart, and where it can be cut into pieces of whole records that
// are then filled independently (at the same time, on several threads).
#ifndef GRIDSEND_WKGRID_DELIMITED_SCAN_H
#define GRIDSEND_WKGRID_DELIMITED_SCAN_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "wkgrid/delimited_reader.h"
#include "wkgrid/load_input.h"

namespace wk {

// Where a piece of the text starts: always at the first byte of a record.
struct PieceStart {
  uint64_t offset = 0;        // of that byte in the input
  int64_t record = 0;         // the record's index, from 0 (a header row included)
  uint64_t line = 1;          // the line it starts on, for messages
  uint64_t textStart = 0;     // textBound of the records before it
};

// How often something was met, and the line of the first time.
struct ShapeCount {
  uint64_t count = 0;
  uint64_t firstLine = 0;
  void Add(uint64_t line) {
    if (count++ == 0) firstLine = line;
  }
  // The counts of a later stretch of the input, its lines already counted from the start.
  void Add(const ShapeCount& later) {
    if (later.count == 0) return;
    if (count == 0) firstLine = later.firstLine;
    count += later.count;
  }
};

struct ScanShape {
  int64_t records = 0;
  int64_t columns = 0;  // of the widest record
  // At least the arena bytes that storing every field takes (StoredFileText cut to
  // MaxTextBytes, with its length and NUL, and before it a number's 8 bytes, as any field may be
  // a number that keeps its text): a field of n bytes, h of them 0x80 or above, stores at most
  // StoredNumberTextCost(min(n + 2h, MaxTextBytes)) bytes, as each ill-formed byte becomes the
  // 3-byte U+FFFD at worst and no conversion into host text makes a text longer than its UTF-8.
  uint64_t textBound = 0;
  // The fields that hold anything: each has its number's 8 bytes in textBound.
  uint64_t filledFields = 0;
  std::vector<PieceStart> pieces;  // the first at offset 0, then about every pieceBytes
  // The records with fewer or more fields than the first one (a blank line aside, which is an
  // empty row), with the line the first of each starts on; the input's last record when it
  // has no line end and fewer fields than the first is counted apart, as likely cut short.
  ShapeCount fewerFields;
  ShapeCount moreFields;
  uint64_t cutShortLine = 0;  // 0: the input ends with a whole record
  // Fields that go on after their closing quote ("x"y), kept as written.
  ShapeCount strayQuotes;
};

// Reads source to its end. False with the message the field-by-field reader (DelimitedReader)
// would give for the same input: the same syntax errors at the same lines, and the worksheet's
// own limits (more than MaxColumns fields in a record, more than INT32_MAX records). With
// checkUtf8, also at the first bytes that are not well-formed UTF-8 (NotValidText: the line
// and the offset of the sequence's first byte), which the reader would let pass.
bool ScanDelimited(ByteSource& source, char delimiter, uint64_t pieceBytes, ScanShape& shape,
                   std::string& error, bool checkUtf8 = false);

// The same result, the input read in up to `parts` parts at once: each part after the first
// starts just past a line feed and is scanned ahead as if a record started there, and is taken
// over when the scan before it indeed ends between two records there (else scanned again).
bool ScanDelimitedInParts(const LoadInput& input, char delimiter, uint64_t pieceBytes,
                          unsigned parts, ScanShape& shape, std::string& error,
                          bool checkUtf8 = false);

}  // namespace wk

#endif
