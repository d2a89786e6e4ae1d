/*
 * Walks a record stream held in memory and decodes the data inside its records. BiffStream moves
 * one offset from header to header; WithContinues goes on from that offset, gathering a record and
 * its continuations into a list of views, and PieceReader reads numbers and strings across such a
 * list. The views point into the stream's bytes and the reader refers to the list, so both must
 * outlive it.
 */
#include "wkgrid/spreadsheet/biff_records.h"

#include <algorithm>
#include <cstdio>

#include "wkgrid/spreadsheet/le_fields.h"
#include "wkgrid/spreadsheet/xls_text.h"

namespace wk {

// A plain end leaves error untouched, so the caller needs it empty beforehand to tell the two
// kinds of false apart. The offset moves only on success.
bool BiffStream::Next(BiffRecord& record, std::string& error) {
  // The end (a few bytes of padding are no record), or an offset past it.
  if (at_ > stream_.size() || stream_.size() - at_ < 4) return false;
  const auto* h = reinterpret_cast<const uint8_t*>(stream_.data() + at_);
  const uint16_t length = le::U16(h + 2);
  // Subtracting keeps the check from wrapping: with 10 bytes left, a length of 6 fits and 7 is
  // refused.
  if (stream_.size() - at_ - 4 < length) {
    char id[8];
    std::snprintf(id, sizeof id, "0x%04X", le::U16(h));
    error = "a record (" + std::string(id) + ") at offset " + std::to_string(at_) + " claims " +
            std::to_string(length) + " bytes, past the end of the stream";
    return false;
  }
  record.id = le::U16(h);
  record.offset = at_;
  record.data = stream_.substr(at_ + 4, length);
  at_ += 4 + std::size_t{length};
  return true;
}

// Call it straight after the Next that gave the record, since it continues from the current
// offset.
void BiffStream::WithContinues(const BiffRecord& record, std::vector<std::string_view>& pieces,
                               std::string& error) {
  pieces.clear();
  pieces.push_back(record.data);
  for (;;) {
    if (at_ > stream_.size() || stream_.size() - at_ < 4) return;
    const auto* h = reinterpret_cast<const uint8_t*>(stream_.data() + at_);
    // The header is only peeked at, so a record of another id stays for the following Next.
    if (le::U16(h) != ContinueRecord) return;
    BiffRecord next;
    if (!Next(next, error)) return;
    pieces.push_back(next.data);
  }
}

bool PieceReader::Piece() {
  // A loop, because empty pieces may follow one another.
  while (piece_ < pieces_.size() && at_ >= pieces_[piece_].size()) {
    ++piece_;
    at_ = 0;
  }
  return piece_ < pieces_.size();
}

bool PieceReader::AtEnd() { return !Piece(); }

bool PieceReader::U8(uint8_t& v) {
  if (!Piece()) return false;
  v = static_cast<uint8_t>(pieces_[piece_][at_++]);
  return true;
}

bool PieceReader::U16(uint16_t& v) {
  // Low byte first, each through U8, so a value may straddle a seam: 0x34 ending one piece and
  // 0x12 starting the next give 0x1234.
  uint8_t a = 0, b = 0;
  if (!U8(a) || !U8(b)) return false;
  v = static_cast<uint16_t>(a | (b << 8));
  return true;
}

bool PieceReader::U32(uint32_t& v) {
  uint16_t a = 0, b = 0;
  if (!U16(a) || !U16(b)) return false;
  v = a | (uint32_t{b} << 16);
  return true;
}

bool PieceReader::Skip(uint64_t n) {
  while (n > 0) {
    if (!Piece()) return false;
    const std::size_t take =
        static_cast<std::size_t>(std::min<uint64_t>(n, pieces_[piece_].size() - at_));
    at_ += take;
    n -= take;
  }
  return true;
}

bool PieceReader::Unicode(int lengthBytes, bool emptyHasFlags, std::size_t limit,
                          std::string& utf8) {
  utf8.clear();
  uint32_t count = 0;
  if (lengthBytes == 1) {
    uint8_t n = 0;
    if (!U8(n)) return false;
    count = n;
  } else {
    uint16_t n = 0;
    if (!U16(n)) return false;
    count = n;
  }
  if (count == 0 && !emptyHasFlags) return true;
  uint8_t flags = 0;
  if (!U8(flags)) return false;
  uint16_t runs = 0;
  uint32_t phonetic = 0;
  if ((flags & 0x08) != 0 && !U16(runs)) return false;
  if ((flags & 0x04) != 0 && !U32(phonetic)) return false;
  // The characters: in the piece they start in, then after each seam with the flags byte
  // that begins the next piece, which may change their width.
  units_.clear();
  const std::size_t keep = std::min<std::size_t>(count, limit);  // a UTF-16 unit gives >= 1 byte
  for (uint32_t left = count; left > 0;) {
    // Piece() would cross the seam without taking the flags byte, which would then be read as a
    // character.
    if (piece_ >= pieces_.size() || at_ >= pieces_[piece_].size()) {
      if (++piece_ >= pieces_.size()) return false;
      at_ = 0;
      if (!pieces_[piece_].empty()) flags = static_cast<uint8_t>(pieces_[piece_][at_++]);
      continue;
    }
    const std::string_view p = pieces_[piece_];
    const bool wide = (flags & 0x01) != 0;
    // Whole characters only: 8 bytes left hold 4 wide ones or 8 narrow ones.
    const std::size_t take = std::min<std::size_t>(left, (p.size() - at_) / (wide ? 2 : 1));
    if (take == 0) return false;  // a seam inside a character
    const auto* b = reinterpret_cast<const uint8_t*>(p.data() + at_);
    // Characters past keep are not stored, but the position still advances over them.
    for (std::size_t i = 0; i < take && units_.size() < keep; ++i)
      units_.push_back(wide ? static_cast<char16_t>(le::U16(b + 2 * i)) : char16_t{b[i]});
    at_ += take * (wide ? 2 : 1);
    left -= static_cast<uint32_t>(take);
  }
  AppendUtf16(units_, utf8);
  return Skip(uint64_t{runs} * 4 + phonetic);
}

}  // namespace wk
