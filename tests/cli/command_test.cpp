// The gridsend command as a user runs it: exit statuses, messages, ranges, titles, the date
// question of the database formats.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "run_program.h"

namespace fs = std::filesystem;

namespace {

// Each test gets a directory of its own, named by process id and test name, so tests that run side
// by side don't meet in one file. Inputs go in through Write, Gridsend runs the program, and Read
// fetches the result.
class Command : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("gridsend_cli_" + std::to_string(getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that ended before its TearDown may have left a directory of the same name; its files
    // would upset the checks that no output exists.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  std::string Path(const std::string& name) const { return (dir / name).string(); }
  std::string Write(const std::string& name, const std::string& text) const {
    // The stream is a temporary that closes at the end of this statement, so the whole text is
    // written out before a program opens the path. Binary mode keeps "\n" as one byte.
    std::ofstream(Path(name), std::ios::binary) << text;
    return Path(name);
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // args is a copy, so the added switch doesn't reach the caller's list. Several tests compare the
  // error output with an exact text, where progress messages would be in the way.
  static ProgramResult Gridsend(std::vector<std::string> args) {
    // Right after the command, so that it never stands where an option's value belongs.
    if (!args.empty() && args[0] == "export") args.insert(args.begin() + 1, "--no-progress");
    return RunProgram(GRIDSEND_PROGRAM, args);
  }

  fs::path dir;
};

// One title row and three records in three columns. Ranges count the records alone: row 1 is
// alpha, row 3 is delta, and there is no row 4 and no column D.
const char* const Sheet =
    "id,name,amount\n"
    "1,alpha,1.5\n"
    "2,\"beta, gamma\",2.25\n"
    "3,delta,-3\n";

// Status 2 stands for a wrong call or an input that can't be read; an export refused for what its
// data hold gives 1, as in the tests below. The Write calls in the table run while it is built, so
// those input files exist before the first run.
TEST_F(Command, UsageErrorsExitWithTwo) {
  std::string in = Write("in.csv", Sheet);
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* err;
  } cases[] = {
      {"no command", {}, "usage:"},
      {"unknown command", {"import", in, Path("o.csv")}, "unknown command"},
      {"one path", {"export", in}, "INPUT and OUTPUT"},
      {"unknown option", {"export", in, Path("o.csv"), "--fast"}, "unknown option"},
      {"bad answer", {"export", in, Path("o.csv"), "--mixed-dates", "maybe"}, "ask, yes or no"},
      {"option without value", {"export", in, Path("o.csv"), "--type"}, "needs a value"},
      {"missing input", {"export", Path("none.csv"), Path("o.csv")}, "none.csv"},
      {"input of no known kind", {"export", Write("in.dat", Sheet), Path("o.csv")}, ".csv"},
      {"output type unknown", {"export", in, Path("o.out")}, "--type"},
      {"no range", {"export", in, Path("o.csv"), "--range", "A0:B2"}, "no range"},
      {"range text", {"export", in, Path("o.csv"), "--range", "1:2"}, "no range"},
      {"range too wide", {"export", in, Path("o.csv"), "--range", "A1:D2"}, "column 4"},
      {"range too long", {"export", in, Path("o.csv"), "--range", "A4:A1"}, "row 4"},
      {"a range of titles only", {"export", Write("t.csv", "a,b\n"), Path("o.csv"), "--range", "A1"},
       "no data rows"},
      {"unknown type", {"export", in, Path("o.csv"), "--type", "foo"},
       "unknown type 'foo'; the types are csv tab txt xls db db2 db3 (or dbf) wks wq1 wrk"},
      {"a type with a blank", {"export", in, Path("o.csv"), "--type", "CSV "}, "unknown type"},
      {"an empty type", {"export", in, Path("o.csv"), "--type", ""}, "unknown type"},
      {"bad delimiter", {"export", in, Path("o.csv"), "--delimiter", "ab"}, "--delimiter takes"},
      {"quote as delimiter", {"export", in, Path("o.csv"), "--delimiter", "\""}, "--delimiter"},
      {"bad input type", {"export", in, Path("o.csv"), "--input-type", "xml"},
       "csv, tsv, xlsx, ods or xls"},
      {"standard output without a type", {"export", in, "-"}, "needs --type"},
      {"output is input", {"export", in, in}, "the output file is the input file"},
      {"unclosed quote", {"export", Write("q.csv", "a\n\"x\n"), Path("o.csv")}, "line 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramResult r = Gridsend(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(Path("o.csv")));
  }
}

TEST_F(Command, HelpAndVersion) {
  ProgramResult help = RunProgram(GRIDSEND_PROGRAM, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("gridsend export INPUT OUTPUT"), std::string::npos);
  ProgramResult version = RunProgram(GRIDSEND_PROGRAM, {"version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("DLL version 1.00", 0), 0u) << version.out;
}

// Lines end in CR LF though the input has LF alone. A field is quoted where it holds the
// delimiter: "beta, gamma" in the comma file, but not x,y in the tab file.
TEST_F(Command, WritesTheFileAndTakesTheTypeFromTheExtension) {
  std::string in = Write("in.csv", Sheet);
  ProgramResult r = Gridsend({"export", in, Path("out.csv")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(Read(Path("out.csv")),
            "id,name,amount\r\n1,alpha,1.5\r\n2,\"beta, gamma\",2.25\r\n3,delta,-3\r\n");
  // A tab-separated input and output, the type in capitals.
  std::string tsv = Write("in.tsv", "id\tname\n7\tx,y\n");
  r = Gridsend({"export", tsv, Path("out.dat"), "--type", "TAB"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Read(Path("out.dat")), "id\tname\r\n7\tx,y\r\n");
}

// Types are checked before anything is read, in either case; dbf is another name of db3.
TEST_F(Command, TypesInEitherCaseAndDbfForDbaseThree) {
  std::string in = Write("in.csv", Sheet);
  for (const char* type : {"dbf", "DBF", "db3", "Db3"}) {
    SCOPED_TRACE(type);
    ProgramResult r = Gridsend({"export", in, Path("out.dat"), "--type", type});
    ASSERT_EQ(r.status, 0) << r.err;
    // The first byte of a dBase file gives its version; 3 is dBase III without a memo file.
    EXPECT_EQ(Read(Path("out.dat")).substr(0, 1), "\x03") << "a dBase III file";
    // Without this, a later turn that wrote nothing could pass on the file of the turn before.
    fs::remove(Path("out.dat"));
  }
}

// A file of titles only gives a table of its fields, or its title row, with no records.
TEST_F(Command, TitlesOnlyGiveATableWithoutRecords) {
  std::string in = Write("titles.csv", "id,name\n");
  // A null type leaves the choice to the extension. db2 shares .dbf with dBase III, so it needs
  // the option, and a file name of its own to keep t.dbf for the check below.
  struct Case {
    const char* output;
    const char* type;
  } cases[] = {{"t.csv", nullptr}, {"t.tab", nullptr}, {"t.txt", nullptr}, {"t.xls", nullptr},
               {"t.db", nullptr},  {"t.dbf", nullptr}, {"t2.dbf", "db2"},  {"t.wks", nullptr},
               {"t.wq1", nullptr}, {"t.wrk", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    std::vector<std::string> args = {"export", in, Path(c.output)};
    if (c.type != nullptr) args.insert(args.end(), {"--type", c.type});
    ProgramResult r = Gridsend(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(Path(c.output)));
  }
  EXPECT_EQ(Read(Path("t.csv")), "id,name\r\n");
  EXPECT_EQ(Read(Path("t.tab")), "id\tname\r\n");
  const std::string dbf = Read(Path("t.dbf"));
  // substr(4, 4) throws on a text shorter than 4 bytes, so the size is asserted first. Bytes 4 to
  // 7 of a dBase III header are the record count, low byte first.
  ASSERT_GE(dbf.size(), 8u);
  EXPECT_EQ(dbf.substr(4, 4), std::string(4, '\0')) << "no records";
}

// What a format must change is said after the export, or with --strict refused before the
// target changes.
TEST_F(Command, CutTextsAreNotedOrWithStrictRefused) {
  // 300 characters pass the 254 bytes that a dBase text field takes here, so 46 are cut. The euro
  // sign is three bytes in UTF-8 but counts as one replaced character.
  const std::string text(300, 't');
  std::string in = Write("in.csv", "name,n\n" + text + ",1\nK\xE2\x82\xACse,2\n");  // a euro sign
  ProgramResult noted = Gridsend({"export", in, Path("out.dbf")});
  EXPECT_EQ(noted.status, 0) << noted.err;
  EXPECT_EQ(noted.err,
            "note: column \"name\": 1 text cut to 254 bytes, 1 character replaced by '?'\n");
  // The target exists beforehand, so the last check on it can tell an untouched file from one that
  // a refused export emptied or removed.
  Write("old.dbf", "old");
  ProgramResult strict = Gridsend({"export", in, Path("old.dbf"), "--strict"});
  EXPECT_EQ(strict.status, 1);
  EXPECT_NE(strict.err.find("column name, record 1"), std::string::npos) << strict.err;
  EXPECT_EQ(Read(Path("old.dbf")), "old");
  // A format that holds both texts whole changes nothing, strict or not.
  ProgramResult csv = Gridsend({"export", in, Path("out.csv"), "--strict"});
  EXPECT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(csv.err, "");
}

// Range rows are records, and the title row is added to the output each time: B2:C3 gives the
// titles of B and C, then records 2 and 3, so alpha is missing. Column letters may be small.
TEST_F(Command, CornersInEitherOrderGiveTheSameFile) {
  std::string in = Write("in.csv", Sheet);
  const char* ranges[] = {"B2:C3", "C3:B2", "b3:c2", "C2:B3"};
  for (const char* range : ranges) {
    ProgramResult r = Gridsend({"export", in, Path(std::string("r") + range + ".csv"), "--range", range});
    ASSERT_EQ(r.status, 0) << range << ": " << r.err;
  }
  std::string expected = "name,amount\r\n\"beta, gamma\",2.25\r\ndelta,-3\r\n";
  for (const char* range : ranges)
    EXPECT_EQ(Read(Path(std::string("r") + range + ".csv")), expected) << range;
  // A single cell is a whole range: the title of column A and record 1.
  ProgramResult one = Gridsend({"export", in, Path("one.csv"), "--range", "A1"});
  ASSERT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(Read(Path("one.csv")), "id\r\n1\r\n");
}

// The first line is data here, so 5,x stays a record and the titles are made from the column
// letters.
TEST_F(Command, NoHeaderNamesColumnsByLetters) {
  std::string in = Write("in.csv", "5,x\n6,y\n");
  ProgramResult r = Gridsend({"export", in, Path("out.csv"), "--no-header"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Read(Path("out.csv")), "A,B\r\n5,x\r\n6,y\r\n");
}

// The second title is blanks only and trims down to nothing. The .xls and .csv exports accept
// that; the Paradox export refuses it with status 1 and leaves no file.
TEST_F(Command, ATitleOfBlanks) {
  std::string in = Write("in.csv", "  id  ,   \n1,a\n");
  ProgramResult xls = Gridsend({"export", in, Path("out.xls")});
  EXPECT_EQ(xls.status, 0) << xls.err;
  EXPECT_TRUE(fs::exists(Path("out.xls")));
  ProgramResult csv = Gridsend({"export", in, Path("out.csv")});
  ASSERT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(Read(Path("out.csv")), "id,\r\n1,a\r\n") << "titles are trimmed";
  ProgramResult db = Gridsend({"export", in, Path("out.db")});
  EXPECT_EQ(db.status, 1);
  EXPECT_EQ(db.err, "Error: Paradox file format requires column titles.\n");
  EXPECT_FALSE(fs::exists(Path("out.db")));
}

TEST_F(Command, MixedDateColumnAsksOrTakesTheAnswerGiven) {
  // One column of dates, some with a time of day and some without.
  std::string in = Write("in.csv", "when,n\n2024-01-02,1\n2024-01-03 10:30,2\n2024-01-04,3\n");
  const std::string question = "Do you want to export anyway ?";

  ProgramResult no = Gridsend({"export", in, Path("no.dbf"), "--mixed-dates", "no"});
  EXPECT_EQ(no.status, 1);
  EXPECT_NE(no.err.find(question), std::string::npos) << no.err;
  // A refusal by answer isn't reported as a failure: there is status 1 and the question, but no
  // "Error" line like the one for the missing Paradox title.
  EXPECT_EQ(no.err.find("Error"), std::string::npos) << "No ends the export silently";
  EXPECT_FALSE(fs::exists(Path("no.dbf")));

  // Without a terminal and without the option the answer is No.
  ProgramResult ask = Gridsend({"export", in, Path("ask.dbf")});
  // RunProgram ties standard input to /dev/null, so nobody can answer and the export ends as it
  // does with no.
  EXPECT_EQ(ask.status, 1);
  EXPECT_NE(ask.err.find(question), std::string::npos);
  EXPECT_FALSE(fs::exists(Path("ask.dbf")));

  // An answer given by option doesn't silence the question; it lets the export go on and write the
  // file.
  ProgramResult yes = Gridsend({"export", in, Path("yes.dbf"), "--mixed-dates", "yes"});
  EXPECT_EQ(yes.status, 0) << yes.err;
  EXPECT_NE(yes.err.find(question), std::string::npos);
  EXPECT_TRUE(fs::exists(Path("yes.dbf")));

  // The delimited types never ask.
  ProgramResult csv = Gridsend({"export", in, Path("out.csv")});
  EXPECT_EQ(csv.status, 0);
  EXPECT_EQ(csv.err, "");
}

TEST_F(Command, EveryTypeOfTheExampleIsWritten) {
  const std::string example = std::string(GRIDSEND_EXAMPLES) + "/sales.csv";
  struct Case {
    const char* output;
    const char* type;
  } cases[] = {{"s.csv", nullptr}, {"s.tab", nullptr}, {"s.txt", nullptr}, {"s.xls", nullptr},
               {"s.db", nullptr},  {"s.dbf", nullptr}, {"s2.dbf", "db2"},  {"s.wks", nullptr},
               {"s.wq1", nullptr}, {"s.wrk", nullptr}};
  for (const Case& c : cases) {
    std::vector<std::string> args = {"export", example, Path(c.output), "--mixed-dates", "yes"};
    if (c.type != nullptr) {
      args.push_back("--type");
      args.push_back(c.type);
    }
    ProgramResult r = Gridsend(args);
    EXPECT_EQ(r.status, 0) << c.output << ": " << r.err;
    // file_size throws when the file is missing; taking 0 instead turns that into an ordinary
    // failure that names the output.
    EXPECT_GT(fs::exists(Path(c.output)) ? fs::file_size(Path(c.output)) : 0u, 0u) << c.output;
  }
}

// German settings use a decimal comma: 1.5 would come out as 1,5 and look like two fields of the
// CSV file. The program is run directly because Gridsend passes no environment, so --no-progress
// is given by hand.
TEST_F(Command, TheHostLocaleChangesNoNumber) {
  std::string in = Write("in.csv", "x,d\n1.5,2024-01-02 10:30\n-0.25,2024-01-03\n");
  ProgramResult r = RunProgram(GRIDSEND_PROGRAM, {"export", in, Path("out.csv"), "--no-progress"},
                               {"LC_ALL=de_DE.UTF-8"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Read(Path("out.csv")), "x,d\r\n1.5,2024-01-02 10:30\r\n-0.25,2024-01-03\r\n");
}

}  // namespace
