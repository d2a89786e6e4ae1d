// A part of a package parsed in chunks on several threads: one thread inflates the part and
// cuts it after the last complete row end tag of each chunk, the others parse the chunks, each
// with an expat parser of its own inside the elements that were open at the first cut (their
// namespace declarations repeated), and the calling thread takes the chunks' handlers in order.
// The cut is taken on trust: an end tag inside a comment, CDATA or processing instruction makes
// the chunks around it fail to parse, and any failure makes the whole parse fail, so that its
// caller reads the part again on one thread and gets the serial result and message exactly.
#ifndef GRIDSEND_WKGRID_SPREADSHEET_CHUNKED_PART_H
#define GRIDSEND_WKGRID_SPREADSHEET_CHUNKED_PART_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "wkgrid/load_tuning.h"
#include "wkgrid/spreadsheet/xml_stream.h"
#include "wkgrid/spreadsheet/zip_package.h"

namespace wk {

// A handler of one chunk. Every chunk after the first starts in the state a handler is made in;
// AtCut says whether the state at the end of a chunk is that state, which makes the chunks'
// results those of one parse.
class ChunkHandler : public XmlHandler {
 public:
  virtual bool AtCut() const = 0;
};

struct ChunkedParse {
  std::string_view rowEnd;     // the end tag a chunk is cut after ("</row>")
  std::string_view container;  // the element open around rows at the first cut; empty: any
  // The handler of chunk index; for index > 0, first is the first chunk's, parsed.
  std::function<std::unique_ptr<ChunkHandler>(std::size_t index, const ChunkHandler* first)> make;
  // Takes each chunk's handler in order, on the calling thread; false stops the parse.
  std::function<bool(ChunkHandler& chunk)> take;
};

// The threads a load may parse on (the load's tuning, else the processors, at most
// twice MaxLoadThreads); below 2, parts are parsed serially.
unsigned ChunkThreads();

// False when the part could not be parsed in chunks, whatever the reason: the caller then
// parses it on one thread (the zip package counts no entry whose read was stopped).
bool ParseInChunks(ZipPackage& zip, const std::string& part, const ChunkedParse& how);

}  // namespace wk

#endif
