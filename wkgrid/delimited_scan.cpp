#include "wkgrid/delimited_scan.h"

#include <algorithm>

#include "wkgrid/input_decode.h"
#include "platform/share_on_threads.h"
#include "wkgrid/sheet.h"
#include "wkgrid/utf8_text.h"

namespace wk {

using gsplatform::ShareOnThreads;

namespace {

// What a byte is to the scan: part of a field (Plain, High for 0x80 and above, which sanitising
// may widen), or a byte that ends or changes it. NotUtf8 is no byte's class: TakeRun gives it
// for a run that is not well-formed UTF-8.
enum ByteClass : uint8_t { Plain, High, Delimiter, LineFeed, CarriageReturn, Quote, Nul, NotUtf8 };

// The grammar of DelimitedReader::Next, byte by byte, in the states between two bytes.
enum class State : uint8_t {
  FieldStart,   // before a field's first byte
  Bare,         // in a field outside quotes
  Quoted,       // inside quotes
  QuotedQuote,  // a quote inside quotes: doubled, or the closing one
  QuotedCr,     // a CR inside quotes: a line of its own unless a LF follows
  AfterCr,      // a CR ended the record: a LF right after it belongs to it
};

// What stopped a scan, kept apart from its text: a part scanned ahead of the parts before it
// counts its lines and records from its own start, and its message is made once they are known.
struct Stop {
  enum Kind : uint8_t {
    None, NulByte, Unclosed, ReadFailed, TooManyColumns, TooManyRows, NotUtf8
  };
  Kind kind = None;
  uint64_t line = 0;   // NulByte, Unclosed, ReadFailed, NotUtf8
  int64_t record = 0;  // TooManyColumns: the record's index
  uint64_t offset = 0;  // NotUtf8: of the first byte of the sequence, in the input
};

// The well-formedness of UTF-8 (RFC 3629: no overlongs, no surrogates, nothing above
// U+10FFFF), one byte at a time, so that a character may continue in the next block.
class Utf8Check {
 public:
  // False when byte cannot come next.
  bool Take(uint8_t byte) {
    if (need_ == 0) {
      if (byte < 0x80) return true;
      if (byte < 0xC2 || byte > 0xF4) return false;
      need_ = byte < 0xE0 ? 1 : byte < 0xF0 ? 2 : 3;
      low_ = byte == 0xE0 ? 0xA0 : byte == 0xF0 ? 0x90 : 0x80;
      high_ = byte == 0xED ? 0x9F : byte == 0xF4 ? 0x8F : 0xBF;
      return true;
    }
    if (byte < low_ || byte > high_) return false;
    --need_;
    low_ = 0x80;
    high_ = 0xBF;
    return true;
  }
  // Inside a character: more of its bytes are owed.
  bool Inside() const { return need_ != 0; }

 private:
  uint8_t need_ = 0, low_ = 0x80, high_ = 0xBF;
};

// Scans bytes fed to it from one or more sources in turn, counting from where it started: a
// record start at the line given. Absorb continues it with the results of a scanner that
// started where this one stopped. Each on cache lines of its own: the scanners of parts read
// at once sit side by side.
class alignas(64) Scanner {
 public:
  // checkUtf8: bytes that are not well-formed UTF-8 stop the scan.
  Scanner(char delimiter, uint64_t pieceBytes, uint64_t startOffset, uint64_t startLine,
          bool checkUtf8)
      : pieceBytes_(std::max<uint64_t>(pieceBytes, 1)), checkUtf8_(checkUtf8), line_(startLine) {
    // Outside quotes the delimiter comes first: it ends a field even where it is a line end or
    // a NUL, as in the reader.
    for (int c = 0x80; c < 0x100; ++c) bare_[c] = quoted_[c] = High;
    bare_[static_cast<unsigned char>('\n')] = quoted_[static_cast<unsigned char>('\n')] = LineFeed;
    bare_[static_cast<unsigned char>('\r')] = quoted_[static_cast<unsigned char>('\r')] =
        CarriageReturn;
    bare_[0] = quoted_[0] = Nul;
    quoted_[static_cast<unsigned char>('"')] = Quote;
    bare_[static_cast<unsigned char>(delimiter)] = Delimiter;
    pieces_.push_back(PieceStart{startOffset, 0, startLine, 0});
  }

