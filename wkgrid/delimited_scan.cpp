#include "wkgrid/delimited_scan.h"

#include <algorithm>

#include "wkgrid/sheet.h"
#include "wkgrid/utf8_text.h"

namespace wk {
namespace {

// What a byte is to the scan: part of a field (Plain, High for 0x80 and above, which sanitising
// may widen), or a byte that ends or changes it.
enum ByteClass : uint8_t { Plain, High, Delimiter, LineFeed, CarriageReturn, Quote, Nul };

// The grammar of DelimitedReader::Next, byte by byte, in the states between two bytes.
enum class State : uint8_t {
  FieldStart,   // before a field's first byte
  Bare,         // in a field outside quotes
  Quoted,       // inside quotes
  QuotedQuote,  // a quote inside quotes: doubled, or the closing one
  QuotedCr,     // a CR inside quotes: a line of its own unless a LF follows
  AfterCr,      // a CR ended the record: a LF right after it belongs to it
};

class Scanner {
 public:
  Scanner(ByteSource& source, char delimiter, uint64_t pieceBytes, ScanShape& shape,
          std::string& error)
      : source_(source), pieceBytes_(std::max<uint64_t>(pieceBytes, 1)), shape_(shape),
        error_(error) {
    // Outside quotes the delimiter comes first: it ends a field even where it is a line end or
    // a NUL, as in the reader.
    for (int c = 0x80; c < 0x100; ++c) bare_[c] = quoted_[c] = High;
    bare_[static_cast<unsigned char>('\n')] = quoted_[static_cast<unsigned char>('\n')] = LineFeed;
    bare_[static_cast<unsigned char>('\r')] = quoted_[static_cast<unsigned char>('\r')] =
        CarriageReturn;
    bare_[0] = quoted_[0] = Nul;
    quoted_[static_cast<unsigned char>('"')] = Quote;
    bare_[static_cast<unsigned char>(delimiter)] = Delimiter;
  }

  bool Run() {
    shape_ = ScanShape{};
    shape_.pieces.push_back(PieceStart{});
    ByteOrderMark();
    for (;;) {
      const std::string_view ahead = source_.Buffered();
      if (ahead.empty()) return End();
      const uint64_t base = source_.Offset();
      const auto* begin = reinterpret_cast<const unsigned char*>(ahead.data());
      const unsigned char* p = begin;
      const unsigned char* const end = begin + ahead.size();
      while (p < end) {
        if (!Step(p, end, base + static_cast<uint64_t>(p - begin))) return false;
      }
      source_.Skip(ahead.size());
    }
  }

 private:
  // A UTF-8 byte order mark is no part of the first field; the bytes of a partial one are.
  void ByteOrderMark() {
    if (source_.Peek() != 0xEF) return;
    source_.Get();
    if (source_.Peek() == 0xBB) {
      source_.Get();
      if (source_.Peek() == 0xBF) {
        source_.Get();
        return;
      }
      Keep(2, 2);
      return;
    }
    Keep(1, 1);
  }

  void Keep(uint64_t bytes, uint64_t high) {
    fieldLength_ += bytes;
    fieldHigh_ += high;
  }

  bool Fail(const char* text, uint64_t line) {
    error_ = "line " + std::to_string(line) + ": " + text;
    return false;
  }

  bool EndField(bool lastInRecord) {
    ++fields_;
    if (fieldLength_ != 0) {
      shape_.textBound += static_cast<std::size_t>(
                              std::min<uint64_t>(fieldLength_ + 2 * fieldHigh_, MaxTextBytes)) +
                          2;
    }
    fieldLength_ = fieldHigh_ = 0;
    state_ = State::FieldStart;
    if (fields_ > MaxColumns) {
      error_ = "line " + std::to_string(shape_.records + 1) + ": more than " +
               std::to_string(MaxColumns) + " columns";
      return false;
    }
    atRecordStart_ = lastInRecord;
    if (!lastInRecord) return true;
    ++shape_.records;
    shape_.columns = std::max(shape_.columns, fields_);
    fields_ = 0;
    if (shape_.records > INT32_MAX) {
      error_ = "more rows than a worksheet holds";
      return false;
    }
    return true;
  }

