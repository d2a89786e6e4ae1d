// The delimited-text writer on its own, through an in-memory host: the bytes of each line.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/memory_host.h"
#include "engine/core/writer.h"
#include "tests/support/comma_locale.h"

namespace tblw {
namespace {

Value Num(double v) { return {ValueKind::Number, v, {}}; }
Value Txt(std::string_view t) { return {ValueKind::Text, 0.0, t}; }
// A default-constructed Value is the missing one; the tests below expect it to come out as an
// empty field.
Value Miss() { return {}; }

struct Output {
  Status status;
  std::string bytes;
};

// Drives a writer through a whole run: begin with the variables, one record call per row with its
// zero-based index, then finish. The first failed status ends the run and is the one returned;
// bytes then holds whatever had reached the sink.
Output Write(const std::vector<Variable>& vars, const std::vector<std::vector<Value>>& records,
          TextSettings text = {}) {
  MemoryHost host;
  host.text = text;
  auto writer = FindWriter(18)(host);
  Output run;
  run.status = writer->begin(vars);
  for (size_t i = 0; i < records.size() && run.status.ok(); ++i) {
    run.status = writer->record(records[i], i);
  }
  // Guarded so that the status of finish cannot replace that of a failed begin or record.
  if (run.status.ok()) run.status = writer->finish();
  run.bytes = host.sink.bytes;
  return run;
}

Variable V(const char* name, VarType type = VarType::Text) { return {name, type, 0, 0}; }

TEST(DelimitedWriter, FieldsThatWouldTearARecordAreQuoted) {
  struct Case {
    const char* what;
    TextSettings text;
    std::string field;
    std::string expected;
  };
  // The expected text covers the first field only. The 8 characters of say "hi" become 12: both
  // inner quotes are doubled and a pair goes around the whole. Once another quote character is
  // set, the same text needs no quoting.
  const Case cases[] = {
      {"plain", {}, "hello", "hello"},
      {"delimiter, no quote set", {}, "hello, world", "\"hello, world\""},
      {"inner quotes doubled", {}, "say \"hi\"", "\"say \"\"hi\"\"\""},
      {"LF", {}, "two\nlines", "\"two\nlines\""},
      {"CR", {}, "a\rb", "\"a\rb\""},
      {"tab file keeps commas", {'\t', 0, false}, "a,b", "a,b"},
      {"tab file quotes tabs", {'\t', 0, false}, "a\tb", "\"a\tb\""},
      {"quote char set: it quotes", {',', '\'', false}, "it's, so", "'it''s, so'"},
      {"quote char set: '\"' is plain", {',', '\'', false}, "say \"hi\"", "say \"hi\""},
      {"spaces stay bare", {}, "  padded  ", "  padded  "},
      {"host bytes pass through", {}, "M\xC3\xBCller", "M\xC3\xBCller"},
  };
  for (const Case& c : cases) {
    const Output run = Write({V("a"), V("b")}, {{Txt(c.field), Txt("x")}}, c.text);
    ASSERT_TRUE(run.status.ok()) << c.what;
    const char d = c.text.delimiter;
    EXPECT_EQ(run.bytes, std::string("a") + d + "b\r\n" + c.expected + d + "x\r\n") << c.what;
  }
}

TEST(DelimitedWriter, HeaderNamesAreQuotedLikeFields) {
  const Output run = Write({V("Amount, EUR"), V("")}, {});
  ASSERT_TRUE(run.status.ok());
  // The empty second name gets no quotes, as the comma before it already keeps the line from being
  // blank.
  EXPECT_EQ(run.bytes, "\"Amount, EUR\",\r\n");
}

TEST(DelimitedWriter, MissingValuesAreEmptyAndAOneColumnLineNeverGoesBlank) {
  Output run = Write({V("a"), V("b"), V("c")}, {{Miss(), Txt("x"), Miss()}, {Miss(), Miss(), Miss()}});
  EXPECT_EQ(run.bytes, "a,b,c\r\n,x,\r\n,,\r\n");
  // A blank line is skipped by readers: the record would be lost.
  run = Write({V("")}, {{Miss()}, {Txt("")}, {Txt("v")}});
  // Header, missing value and empty text would each leave a blank line here, so each is written as
  // a bare pair of quotes.
  EXPECT_EQ(run.bytes, "\"\"\r\n\"\"\r\n\"\"\r\nv\r\n");
}

TEST(DelimitedWriter, NumbersInShortestRoundTripForm) {
  struct Case {
    double value;
    const char* expected;
  };
  // 0.30000000000000004 is the double next to 0.3 and needs all 17 digits to read back as itself,
  // while 0.1 needs one. NaN and infinity come out as an empty field.
  const Case cases[] = {
      {0.1, "0.1"},
      {1.5, "1.5"},
      {-2.0, "-2"},
      {123456789012.0, "123456789012"},
      {1e300, "1e+300"},
      {5e-324, "5e-324"},
      {0.30000000000000004, "0.30000000000000004"},
      {std::numeric_limits<double>::quiet_NaN(), ""},
      {std::numeric_limits<double>::infinity(), ""},
  };
  for (const Case& c : cases) {
    const Output run = Write({V("n", VarType::Numeric)}, {{Num(c.value)}});
    ASSERT_TRUE(run.status.ok());
    // The record has a single column, so an empty field shows up as a pair of quotes.
    const std::string field = *c.expected ? c.expected : "\"\"";
    EXPECT_EQ(run.bytes, "n\r\n" + field + "\r\n") << c.value;
  }
}

TEST(DelimitedWriter, DatesAsIsoText) {
  struct Case {
    double value;
    const char* expected;
  };
  // Values count days from 1899-12-30, with the time of day as the fraction. 61 is 59 days after
  // 1900-01-01, which is 1 March because 1900 had no 29 February. -0.25 lies six hours before day
  // 0, hence 18:00 on the 29th.
  const Case cases[] = {
      {2.0, "1900-01-01"},
      {61.0, "1900-03-01"},
      {36526.0, "2000-01-01"},
      {36526.75, "2000-01-01 18:00:00"},
      {36526.0 + 45296789.0 / 86400000.0, "2000-01-01 12:34:56.789"},
      {-0.25, "1899-12-29 18:00:00"},
      {-693595.0, "0001-01-01"},   // Julian 1 January of the year 1
      {-693961.0, "0000-01-01"},   // 1 BC, ISO's year 0
  };
  for (const Case& c : cases) {
    const Output run = Write({V("d", VarType::Date), V("t")}, {{Num(c.value), Txt("x")}});
    ASSERT_TRUE(run.status.ok()) << c.value;
    EXPECT_EQ(run.bytes, std::string("d,t\r\n") + c.expected + ",x\r\n") << c.value;
  }
}

TEST(DelimitedWriter, TextInNumericOrDateVariableIsWrittenAsIs) {
  // The kind of the value decides, not the type of the variable: text skips number and date
  // formatting but is still quoted when it holds the delimiter.
  const Output run = Write({V("n", VarType::Numeric), V("d", VarType::Date)},
                        {{Txt("n/a"), Txt("soon, maybe")}});
  EXPECT_EQ(run.bytes, "n,d\r\nn/a,\"soon, maybe\"\r\n");
}

TEST(DelimitedWriter, DateOutsideTheCalendarFailsWithItsColumnAndRecord) {
  const Output run = Write({V("When", VarType::Date)}, {{Num(1.0)}, {Num(1e9)}});
  ASSERT_EQ(run.status.code, ErrorCode::DateOutOfRange);
  // The writer was given index 1 for this row; the message counts records from 1 and so says 2.
  EXPECT_EQ(run.status.detail, "column When, record 2: 1e+09");
}

TEST(DelimitedWriter, CommaDecimalLocaleChangesNoByte) {
  const std::vector<Variable> vars = {V("n", VarType::Numeric), V("d", VarType::Date)};
  const std::vector<std::vector<Value>> records = {{Num(1.5), Num(36526.5)},
                                                  {Num(-1234567.25), Num(0.001)}};
  const std::string plain = Write(vars, records).bytes;
  if (std::setlocale(LC_ALL, CommaDecimalLocale()) == nullptr)
    GTEST_SKIP() << "no " << CommaDecimalLocale();
  const std::string german = Write(vars, records).bytes;
  // The locale belongs to the whole process, so it is put back before anything else runs.
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(german, plain);
  // 0.001 of a day is 86.4 seconds, hence 00:01:26.400.
  EXPECT_EQ(plain, "n,d\r\n1.5,2000-01-01 12:00:00\r\n-1234567.25,1899-12-30 00:01:26.400\r\n");
}

}  // namespace
}  // namespace tblw