  // A UTF-8 byte order mark is no part of the first field; the bytes of a partial one are.
  void ByteOrderMark(ByteSource& source) {
    if (source.Peek() != 0xEF) return;
    source.Get();
    utf8Start_ = 0;
    utf8_.Take(0xEF);
    if (source.Peek() == 0xBB) {
      source.Get();
      if (source.Peek() == 0xBF) {
        source.Get();
        utf8_ = Utf8Check{};
        return;
      }
      utf8_.Take(0xBB);
      Keep(2, 2);
      return;
    }
    Keep(1, 1);
  }

  // Takes every byte of source, whose first byte is at the input offset base. False when the
  // scan stopped (stop() says why).
  bool Feed(ByteSource& source, uint64_t base) {
    for (;;) {
      const std::string_view ahead = source.Buffered();
      if (ahead.empty()) break;
      const uint64_t at = base + source.Offset();
      const auto* begin = reinterpret_cast<const unsigned char*>(ahead.data());
      const unsigned char* p = begin;
      const unsigned char* const end = begin + ahead.size();
      blockBegin_ = begin;
      blockOffset_ = at;
      while (p < end) {
        if (!Step(p, end, at + static_cast<uint64_t>(p - begin))) return false;
      }
      source.Skip(ahead.size());
    }
    if (source.Failed()) return Halt(Stop::ReadFailed, state_ == State::QuotedCr ? line_ + 1 : line_);
    return true;
  }

  // The end of the input.
  bool Finish() {
    if (checkUtf8_ && utf8_.Inside()) return HaltNotUtf8();
    if (state_ == State::QuotedCr) ++line_;
    switch (state_) {
      case State::Quoted:
      case State::QuotedCr: return Halt(Stop::Unclosed, quoteLine_);
      case State::FieldStart:
      case State::AfterCr:
        // After a delimiter the record still owes its last, empty field.
        if (fieldLength_ == 0 && atRecordStart_) return true;
        atEnd_ = true;
        return EndField(true);
      case State::Bare:
      case State::QuotedQuote:
        atEnd_ = true;
        return EndField(true);
    }
    return true;
  }

  // Whether next, started ahead at a record start, counted its records' fields against the
  // same first record as this scan: only then can it be taken over.
  bool SameFirstRecord(const Scanner& next) const {
    return next.records_ == 0 || (records_ > 0 && next.firstFields_ == firstFields_);
  }

  // Between two records: where a scanner started ahead can take over.
  bool AtRecordStart() const {
    return state_ == State::FieldStart && atRecordStart_ && fieldLength_ == 0 && fields_ == 0;
  }

  // Continues with next, which started at the record start this scanner has reached, and was
  // fed what follows: its counts are added, its pieces and its stop moved to this scan's lines.
  bool Absorb(const Scanner& next) {
    const uint64_t lineBase = line_ - next.pieces_.front().line;
    const int64_t recordBase = records_;
    const uint64_t textBase = textBound_;
    bool first = true;
    for (PieceStart p : next.pieces_) {
      p.line += lineBase;
      p.record += recordBase;
      p.textStart += textBase;
      // The part's own first piece starts where this scan stands; keep it only when far enough.
      if (first && p.offset - pieces_.back().offset < pieceBytes_) {
        first = false;
        continue;
      }
      first = false;
      pieces_.push_back(p);
    }
    ShapeCount fewer = next.fewer_, more = next.more_, stray = next.stray_;
    for (ShapeCount* c : {&fewer, &more, &stray}) c->firstLine += lineBase;
    fewer_.Add(fewer);
    more_.Add(more);
    stray_.Add(stray);
    if (next.cutShortLine_ != 0) cutShortLine_ = next.cutShortLine_ + lineBase;
    recordLine_ = next.recordLine_ + lineBase;
    records_ += next.records_;
    columns_ = std::max(columns_, next.columns_);
    textBound_ += next.textBound_;
    filledFields_ += next.filledFields_;
    state_ = next.state_;
    atRecordStart_ = next.atRecordStart_;
    fields_ = next.fields_;
    fieldLength_ = next.fieldLength_;
    fieldHigh_ = next.fieldHigh_;
    fieldQuoted_ = next.fieldQuoted_;
    utf8_ = next.utf8_;
    utf8Start_ = next.utf8Start_;
    line_ = next.line_ + lineBase;
    quoteLine_ = next.quoteLine_ + lineBase;
    if (records_ > INT32_MAX) return Halt(Stop::TooManyRows, 0);
    if (next.stop_.kind != Stop::None) {
      stop_ = next.stop_;
      stop_.line += lineBase;
      stop_.record += recordBase;
      return false;
    }
    return true;
  }