  void MaybeStartPiece(uint64_t offset) {
    const PieceStart& last = shape_.pieces.back();
    if (offset - last.offset < pieceBytes_) return;
    shape_.pieces.push_back(PieceStart{offset, shape_.records, line_, shape_.textBound});
  }

  // Takes the field bytes at p up to the first byte that is none (or the end); that byte's
  // class, when there is one.
  uint8_t TakeRun(const unsigned char*& p, const unsigned char* end, const uint8_t* classes) {
    const unsigned char* run = p;
    uint64_t high = 0;
    uint8_t c = Plain;
    while (p < end && (c = classes[*p]) <= High) {
      high += c;
      ++p;
    }
    Keep(static_cast<uint64_t>(p - run), high);
    return c;
  }

  // Takes the bytes at p that the current state consumes; false on an error.
  bool Step(const unsigned char*& p, const unsigned char* end, uint64_t offset) {
    switch (state_) {
      case State::AfterCr:
        if (*p == '\n') ++p;
        state_ = State::FieldStart;
        return true;
      case State::FieldStart:
        if (fieldLength_ == 0) {
          if (atRecordStart_ && fields_ == 0) MaybeStartPiece(offset);
          if (*p == '"') {
            ++p;
            Keep(1, 0);
            quoteLine_ = line_;
            state_ = State::Quoted;
            return true;
          }
        }
        state_ = State::Bare;
        [[fallthrough]];
      case State::Bare: {
        const uint8_t c = TakeRun(p, end, bare_);
        if (p == end) return true;
        ++p;
        switch (c) {
          case Delimiter: return EndField(false);
          case LineFeed: ++line_; return EndField(true);
          case CarriageReturn:
            ++line_;
            if (!EndField(true)) return false;
            state_ = State::AfterCr;
            return true;
          default: return Fail("a NUL byte: this is not a text file", line_);
        }
      }
      case State::Quoted: {
        const uint8_t c = TakeRun(p, end, quoted_);
        if (p == end) return true;
        ++p;
        Keep(1, 0);
        switch (c) {
          case Quote: state_ = State::QuotedQuote; return true;
          case LineFeed: ++line_; return true;
          case CarriageReturn: state_ = State::QuotedCr; return true;
          default: return Fail("a NUL byte: this is not a text file", line_);
        }
      }
      case State::QuotedQuote:
        if (*p == '"') {
          ++p;
          Keep(1, 0);
          state_ = State::Quoted;
        } else {
          state_ = State::Bare;  // after the closing quote the field goes on as written
        }
        return true;
      case State::QuotedCr:
        if (*p != '\n') ++line_;
        state_ = State::Quoted;
        return true;
    }
    return true;
  }

  bool End() {
    if (state_ == State::QuotedCr) ++line_;
    if (source_.Failed()) return Fail("the file cannot be read", line_);
    switch (state_) {
      case State::Quoted:
      case State::QuotedCr:
        return Fail("a quoted field that begins here is not closed", quoteLine_);
      case State::FieldStart:
      case State::AfterCr:
        // After a delimiter the record still owes its last, empty field.
        if (fieldLength_ == 0 && atRecordStart_) return true;
        return EndField(true);
      case State::Bare:
      case State::QuotedQuote: return EndField(true);
    }
    return true;
  }

  ByteSource& source_;
  uint64_t pieceBytes_;
  ScanShape& shape_;
  std::string& error_;
  uint8_t bare_[256] = {};
  uint8_t quoted_[256] = {};
  State state_ = State::FieldStart;
  bool atRecordStart_ = true;
  int64_t fields_ = 0;
  uint64_t fieldLength_ = 0;  // raw bytes, quotes included: never fewer than the field's
  uint64_t fieldHigh_ = 0;
  uint64_t line_ = 1;
  uint64_t quoteLine_ = 1;
};

}  // namespace

bool ScanDelimited(ByteSource& source, char delimiter, uint64_t pieceBytes, ScanShape& shape,
                   std::string& error) {
  return Scanner(source, delimiter, pieceBytes, shape, error).Run();
}

}  // namespace wk
