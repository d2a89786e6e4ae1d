// The records of a BIFF stream (an xls workbook's, or a whole early worksheet file): each an
// id, a length and its data, with the CONTINUE records that carry data past one record's
// limit read as further pieces of the same data. Every length is checked against the stream.
#ifndef GRIDSEND_WKGRID_SPREADSHEET_BIFF_RECORDS_H
#define GRIDSEND_WKGRID_SPREADSHEET_BIFF_RECORDS_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wk {

inline constexpr uint16_t ContinueRecord = 0x003C;

struct BiffRecord {
  uint16_t id = 0;
  std::size_t offset = 0;  // of its header in the stream
  std::string_view data;
  const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(data.data()); }
};

class BiffStream {
 public:
  BiffStream(std::string_view stream, std::size_t at) : stream_(stream), at_(at) {}
  // The next record; false at the end of the stream, or with error set for a record whose
  // length runs past the stream's end.
  bool Next(BiffRecord& record, std::string& error);
  // The data of the last record read and of the CONTINUE records after it, which are read
  // too.
  void WithContinues(const BiffRecord& record, std::vector<std::string_view>& pieces,
                     std::string& error);

 private:
  std::string_view stream_;
  std::size_t at_;
};

// Reads across the pieces of a record's data as one run of bytes, except where the format
// restarts at each piece: the characters of a unicode string, whose every continuation
// begins with a byte of its own flags.
class PieceReader {
 public:
  explicit PieceReader(const std::vector<std::string_view>& pieces) : pieces_(pieces) {}
  bool U8(uint8_t& v);
  bool U16(uint16_t& v);
  bool U32(uint32_t& v);
  bool Skip(uint64_t n);
  bool AtEnd();
  // A unicode string: its character count in lengthBytes (1 or 2), its flags, the counts of
  // its rich-text runs and phonetic block, its characters (as many UTF-8 bytes as limit
  // allows kept in utf8, the rest read past) and the runs and block skipped. emptyHasFlags:
  // a string of no characters still has its flags byte (as in the shared strings). False
  // when the data ends inside the string.
  bool Unicode(int lengthBytes, bool emptyHasFlags, std::size_t limit, std::string& utf8);

 private:
  bool Piece();  // moves to the next piece with data; false when none is left
  const std::vector<std::string_view>& pieces_;
  std::size_t piece_ = 0, at_ = 0;
  std::u16string units_;
};

}  // namespace wk

#endif
