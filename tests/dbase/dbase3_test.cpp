// The dBase III writer (FormatCode 6) at the byte level.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/memory_host.h"
#include "tests/dbase/dbase_test_support.h"
#include "tests/support/comma_locale.h"
#include "tests/support/host_text.h"

namespace {

using namespace dbtest;
using tblw::ErrorCode;

constexpr int32_t kDbase3 = 6;

// Builds the 32 bytes expected for one field: 11 for the name, 1 type, 4 zero, 1 width, 1
// decimals, 14 zero. The resize fills the name with NUL bytes and would cut a longer one. The
// caller passes the name as it should stand in the file, already in upper case.
std::string Descriptor(const std::string& name, char type, uint8_t width, uint8_t decimals) {
  std::string d = name;
  d.resize(11, '\0');
  d += type;
  d += std::string(4, '\0');
  d += static_cast<char>(width);
  d += static_cast<char>(decimals);
  d += std::string(14, '\0');
  return d;
}

// A whole small file, byte for byte, from the layout: header, descriptors, terminator,
// records, end mark.
TEST(Dbase3, WholeFileMatchesTheLayout) {
  // The widths follow from the values: -22.25 takes 6 characters with 2 decimals, so 1.5 is
  // expected as "  1.50". The name with the umlaut is also 6 bytes wide, because code page 850
  // holds ü in one byte where UTF-8 needs two.
  const Output run = WriteTable(kDbase3, {NumVar("Amount"), TxtVar("Name"), DateVar("Born")},
                             {{Num(1.5), Txt("Ann"), Num(36526.0)},
                              {Num(-22.25), Txt(HostText("M\xc3\xbcller")), Miss()}},
                             {2026, 12, 22});
  ASSERT_TRUE(run.status.ok()) << run.status.message();

  std::string want;
  want += '\x03';
  want += static_cast<char>(126);  // 2026 - 1900
  want += '\x0c';
  want += '\x16';
  // The counts are little-endian. The explicit length is needed because a string built from the
  // literal alone would end at its first NUL byte.
  want += std::string("\x02\x00\x00\x00", 4);  // records
  want += std::string("\x81\x00", 2);          // header length 32 + 3 * 32 + 1 = 129
  want += std::string("\x15\x00", 2);          // record length 1 + 6 + 6 + 8 = 21
  want += std::string(17, '\0');               // bytes 12..28
  want += '\x02';                              // byte 29: code page 850
  want += std::string(2, '\0');
  want += Descriptor("AMOUNT", 'N', 6, 2);
  want += Descriptor("NAME", 'C', 6, 0);
  want += Descriptor("BORN", 'D', 8, 0);
  want += '\x0d';
  // Each record opens with a one-byte deletion flag, blank for a live record. Numbers are padded
  // on the left, texts on the right, with no separator between fields.
  want += std::string(" ") + "  1.50" + "Ann   " + "20000101";
  // The missing date is eight blanks, so the record keeps its 21 bytes.
  want += std::string(" ") + "-22.25" + "M\x81ller" + "        ";
  want += '\x1a';
  EXPECT_EQ(Hex(run.bytes), Hex(want));
}

// The last-update date comes from the host, never from the clock.
TEST(Dbase3, LastUpdateDateFromHost) {
  const Output a = WriteTable(kDbase3, {NumVar("x")}, {{Num(1)}}, {1999, 1, 31});
  const Output b = WriteTable(kDbase3, {NumVar("x")}, {{Num(1)}}, {2155, 7, 4});
  ASSERT_TRUE(a.status.ok() && b.status.ok());
  // Byte 0 is the version mark, so the date is bytes 1 to 3. The year is stored less 1900: 1999
  // gives 99 (0x63), and 2155 gives 255 (0xff), the last year one byte can hold.
  EXPECT_EQ(a.bytes.substr(1, 3), std::string("\x63\x01\x1f", 3));
  EXPECT_EQ(b.bytes.substr(1, 3), std::string("\xff\x07\x04", 3));
}

// One numeric column: the values go in one per record, and width and decimals are what the field
// descriptor must then say. The cells are the exact texts, with their leading blanks, because the
// whole column shares one width and one number of decimals.
struct NumberCase {
  const char* why;
  std::vector<double> values;
  int width;
  int decimals;
  std::vector<std::string> cells;
};

// The widest field is 19 characters, counting sign and point. In the case with 1e16 and 0.125, the
// large value has 17 digits, so the point and one decimal fill the field and 0.125 is cut to 0.1.
// With that same single decimal 99.999 becomes 100.0, which has one integer digit more than the
// value had before rounding.
const NumberCase kNumberCases[] = {
    {"integers", {42, -7, 0}, 2, 0, {"42", "-7", " 0"}},
    {"1e15 exact", {1e15}, 16, 0, {"1000000000000000"}},
    {"largest integer of 19 digits", {9.999999999999998e18}, 19, 0, {"9999999999999997952"}},
    {"negative of 19 characters", {-123456789012345678.0}, 19, 0, {"-123456789012345680"}},
    {"small needs its decimals", {1.5e-7}, 10, 8, {"0.00000015"}},
    {"15 significant digits", {123456.789012345}, 16, 9, {"123456.789012345"}},
    {"15 significant digits below one", {-0.123456789012345}, 18, 15, {"-0.123456789012345"}},
    {"binary noise is not a digit", {0.1 + 0.2}, 3, 1, {"0.3"}},
    {"decimals of the most precise value", {1.5, -22.25, 3}, 6, 2, {"  1.50", "-22.25", "  3.00"}},
    {"no room reserved for a carry that cannot happen", {9.5}, 3, 1, {"9.5"}},
    {"negative zero is zero", {-0.0}, 1, 0, {"0"}},
    {"at most 15 decimals", {1.23456789e-10}, 17, 15, {"0.000000000123457"}},
    {"large integers cut the decimals", {1e16, 0.125}, 19, 1, {"10000000000000000.0", "                0.1"}},
    {"fewer decimals may round up a digit", {99.999, 1e16}, 19, 1, {"              100.0", "10000000000000000.0"}},
};

TEST(Dbase3, NumbersTable) {
  for (const NumberCase& c : kNumberCases) {
    std::vector<std::vector<Value>> rows;
    for (double v : c.values) rows.push_back({Num(v)});
    const Output run = WriteTable(kDbase3, {NumVar("n")}, rows);
    ASSERT_TRUE(run.status.ok()) << c.why << ": " << run.status.message();
    const Table t = ParseDbase3(run.bytes);
    // An assertion rather than an expectation, because the lines below index the first field and
    // the first cell of each row.
    ASSERT_EQ(t.fields.size(), 1u);
    EXPECT_EQ(t.fields[0].type, 'N') << c.why;
    EXPECT_EQ(t.fields[0].width, c.width) << c.why;
    EXPECT_EQ(t.fields[0].decimals, c.decimals) << c.why;
    std::vector<std::string> cells;
    for (const auto& row : t.cells) cells.push_back(row[0]);
    EXPECT_EQ(cells, c.cells) << c.why;
  }
}

// failedAt names the call that reported the error, with records counted from 0, while the message
// in detail counts them from 1. That is why 1e19 as the second value fails at "record 1" and its
// detail says "record 2".
struct NumberError {
  const char* why;
  std::vector<double> values;
  std::string failedAt;
  std::string detailHas;
};

// A value too wide by itself is refused at its own record: -1e18 has 19 digits, and the sign makes
// 20 characters. A value that would lose all its digits is refused at finish. Beside 1e17, with
// its 18 digits, only one character is left, too little for a point and a decimal, so 0.25 would
// become 0.
const NumberError kNumberErrors[] = {
    {"20 integer digits", {1, 1e19}, "record 1", "record 2"},
    {"20 characters with the sign", {-1e18}, "record 0", "19"},
    {"huge", {1e300}, "record 0", "1e+300"},
    {"no digit within 15 decimals", {1e-20}, "finish", "record 1"},
    {"no digit beside a large integer", {1e17, 0.25}, "finish", "0.25"},
    {"infinity", {std::numeric_limits<double>::infinity()}, "record 0", "finite"},
    {"NaN", {std::nan("")}, "record 0", "finite"},
};

TEST(Dbase3, NumbersThatCannotBeHeld) {
  for (const NumberError& c : kNumberErrors) {
    std::vector<std::vector<Value>> rows;
    for (double v : c.values) rows.push_back({Num(v)});
    const Output run = WriteTable(kDbase3, {NumVar("Amount")}, rows);
    // One code covers the whole table, including infinity, NaN and values too small to show a
    // digit.
    EXPECT_EQ(run.status.code, ErrorCode::ValueTooLarge) << c.why;
    EXPECT_EQ(run.failedAt, c.failedAt) << c.why;
    EXPECT_NE(run.status.detail.find("column \"Amount\""), std::string::npos) << run.status.detail;
    EXPECT_NE(run.status.detail.find(c.detailHas), std::string::npos) << run.status.detail;
    EXPECT_TRUE(run.bytes.empty()) << c.why << ": nothing may reach the output";
  }
}

// A column whose values no width can hold exactly is rounded with a note per column, or in
// strict mode refused at the close; where a width can, nothing is rounded and nothing noted.
TEST(DbaseNumbers, RoundedNumbersAreNotedOrRefused) {
  struct Case {
    const char* why;
    int32_t format;
    std::vector<double> values;
    std::string note;  // "" when every value is written exactly
  };
  // The decimals left are the field width less the integer digits and the point. 83200000000 has
  // 11 digits, so dBase III leaves 19 - 11 - 1 = 7 and dBase II leaves 16 - 11 - 1 = 4.
  // 12345678901 beside 0.1234567 needs exactly 11 + 1 + 7 = 19, so nothing is rounded.
  const Case cases[] = {
      {"large and small together", 6, {83200000000, 0.00012345678},
       "1 number rounded to 7 decimals (dBase III holds 19 digits)"},
      {"the same in dBase II", 5, {83200000000, 0.00012345678, 0.00056789},
       "2 numbers rounded to 4 decimals (dBase II holds 16 digits)"},
      {"19 integer digits leave no decimals", 6, {1234567890123456789.0, 2.5, 2},
       "1 number rounded to whole numbers (dBase III holds 19 digits)"},
      {"exact at the widest", 6, {12345678901, 0.1234567}, ""},
      {"fifteen decimals", 6, {0.123456789012345, 3}, ""},
  };
  for (const Case& c : cases) {
    std::vector<std::vector<Value>> rows;
    for (double v : c.values) rows.push_back({Num(v)});
    const Output run = WriteTable(c.format, {NumVar("value")}, rows);
    ASSERT_TRUE(run.status.ok()) << c.why << ": " << run.status.message();
    if (c.note.empty()) {
      // The streamed text is evaluated only when the expectation fails, so front() is not called
      // on an empty list.
      EXPECT_TRUE(run.notes.empty()) << c.why << ": " << run.notes.front().text;
    } else {
      ASSERT_EQ(run.notes.size(), 1u) << c.why;
      EXPECT_EQ(run.notes[0].variable, 0u) << c.why;
      EXPECT_EQ(run.notes[0].text, c.note) << c.why;
    }
    // The same rows in strict mode, which is the last argument; the date is given only because it
    // comes before it.
    const Output strict = WriteTable(c.format, {NumVar("value")}, rows, {2026, 12, 22}, true);
    if (c.note.empty()) {
      EXPECT_TRUE(strict.status.ok()) << c.why << ": " << strict.status.message();
    } else {
      EXPECT_EQ(strict.status.code, ErrorCode::ValueChanged) << c.why;
      EXPECT_EQ(strict.failedAt, "finish") << c.why;
      // In each case with a note, the first value that has to be rounded is the second one, so the
      // message names record 2.
      EXPECT_NE(strict.status.detail.find("column \"value\", record 2"), std::string::npos)
          << strict.status.detail;
      EXPECT_TRUE(strict.bytes.empty()) << c.why;
    }
  }
}

// Field names that are more than upper-cased are listed in one note for the file; strict mode
// refuses them before anything is written.
TEST(DbaseNumbers, RenamedFieldsAreNotedOrRefused) {
  // Names are cut to 10 characters, which makes the first two equal. The second then gives up two
  // more letters for the suffix _1 and still has 10. The third is only upper-cased, so the note
  // leaves it out.
  const std::vector<Variable> vars = {NumVar("temperature_min"), NumVar("temperature_max"),
                                      NumVar("id")};
  const Output run = WriteTable(kDbase3, vars, {{Num(1), Num(2), Num(3)}});
  ASSERT_TRUE(run.status.ok()) << run.status.message();
  ASSERT_EQ(run.notes.size(), 1u);
  EXPECT_EQ(run.notes[0].variable, tblw::kFileNote);
  EXPECT_EQ(run.notes[0].text,
            "field names: temperature_min as TEMPERATUR, temperature_max as TEMPERAT_1");
  const Output strict = WriteTable(kDbase3, vars, {{Num(1), Num(2), Num(3)}}, {2026, 12, 22}, true);
  EXPECT_EQ(strict.status.code, ErrorCode::ValueChanged);
  // Names are known before any record arrives, so the refusal comes from begin, not from finish as
  // with rounded values.
  EXPECT_EQ(strict.failedAt, "begin");
}

// A host that set a comma-decimal locale must not change a single byte.
TEST(Dbase3, LocaleDoesNotChangeNumbers) {
  // The text "2.25" in a numeric column tests reading a number under the comma locale, and the
  // doubles test writing one.
  const std::vector<std::vector<Value>> rows = {{Num(1.5), Txt("2.25")}, {Num(-1234567.125), Txt("x")}};
  const std::vector<Variable> vars = {NumVar("a"), NumVar("b")};
  const Output plain = WriteTable(kDbase3, vars, rows);
  ASSERT_TRUE(plain.status.ok());
  // Copied into a string because the next setlocale call may overwrite the text the returned
  // pointer refers to.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  ASSERT_NE(std::setlocale(LC_ALL, CommaDecimalLocale()), nullptr)
      << "locale " << CommaDecimalLocale() << " is needed";
  const Output german = WriteTable(kDbase3, vars, rows);
  // Restored before the assertions below, since a failing one leaves the test at once and later
  // tests would run under the comma locale.
  std::setlocale(LC_ALL, saved.c_str());
  ASSERT_TRUE(german.status.ok());
  EXPECT_EQ(Hex(german.bytes), Hex(plain.bytes));
  const Table t = ParseDbase3(german.bytes);
  EXPECT_EQ(t.cells[1][0], "-1234567.125");
  EXPECT_EQ(t.cells[0][1], "2.25");
}

// Texts in numeric and date columns: used when they read in full, else blank.
TEST(Dbase3, TextInNumericAndDateColumns) {
  // Blanks around a number and a leading plus are accepted. A decimal comma, trailing letters and
  // "inf" are not, nor are days that do not exist: neither 2001 nor 1900 is a leap year. Such
  // texts leave the cell blank and the write still succeeds. Only 12.5 and 3 shape the numeric
  // field: width 4 with 1 decimal, hence " 3.0".
  const Output run = WriteTable(kDbase3, {NumVar("n"), DateVar("d")},
                             {{Txt(" 12.5 "), Txt("2000-02-29")},
                              {Txt("+3"), Txt("19991231")},
                              {Txt("1,5"), Txt("2001-02-29")},
                              {Txt("abc"), Txt("hello")},
                              {Txt("inf"), Txt("2000-13-01")},
                              {Txt("12abc"), Txt(" 1900-02-29")}});
  ASSERT_TRUE(run.status.ok()) << run.status.message();
  const Table t = ParseDbase3(run.bytes);
  const std::vector<std::vector<std::string>> want = {
      {"12.5", "20000229"}, {" 3.0", "19991231"}, {"    ", "        "},
      {"    ", "        "}, {"    ", "        "}, {"    ", "        "}};
  EXPECT_EQ(t.cells, want);
}

// Missing values are blank, never 0, in every field type; a column of nothing but missing
// values is one byte wide.
TEST(Dbase3, MissingValuesAreBlank) {
  const Output run = WriteTable(kDbase3, {NumVar("n"), TxtVar("t"), DateVar("d"), NumVar("e")},
                             {{Num(12), Txt("ab"), Num(1), Miss()}, {Miss(), Miss(), Miss(), Miss()}});
  ASSERT_TRUE(run.status.ok());
  const Table t = ParseDbase3(run.bytes);
  ASSERT_EQ(t.fields.size(), 4u);
  EXPECT_EQ(t.fields[3].width, 1);
  // Day 0 is 30 December 1899, so the value 1 is 18991231. A missing date has to be blank, as a 0
  // would read as a real day.
  const std::vector<std::vector<std::string>> want = {{"12", "ab", "18991231", " "},
                                                      {"  ", "  ", "        ", " "}};
  EXPECT_EQ(t.cells, want);
}

// Dates through the date hub, YYYYMMDD; the time of day is dropped.
TEST(Dbase3, DatesTable) {
  struct Case {
    double value;
    const char* ymd;
  };
  // 36526.999999997 is about a quarter of a millisecond before midnight. It is rounded before the
  // time of day is dropped, so it gives the next day, while 36526.75 stays on its own.
  const Case cases[] = {
      {0, "18991230"},        {2, "19000101"},        {36585, "20000229"},
      {2958465, "99991231"},  {36526.75, "20000101"}, {36526.999999997, "20000102"},  // rounds to midnight
      {-693595, "00010101"},  // 1 January of the year 1 (Julian)
  };
  std::vector<std::vector<Value>> rows;
  for (const Case& c : cases) rows.push_back({Num(c.value)});
  const Output run = WriteTable(kDbase3, {DateVar("d")}, rows);
  ASSERT_TRUE(run.status.ok()) << run.status.message();
  const Table t = ParseDbase3(run.bytes);
  ASSERT_EQ(t.fields[0].type, 'D');
  ASSERT_EQ(t.fields[0].width, 8);
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(t.cells[i][0], cases[i].ymd) << cases[i].value;
}

TEST(Dbase3, DatesOutsideTheFormat) {
  // -693596 and 2958466 each lie one day outside the first and last dates that the table above
  // accepts.
  const double bad[] = {-693596 /* 31 December 1 BC */, -2415018, 2958466, std::nan("")};
  for (double v : bad) {
    // The valid first record and the number column in front make sure that the message names the
    // right record and column, not simply the first ones.
    const Output run = WriteTable(kDbase3, {NumVar("n"), DateVar("When")}, {{Num(1), Num(1)}, {Num(2), Num(v)}});
    EXPECT_EQ(run.status.code, ErrorCode::DateOutOfRange) << v;
    EXPECT_EQ(run.failedAt, "record 1");
    EXPECT_NE(run.status.detail.find("column \"When\", record 2"), std::string::npos) << run.status.detail;
  }
}

// Twenty text columns declared 255 wide: each field is as wide as its longest text.
TEST(Dbase3, WidthsFittedToTheData) {
  std::vector<Variable> vars;
  std::vector<Value> first, second;
  std::vector<std::string> texts;
  for (int i = 0; i < 20; ++i) texts.push_back(std::string(static_cast<size_t>(i + 1), 'a' + i % 26));
  for (int i = 0; i < 20; ++i) {
    vars.push_back(TxtVar("t" + std::to_string(i)));
    first.push_back(Txt(texts[i]));
    second.push_back(i % 2 ? Txt("z") : Miss());
  }
  const Output run = WriteTable(kDbase3, vars, {first, second});
  ASSERT_TRUE(run.status.ok()) << run.status.message();
  const Table t = ParseDbase3(run.bytes);
  ASSERT_EQ(t.fields.size(), 20u);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(t.fields[i].width, i + 1);
  // One byte for the deletion flag, then the widths 1 + 2 + ... + 20 = 210.
  EXPECT_EQ(t.recordLength, 1 + 210);
  EXPECT_EQ(t.cells[1][1], "z ");
}

// Host text becomes code page 850; widths count encoded bytes; what cp850 lacks is '?';
// a text longer than 254 bytes is cut after 254 characters.
TEST(Dbase3, TextEncodingAndLength) {
  const std::string long300(300, 'x');
  // 260 letters are 520 bytes in UTF-8 but 260 in code page 850. The expected 254 letters show
  // that the cut is made on the encoded text; a cut at 254 bytes of UTF-8 would leave only 127.
  const std::string longUmlauts = [] {
    std::string s;
    for (int i = 0; i < 260; ++i) s += "\xc3\xa4";  // ä, two bytes in UTF-8, one in cp850
    return HostText(s);
  }();
  const Output run = WriteTable(kDbase3, {TxtVar("t")},
                             {{Txt(HostText("M\xc3\xbcller"))}, {Txt(HostText("5 \xe2\x82\xac"))},
                              {Txt(long300)}, {Txt(longUmlauts)}, {Txt("a,\"b\"")}, {Num(0.1)}});
  ASSERT_TRUE(run.status.ok()) << run.status.message();
  const Table t = ParseDbase3(run.bytes);
  ASSERT_EQ(t.fields[0].width, 254);
  // For a cell of nothing but blanks the search returns npos, and npos + 1 wraps to 0, so the
  // whole text is erased.
  auto trimmed = [](std::string s) { return s.erase(s.find_last_not_of(' ') + 1); };
  EXPECT_EQ(trimmed(t.cells[0][0]), "M\x81ller");
  EXPECT_EQ(trimmed(t.cells[1][0]), "5 ?");
  EXPECT_EQ(t.cells[2][0], std::string(254, 'x'));
  EXPECT_EQ(t.cells[3][0], std::string(254, '\x84'));
  EXPECT_EQ(trimmed(t.cells[4][0]), "a,\"b\"");
  EXPECT_EQ(trimmed(t.cells[5][0]), "0.1");
}

// Each limit on both sides of it.
TEST(Dbase3, Limits) {
  struct Case {
    const char* why;
    std::vector<Variable> vars;
    std::vector<std::vector<Value>> rows;
    ErrorCode code;
    std::string failedAt;
  };
  // All columns share the name "t", so the cases that succeed also need the writer to accept
  // repeated names.
  auto texts = [](size_t n) { return std::vector<Variable>(n, TxtVar("t")); };
  auto row = [](size_t n, std::string_view s) { return std::vector<Value>(n, Txt(s)); };
  const std::string w254(254, 'w'), w189(189, 'w'), w190(190, 'w');
  std::vector<Value> full = row(15, w254), over = row(15, w254);
  full.push_back(Txt(w189));  // 1 + 15 * 254 + 189 = 4000
  over.push_back(Txt(w190));
  // In the last case the first record is short and the second brings the total to 1 + 15 * 254 +
  // 190 = 4001. The error therefore has to come from the record that crosses the limit, not from
  // finish.
  const Case cases[] = {
      {"128 fields", texts(128), {row(128, "a")}, ErrorCode::Ok, ""},
      {"129 fields", texts(129), {row(129, "a")}, ErrorCode::TooManyFields, "begin"},
      {"no field", {}, {}, ErrorCode::BadVariable, "begin"},
      {"record of 4000 bytes", texts(16), {full}, ErrorCode::Ok, ""},
      {"record of 4001 bytes", texts(16), {row(16, "a"), over}, ErrorCode::RecordTooLong, "record 1"},
  };
  for (const Case& c : cases) {
    const Output run = WriteTable(kDbase3, c.vars, c.rows);
    EXPECT_EQ(run.status.code, c.code) << c.why << ": " << run.status.message();
    EXPECT_EQ(run.failedAt, c.failedAt) << c.why;
    if (c.code == ErrorCode::Ok) {
      const Table t = ParseDbase3(run.bytes);
      EXPECT_EQ(t.fields.size(), c.vars.size()) << c.why;
    } else {
      EXPECT_FALSE(run.status.detail.empty()) << c.why;
    }
  }
}

// A record that only numbers make too long is caught when the widths are chosen at the end,
// before anything is written.
TEST(Dbase3, RecordTooLongAtFinish) {
  // The texts alone reach 1 + 15 * 254 + 188 = 3999 bytes, within the limit of 4000. The 3
  // characters of "0.5" go past it, and a number's width is settled only once the whole column has
  // been seen.
  std::vector<Variable> vars(16, TxtVar("t"));
  vars.push_back(NumVar("n"));
  const std::string w254(254, 'w'), w188(188, 'w');
  std::vector<Value> r(15, Txt(w254));
  r.push_back(Txt(w188));
  r.push_back(Num(0.5));  // 1 + 15 * 254 + 188 + 3 = 4002
  const Output run = WriteTable(kDbase3, vars, {r});
  EXPECT_EQ(run.status.code, ErrorCode::RecordTooLong);
  EXPECT_TRUE(run.bytes.empty());
  EXPECT_NE(run.status.detail.find("4,002"), std::string::npos) << run.status.detail;
}

// Output failures reach the caller.
class FailingSink : public tblw::Sink {
 public:
  tblw::Status write(const void*, size_t) override {
    return tblw::Status::Fail(ErrorCode::DiskFull, "no room");
  }
};
// Replaces only the output of the memory host, so that everything the writer sends meets the
// failing sink.
class FailingHost : public tblw::MemoryHost {
 public:
  tblw::Sink& output() override { return failing; }
  FailingSink failing;
};

TEST(Dbase3, OutputFailureIsReported) {
  // Declared before the writer, so it is destroyed after it.
  FailingHost host;
  auto w = tblw::FindWriter(kDbase3)(host);
  const std::vector<Variable> vars = {NumVar("n")};
  ASSERT_TRUE(w->begin(vars).ok());
  const std::vector<Value> v = {Num(1)};
  // begin and record succeed although the sink refuses every write, so the disk error has to come
  // out of finish with its code unchanged.
  ASSERT_TRUE(w->record(v, 0).ok());
  EXPECT_EQ(w->finish().code, ErrorCode::DiskFull);
}

}  // namespace
