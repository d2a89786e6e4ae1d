// The field-name rule shared by dBase II and dBase III.
#include <gtest/gtest.h>

#include <set>

#include "engine/dbase/dbase.h"
#include "tests/dbase/dbase_test_support.h"
#include "tests/support/host_text.h"

namespace {

using tblw::dbase::MakeFieldNames;

// All of a case's names go to MakeFieldNames in one call, so their order counts: out[i] belongs to
// in[i], and a result can depend on the column's position and on the names before it.
struct NameCase {
  const char* why;
  std::vector<std::string> in;
  std::vector<std::string> out;
};

// In the cut collision both names shorten to ABCDEFGHIJ, so the second gives up two more letters
// to fit its suffix within ten: ABCDEFGH_1. In the row A, A, A_1 the second column has already
// taken A_1, so the third becomes A_1_1.
const NameCase kNameCases[] = {
    {"upper case", {"amount"}, {"AMOUNT"}},
    {"kept as is", {"A_1"}, {"A_1"}},
    {"blank inside", {"first name"}, {"FIRST_NAME"}},
    {"run of punctuation is one underscore, none at the ends", {"Amount (EUR)"}, {"AMOUNT_EUR"}},
    {"cut to ten", {"VeryLongColumnName"}, {"VERYLONGCO"}},
    {"no underscore left at the cut", {"ABCDEFGHI JKL"}, {"ABCDEFGHI"}},
    {"accents folded", {"Müller", "Straße", "Ærø"}, {"MULLER", "STRASSE", "AERO"}},
    // Every letter here is in code page 1252, so that a Win32 host hands it over as well.
    {"decomposed letters lose their marks", {"Šx", "Žena", "Ÿ"}, {"SX", "ZENA", "Y"}},
    {"letters Unicode keeps whole are spelled", {"Œuvre", "Þór", "Øst"},
     {"OEUVRE", "THOR", "OST"}},
    {"compatibility forms", {"x²", "Brand™", "ªb"}, {"X2", "BRANDTM", "AB"}},
    {"a symbol without letters is a separator", {"a€b", "µ"}, {"A_B", "F2"}},
    {"starts with a digit", {"2024"}, {"F2024"}},
    {"digit start, then cut", {"1234567890"}, {"F123456789"}},
    {"empty name by column", {"a", "", "c", ""}, {"A", "F2", "C", "F4"}},
    {"nothing usable", {"***", "€"}, {"F1", "F2"}},
    {"collision after upper-casing", {"Name", "NAME", "name"}, {"NAME", "NAME_1", "NAME_2"}},
    {"collision after the cut keeps ten", {"ABCDEFGHIJ1", "ABCDEFGHIJ2"}, {"ABCDEFGHIJ", "ABCDEFGH_1"}},
    {"suffix shortens the base further", {"x", "x", "x", "x", "x", "x", "x", "x", "x", "x", "x", "x"},
     {"X", "X_1", "X_2", "X_3", "X_4", "X_5", "X_6", "X_7", "X_8", "X_9", "X_10", "X_11"}},
    {"a later name equal to an earlier suffix", {"A", "A", "A_1"}, {"A", "A_1", "A_1_1"}},
    {"generated name meets a real one", {"F2", ""}, {"F2", "F2_1"}},
};

TEST(DbaseFieldNames, RuleTable) {
  for (const NameCase& c : kNameCases) {
    std::vector<tblw::Variable> vars;
    for (const std::string& n : c.in) vars.push_back(dbtest::TxtVar(HostText(n)));
    // Whole lists are compared, so a missing or extra name fails too, and EXPECT lets the
    // remaining rows run after a failure.
    EXPECT_EQ(MakeFieldNames(vars), c.out) << c.why;
  }
}

// The note names every field that is more than its column's name upper-cased.
TEST(DbaseFieldNames, RenamedFieldsAreListed) {
  struct Case {
    const char* why;
    std::vector<std::string> in;
    // One text for all columns, in column order and joined by a comma and a blank; empty when no
    // field is listed.
    std::string note;
  };
  const Case cases[] = {
      {"upper-casing alone is no change", {"Name", "qty"}, ""},
      {"shortened, then renamed to stay unique", {"temperature_min", "temperature_max"},
       "temperature_min as TEMPERATUR, temperature_max as TEMPERAT_1"},
      {"spelled in ASCII", {"Müller", "id"}, "Müller as MULLER"},
      {"empty and blank names are made up", {"", "a b"}, "column 1 as F1, a b as A_B"},
  };
  for (const Case& c : cases) {
    std::vector<tblw::Variable> vars;
    for (const std::string& n : c.in) vars.push_back(dbtest::TxtVar(HostText(n)));
    // The expected note goes through HostText as well, because it quotes the column names in the
    // form in which the host passed them.
    EXPECT_EQ(tblw::dbase::RenamedFields(vars, MakeFieldNames(vars)), HostText(c.note)) << c.why;
  }
}

// Whatever a host names its columns, every name follows the rule and all are distinct.
TEST(DbaseFieldNames, AnyInputGivesValidDistinctNames) {
  // The empty test comes first because n[0] is read right after it. Plain character ranges keep
  // the result independent of the locale, and any byte outside ASCII fails.
  auto valid = [](const std::string& n) {
    if (n.empty() || n.size() > 10 || n[0] < 'A' || n[0] > 'Z') return false;
    for (char c : n) {
      if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    }
    return true;
  };
  std::vector<tblw::Variable> vars;
  const char* pieces[] = {"", " ", "_", "9", "Ab", "ü", "€", "\xff", "ABCDEFGHIJKL", "x y", "F1"};
  // i % 11 picks the first piece and i / 11 the second: i = 15 gives "Ab" and " ". The 121 pairs
  // are used up at i = 120, so the last seven inputs repeat the first seven exactly and must still
  // get names of their own.
  for (int i = 0; i < 128; ++i) {
    vars.push_back(dbtest::TxtVar(std::string(pieces[i % 11]) + pieces[(i / 11) % 11]));
  }
  const auto names = MakeFieldNames(vars);
  ASSERT_EQ(names.size(), vars.size());
  // The set drops duplicates, so equal sizes mean that no name occurs twice.
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
  for (const std::string& n : names) EXPECT_TRUE(valid(n)) << n;
}

}  // namespace
