// The loader scans a text once for its size and errors, then fills it in pieces of whole
// records, several at a time. The scan must agree with the field-by-field reader on every
// input (the same records, columns and errors), must never promise a piece less room for its
// texts than they take, and a worksheet filled in many small pieces on many threads must be
// the worksheet filled in one.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "wkgrid/delimited_reader.h"
#include "wkgrid/delimited_scan.h"
#include "wkgrid/host_cell_text.h"
#include "wkgrid/load_tuning.h"
#include "wkgrid/sheet.h"
#include "wkgrid/wkgrid.h"
#include "tests/wkgrid/shown_cell.h"

namespace {

using wk::DelimitedReader;

// What reading the text field by field gives: the shape, the first error, and the arena bytes
// its fields take once stored.
struct Reference {
  int64_t records = 0, columns = 0;
  std::size_t textBytes = 0;
  std::string error;
  // Records with fewer fields than the first (blank lines aside; the cut-short last one
  // included) and with more, and fields that go on after their closing quote.
  uint64_t fewer = 0, more = 0, stray = 0;
};

Reference ReadFieldByField(const std::string& text, char delimiter) {
  Reference ref;
  wk::ByteSource source = wk::ByteSource::FromMemory(text.data(), text.size());
  DelimitedReader reader(source, delimiter);
  int64_t fields = 0;
  int64_t firstFields = 0;
  bool lastEmpty = false;
  for (;;) {
    const DelimitedReader::Result r = reader.Next();
    if (r == DelimitedReader::Error) {
      ref.error = reader.ErrorText();
      return ref;
    }
    if (r == DelimitedReader::EndOfInput) return ref;
    ++fields;
    lastEmpty = reader.Field().empty();
    if (!reader.Quoted() && !reader.Field().empty() && reader.Field()[0] == '"') ++ref.stray;
    const std::string stored = wk::StoredFileText(reader.Field());
    if (!stored.empty()) ref.textBytes += stored.size() + 2;
    if (fields > wk::MaxColumns) {
      ref.error = "line " + std::to_string(ref.records + 1) + ": more than 65536 columns";
      return ref;
    }
    if (r == DelimitedReader::LastField) {
      if (ref.records == 0) {
        firstFields = fields;
      } else if (fields < firstFields && !(fields == 1 && lastEmpty)) {
        ++ref.fewer;
      } else if (fields > firstFields) {
        ++ref.more;
      }
      ++ref.records;
      ref.columns = std::max(ref.columns, fields);
      fields = 0;
    }
  }
}

// Texts built of the bytes that matter to the grammar, a byte order mark and its parts, UTF-8
// and ill-formed bytes among them.
std::string RandomText(std::mt19937& random) {
  static const std::vector<std::string> atoms = {
      "a", "1", "2.5", "-", ",", ",", "\t", "\"", "\"", "\n", "\n", "\r", "\r\n", " ",
      "\xEF", "\xBB", "\xBF", "\xEF\xBB\xBF", "\xC3\xA9", "\xFF", "\x80", std::string(1, '\0'),
      "2000-01-31", "\"\"", "x\"y"};
  std::uniform_int_distribution<std::size_t> pick(0, atoms.size() - 1);
  std::uniform_int_distribution<int> length(0, 40);
  std::string text;
  for (int n = length(random); n > 0; --n) text += atoms[pick(random)];
  return text;
}

TEST(LoaderScan, AgreesWithTheFieldReaderOnEveryInput) {
  std::mt19937 random(20261222);
  // Delimiters that are also quotes, line ends, NUL or a byte of the order mark are legal.
  const char delimiters[] = {',', '\t', ';', '"', '\n', '\r', '\0', '\xEF'};
  for (int i = 0; i < 40000; ++i) {
    const std::string text = RandomText(random);
    const char delimiter = delimiters[static_cast<std::size_t>(i) % sizeof delimiters];
    const Reference ref = ReadFieldByField(text, delimiter);
    wk::ScanShape shape;
    std::string error;
    wk::ByteSource source = wk::ByteSource::FromMemory(text.data(), text.size());
    const bool ok = wk::ScanDelimited(source, delimiter, 7, shape, error);
    const auto shown = ::testing::PrintToString(text) + " delimited by " +
                       ::testing::PrintToString(delimiter);
    ASSERT_EQ(ok, ref.error.empty()) << shown << ": " << error << " / " << ref.error;
    if (!ok) {
      ASSERT_EQ(error, ref.error) << shown;
      continue;
    }
    ASSERT_EQ(shape.records, ref.records) << shown;
    ASSERT_EQ(shape.columns, ref.columns) << shown;
    ASSERT_GE(shape.textBound, ref.textBytes) << shown;
    ASSERT_EQ(shape.fewerFields.count + (shape.cutShortLine != 0 ? 1 : 0), ref.fewer) << shown;
    ASSERT_EQ(shape.moreFields.count, ref.more) << shown;
    ASSERT_EQ(shape.strayQuotes.count, ref.stray) << shown;
    // Every piece starts at a record of its own, in order, with the room of those before it.
    for (std::size_t p = 1; p < shape.pieces.size(); ++p) {
      ASSERT_GT(shape.pieces[p].record, shape.pieces[p - 1].record) << shown;
      ASSERT_GE(shape.pieces[p].textStart, shape.pieces[p - 1].textStart) << shown;
      ASSERT_LT(shape.pieces[p].record, shape.records) << shown;
    }
  }
}

// Scanned in parts at once, each part after the first guessed to start a record just past a
// line feed: the guess is wrong inside quoted fields, after a CR inside quotes, where the
// delimiter is the line feed, and the result must not show it.
TEST(LoaderScan, InPartsAgreesWithOnePass) {
  std::mt19937 random(7);
  const char delimiters[] = {',', '\t', '\n', '"'};
  for (int i = 0; i < 6000; ++i) {
    std::string text;
    for (int n = 1 + i % 9; n > 0; --n) text += RandomText(random);
    const char delimiter = delimiters[static_cast<std::size_t>(i) % sizeof delimiters];
    wk::ScanShape one, parts;
    std::string oneError, partsError;
    wk::ByteSource source = wk::ByteSource::FromMemory(text.data(), text.size());
    const bool oneOk = wk::ScanDelimited(source, delimiter, 5, one, oneError);
    const bool partsOk =
        wk::ScanDelimitedInParts(wk::LoadInput::Memory(text.data(), text.size()), delimiter, 5,
                                 2 + static_cast<unsigned>(i % 7), parts, partsError);
    const auto shown = ::testing::PrintToString(text) + " delimited by " +
                       ::testing::PrintToString(delimiter);
    ASSERT_EQ(partsOk, oneOk) << shown << ": " << partsError << " / " << oneError;
    ASSERT_EQ(partsError, oneError) << shown;
    if (!oneOk) continue;
    ASSERT_EQ(parts.records, one.records) << shown;
    ASSERT_EQ(parts.columns, one.columns) << shown;
    ASSERT_EQ(parts.textBound, one.textBound) << shown;
    for (const auto& [got, want] : {std::pair{parts.fewerFields, one.fewerFields},
                                    std::pair{parts.moreFields, one.moreFields},
                                    std::pair{parts.strayQuotes, one.strayQuotes}}) {
      ASSERT_EQ(got.count, want.count) << shown;
      ASSERT_EQ(got.firstLine, want.firstLine) << shown;
    }
    ASSERT_EQ(parts.cutShortLine, one.cutShortLine) << shown;
    // Every piece found in parts is a record start the one pass found too, with its facts.
    for (const wk::PieceStart& p : parts.pieces) {
      wk::ByteSource rest = wk::ByteSource::FromMemory(text.data(), text.size());
      wk::ScanShape upTo;
      std::string e;
      const std::string head = text.substr(0, static_cast<std::size_t>(p.offset));
      wk::ByteSource before = wk::ByteSource::FromMemory(head.data(), head.size());
      ASSERT_TRUE(wk::ScanDelimited(before, delimiter, 1 << 30, upTo, e) || p.offset == 0)
          << shown;
      if (p.offset == 0) continue;
      ASSERT_EQ(upTo.records, p.record) << shown << " piece at " << p.offset;
      ASSERT_EQ(upTo.textBound, p.textStart) << shown << " piece at " << p.offset;
      ASSERT_TRUE(head.back() == '\n' || head.back() == '\r') << shown;
    }
  }
}

TEST(LoaderScan, FindsTheLimitsOfAWorksheet) {
  // One column past the widest worksheet, named by its record.
  std::string text = "a\n" + std::string(65536, ',') + "\n";
  wk::ScanShape shape;
  std::string error;
  wk::ByteSource source = wk::ByteSource::FromMemory(text.data(), text.size());
  EXPECT_FALSE(wk::ScanDelimited(source, ',', 1 << 20, shape, error));
  EXPECT_EQ(error, "line 2: more than 65536 columns");
  text = "a\n" + std::string(65535, ',') + "\n";
  source = wk::ByteSource::FromMemory(text.data(), text.size());
  EXPECT_TRUE(wk::ScanDelimited(source, ',', 1 << 20, shape, error)) << error;
  EXPECT_EQ(shape.columns, 65536);
}

void ExpectSameSheet(GsSheet a, GsSheet b) {
  ASSERT_EQ(WkSheetRows(a), WkSheetRows(b));
  ASSERT_EQ(WkSheetColumns(a), WkSheetColumns(b));
  char ta[256], tb[256];
  for (int32_t column = 1; column <= WkSheetColumns(a); ++column) {
    GetColumnTitle(a, column, ta);
    GetColumnTitle(b, column, tb);
    ASSERT_STREQ(ta, tb) << "title " << column;
    for (int32_t row = 1; row <= WkSheetRows(a); ++row)
      ASSERT_EQ(At(a, column, row), At(b, column, row)) << "column " << column << ", row " << row;
  }
}

// Records of every kind, ragged, with quoted line breaks, both line ends, a byte order mark,
// ill-formed bytes that widen when stored, and fields past 255 bytes.
std::string Mixed() {
  const std::string kinds[] = {
      "12.5", "\"a,b\"", "\"say \"\"hi\"\"\"", "2000-01-31", "2000-01-31 12:30:05.250",
      "08:15", "caf\xC3\xA9", "\"two\r\nlines\"", "", "\xFF\xFE\x80", "\"x\ny\rz\"",
      std::string(300, 'w'), std::string(200, '\xFF')};
  std::string text = "\xEF\xBB\xBFid,k\xC3\xA9y,v\r\n";
  for (int row = 0; row < 3000; ++row) {
    text += std::to_string(row);
    for (int f = 0; f < row % 4; ++f) text += "," + kinds[static_cast<std::size_t>(row + f) % 13];
    text += row % 3 ? "\n" : "\r\n";
  }
  return text;
}

class LoaderPieces : public ::testing::Test {
 protected:
  void TearDown() override { wk::TheLoadTuning() = wk::LoadTuning{}; }
};

TEST_F(LoaderPieces, ManySmallPiecesOnManyThreadsGiveTheSameWorksheet) {
  const std::string text = Mixed();
  const auto path = std::filesystem::temp_directory_path() /
                    ("gs_loader_pieces_" + std::to_string(getpid()) + ".csv");
  std::ofstream(path, std::ios::binary) << text;
  struct Case {
    const char* name;
    bool header;
  };
  for (const Case c : {Case{"titles", true}, Case{"letters", false}}) {
    SCOPED_TRACE(c.name);
    const WkLoadOptions options{c.header ? 1 : 0, ','};
    char error[256] = "";
    wk::TheLoadTuning() = wk::LoadTuning{uint64_t{1} << 40, 1};  // one piece
    GsSheet whole = 0;
    ASSERT_EQ(WkLoadBuffer(text.data(), text.size(), &options, &whole, error, sizeof error), 1)
        << error;
    for (const uint64_t pieceBytes : {1u, 100u, 4096u}) {
      wk::TheLoadTuning() = wk::LoadTuning{pieceBytes, 6, 1};  // scanned in parts too
      GsSheet fromFile = 0, fromBuffer = 0;
      ASSERT_EQ(WkLoadFile(path.string().c_str(), &options, &fromFile, error, sizeof error), 1) << error;
      ASSERT_EQ(WkLoadBuffer(text.data(), text.size(), &options, &fromBuffer, error, sizeof error),
                1)
          << error;
      ExpectSameSheet(whole, fromFile);
      ExpectSameSheet(whole, fromBuffer);
      WkDestroySheet(fromFile);
      WkDestroySheet(fromBuffer);
    }
    EXPECT_EQ(At(whole, 2, c.header ? 8 : 9).text, "two\r\nlines");
    WkDestroySheet(whole);
  }
  std::filesystem::remove(path);
}

TEST_F(LoaderPieces, ErrorsAreTheSameInPieces) {
  // Errors are found before any piece is filled, at the line the reader would name.
  wk::TheLoadTuning() = wk::LoadTuning{1, 4, 1};
  const struct {
    std::string text;
    const char* error;
  } cases[] = {
      {"a,b\n1,2\n3,\"open\n4,5\n", "line 3: a quoted field that begins here is not closed"},
      {std::string("a\n1\n2\n3,\0\n", 10), "line 4: a NUL byte: this is not a text file"},
      {"a\n\"x\r\ny\"\n\"z\rw\"\n\"q", "line 6: a quoted field that begins here is not closed"},
      {"a\n" + std::string(5000, 'b') + "\n" + std::string(3000, ',') + std::string("\nx\n\0", 4),
       "line 5: a NUL byte: this is not a text file"},
  };
  for (const auto& c : cases) {
    GsSheet sheet = 0;
    char error[256] = "";
    EXPECT_EQ(WkLoadBuffer(c.text.data(), c.text.size(), nullptr, &sheet, error, sizeof error), 0);
    EXPECT_STREQ(error, c.error);
    EXPECT_EQ(sheet, 0);
  }
}

}  // namespace