  bool Stopped() const { return stop_.kind != Stop::None; }

  void Result(ScanShape& shape) const {
    shape.records = records_;
    shape.columns = columns_;
    shape.textBound = textBound_;
    shape.filledFields = filledFields_;
    shape.pieces = pieces_;
    shape.fewerFields = fewer_;
    shape.moreFields = more_;
    shape.strayQuotes = stray_;
    shape.cutShortLine = cutShortLine_;
  }

  std::string Message() const {
    const std::string line = "line " + std::to_string(stop_.line) + ": ";
    switch (stop_.kind) {
      case Stop::NulByte: return line + reader_text::kNulByte;
      case Stop::Unclosed: return line + reader_text::kUnclosedQuote;
      case Stop::ReadFailed: return line + reader_text::kCannotRead;
      case Stop::TooManyColumns:
        return "line " + std::to_string(stop_.record + 1) + ": more than " +
               std::to_string(MaxColumns) + " columns";
      case Stop::TooManyRows: return "more rows than a worksheet holds";
      case Stop::NotUtf8: return NotValidText(stop_.line, stop_.offset, "UTF-8");
      case Stop::None: break;
    }
    return {};
  }

 private:
  void Keep(uint64_t bytes, uint64_t high) {
    fieldLength_ += bytes;
    fieldHigh_ += high;
  }

  bool Halt(Stop::Kind kind, uint64_t line) {
    stop_.kind = kind;
    stop_.line = line;
    stop_.record = records_;
    return false;
  }

  bool HaltNotUtf8() {
    Halt(Stop::NotUtf8, line_);
    stop_.offset = utf8Start_;
    return false;
  }

  // Checks the run [run, p) of field bytes, which ends at the block's end or before a byte
  // that ends the run (and so ends any character); false at the first sequence that is not
  // well-formed UTF-8.
  bool CheckRun(const unsigned char* run, const unsigned char* p, const unsigned char* end) {
    for (const unsigned char* q = run; q < p; ++q) {
      if (!utf8_.Inside()) {
        while (q < p && *q < 0x80) ++q;  // ASCII between characters passes at once
        if (q == p) break;
        utf8Start_ = blockOffset_ + static_cast<uint64_t>(q - blockBegin_);
      }
      // Either way the message names the first byte of the sequence that breaks.
      if (!utf8_.Take(*q)) return HaltNotUtf8();
    }
    return p == end || !utf8_.Inside() ? true : HaltNotUtf8();
  }

  // The shape of the record that just ended, against the first one.
  void CountShape() {
    if (records_ == 0) {
      firstFields_ = fields_;
    } else if (fields_ < firstFields_) {
      if (fields_ == 1 && lastFieldEmpty_) return;  // a blank line: an empty row
      if (atEnd_)
        cutShortLine_ = recordLine_;
      else
        fewer_.Add(recordLine_);
    } else if (fields_ > firstFields_) {
      more_.Add(recordLine_);
    }
  }

  bool EndField(bool lastInRecord) {
    ++fields_;
    lastFieldEmpty_ = fieldLength_ == 0 || (fieldQuoted_ && fieldLength_ == 2);  // or ""
    fieldQuoted_ = false;
    if (fieldLength_ != 0) {
      textBound_ += StoredNumberTextCost(static_cast<std::size_t>(
          std::min<uint64_t>(fieldLength_ + 2 * fieldHigh_, MaxTextBytes)));
      ++filledFields_;
    }
    fieldLength_ = fieldHigh_ = 0;
    state_ = State::FieldStart;
    if (fields_ > MaxColumns) return Halt(Stop::TooManyColumns, line_);
    atRecordStart_ = lastInRecord;
    if (!lastInRecord) return true;
    CountShape();
    ++records_;
    columns_ = std::max(columns_, fields_);
    fields_ = 0;
    if (records_ > INT32_MAX) return Halt(Stop::TooManyRows, 0);
    return true;
  }

  void MaybeStartPiece(uint64_t offset) {
    if (offset - pieces_.back().offset < pieceBytes_) return;
    pieces_.push_back(PieceStart{offset, records_, line_, textBound_});
  }

  // Takes the field bytes at p up to the first byte that is none (or the end); that byte's
  // class, when there is one, or NotUtf8.
  uint8_t TakeRun(const unsigned char*& p, const unsigned char* end, const uint8_t* classes) {
    const unsigned char* run = p;
    uint64_t high = 0;
    uint8_t c = Plain;
    while (p < end && (c = classes[*p]) <= High) {
      high += c;
      ++p;
    }
    Keep(static_cast<uint64_t>(p - run), high);
    // Plain ASCII outside a character, the common case, needs no look.
    if (checkUtf8_ && (high != 0 || utf8_.Inside()) && !CheckRun(run, p, end)) return NotUtf8;
    return c;
  }

  // Takes the bytes at p that the current state consumes; false when the scan stops.
  bool Step(const unsigned char*& p, const unsigned char* end, uint64_t offset) {
    switch (state_) {
      case State::AfterCr:
        if (*p == '\n') ++p;
        state_ = State::FieldStart;
        return true;
      case State::FieldStart:
        if (fieldLength_ == 0) {
          if (atRecordStart_ && fields_ == 0) {
            recordLine_ = line_;
            MaybeStartPiece(offset);
          }
          if (*p == '"') {
            ++p;
            Keep(1, 0);
            fieldQuoted_ = true;
            quoteLine_ = line_;
            state_ = State::Quoted;
            return true;
          }
        }
        state_ = State::Bare;
        [[fallthrough]];
      case State::Bare: {
        const uint8_t c = TakeRun(p, end, bare_);
        if (c == NotUtf8) return false;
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
          default: return Halt(Stop::NulByte, line_);
        }
      }
      case State::Quoted: {
        const uint8_t c = TakeRun(p, end, quoted_);
        if (c == NotUtf8) return false;
        if (p == end) return true;
        ++p;
        Keep(1, 0);
        switch (c) {
          case Quote: state_ = State::QuotedQuote; return true;
          case LineFeed: ++line_; return true;
          case CarriageReturn: state_ = State::QuotedCr; return true;
          default: return Halt(Stop::NulByte, line_);
        }
      }
      case State::QuotedQuote:
        if (*p == '"') {
          ++p;
          Keep(1, 0);
          state_ = State::Quoted;
        } else {
          // After the closing quote the field goes on as written: kept so, quotes and all.
          if (bare_[*p] <= High) stray_.Add(line_);
          state_ = State::Bare;
        }
        return true;
      case State::QuotedCr:
        if (*p != '\n') ++line_;
        state_ = State::Quoted;
        return true;
    }
    return true;
  }

  uint64_t pieceBytes_;
  bool checkUtf8_;
  Utf8Check utf8_;
  uint64_t utf8Start_ = 0;  // of the character being checked, in the input
  const unsigned char* blockBegin_ = nullptr;  // the bytes at hand, at this input offset
  uint64_t blockOffset_ = 0;
  uint8_t bare_[256] = {};
  uint8_t quoted_[256] = {};
  State state_ = State::FieldStart;
  bool atRecordStart_ = true;
  int64_t fields_ = 0;
  uint64_t fieldLength_ = 0;  // raw bytes, quotes included: never fewer than the field's
  uint64_t fieldHigh_ = 0;
  uint64_t line_;
  uint64_t quoteLine_ = 1;
  int64_t records_ = 0;
  int64_t columns_ = 0;
  int64_t firstFields_ = 0;     // of this scan's first record
  uint64_t recordLine_ = 1;     // where the record being read starts
  bool fieldQuoted_ = false;    // the field being read opened with a quote
  bool lastFieldEmpty_ = false;
  bool atEnd_ = false;          // the input ended inside the record now ending
  ShapeCount fewer_, more_, stray_;
  uint64_t cutShortLine_ = 0;
  uint64_t textBound_ = 0;
  uint64_t filledFields_ = 0;
  std::vector<PieceStart> pieces_;
  Stop stop_;
};

bool Done(const Scanner& scanner, ScanShape& shape, std::string& error) {
  if (scanner.Stopped()) {
    error = scanner.Message();
    return false;
  }
  scanner.Result(shape);
  return true;
}

// The offset just past the first line feed at or after offset, before limit; none when the
// range holds none or cannot be read.
std::optional<uint64_t> AfterLineFeed(const LoadInput& input, uint64_t offset, uint64_t limit) {
  ByteSource source = ByteSource::FromMemory(nullptr, 0);
  OwnStream own;
  if (!input.Range(offset, limit - offset, source, own)) return std::nullopt;
  for (;;) {
    const std::string_view ahead = source.Buffered();
    if (ahead.empty()) return std::nullopt;
    const std::size_t at = ahead.find('\n');
    if (at != std::string_view::npos) return offset + source.Offset() + at + 1;
    source.Skip(ahead.size());
  }
}

}  // namespace

bool ScanDelimited(ByteSource& source, char delimiter, uint64_t pieceBytes, ScanShape& shape,
                   std::string& error, bool checkUtf8) {
  Scanner scanner(delimiter, pieceBytes, 0, 1, checkUtf8);
  scanner.ByteOrderMark(source);
  if (scanner.Feed(source, 0)) scanner.Finish();
  return Done(scanner, shape, error);
}

bool ScanDelimitedInParts(const LoadInput& input, char delimiter, uint64_t pieceBytes,
                          unsigned parts, ScanShape& shape, std::string& error,
                          bool checkUtf8) {
  const std::optional<uint64_t> size = input.Size();
  // The parts start just past a line feed: most often a record start, which is checked below.
  std::vector<uint64_t> starts{0};
  for (unsigned k = 1; size && k < parts; ++k) {
    const uint64_t nominal = std::max(*size / parts * k, starts.back());
    const std::optional<uint64_t> s = AfterLineFeed(input, nominal, *size);
    if (s && *s < *size && *s > starts.back()) starts.push_back(*s);
  }
  const std::size_t count = starts.size();
  const auto endOf = [&](std::size_t k) { return k + 1 < count ? starts[k + 1] : *size; };
  ByteSource first = ByteSource::FromMemory(nullptr, 0);
  OwnStream firstStream;
  if (count < 2 || !input.Range(0, endOf(0), first, firstStream)) {
    ByteSource main = input.Main();
    return ScanDelimited(main, delimiter, pieceBytes, shape, error, checkUtf8);
  }

  // Every part but the first is scanned ahead as if it started a record on line 1; a part that
  // cannot be read so, or turns out not to start a record, is scanned again in turn.
  std::vector<Scanner> ahead;
  ahead.reserve(count);
  for (std::size_t k = 0; k < count; ++k)
    ahead.emplace_back(delimiter, pieceBytes, starts[k], 1, checkUtf8);
  std::vector<uint8_t> scanned(count, 0);
  // The first part on this thread, while the others read theirs ahead.
  Scanner& scan = ahead[0];
  bool ok = false;
  ShareOnThreads(
      1, count, static_cast<unsigned>(std::min<std::size_t>(parts, count)),
      [&] {
        scan.ByteOrderMark(first);
        ok = scan.Feed(first, 0);
      },
      [&](std::size_t k) {
        ByteSource source = ByteSource::FromMemory(nullptr, 0);
        OwnStream own;
        if (!input.Range(starts[k], endOf(k) - starts[k], source, own)) return;
        ahead[k].Feed(source, starts[k]);
        scanned[k] = 1;
      });
  // Then each next part taken over, or scanned again in turn.
  for (std::size_t k = 1; ok && k < count; ++k) {
    if (scanned[k] && scan.AtRecordStart() && scan.SameFirstRecord(ahead[k])) {
      ok = scan.Absorb(ahead[k]);
      continue;
    }
    ByteSource source = ByteSource::FromMemory(nullptr, 0);
    OwnStream own;
    if (!input.Range(starts[k], endOf(k) - starts[k], source, own)) {
      ByteSource whole = input.Main();
      return ScanDelimited(whole, delimiter, pieceBytes, shape, error, checkUtf8);
    }
    ok = scan.Feed(source, starts[k]);
  }
  if (ok) scan.Finish();
  return Done(scan, shape, error);
}

}  // namespace wk
