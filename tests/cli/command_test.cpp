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

// Each test runs the gridsend program as a child process and judges it by exit status, the two
// outputs and the files left behind. gtest makes a new fixture object for every test, so no test
// sees the files of another.
class Command : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name together keep apart test programs that run at the same time
    // and the tests within one of them. A directory left by an earlier process with the same id is
    // cleared before use.
    dir = fs::temp_directory_path() /
          ("gridsend_cli_" + std::to_string(getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  // gtest calls this also after a failed ASSERT, so the files go whatever the outcome.
  void TearDown() override { fs::remove_all(dir); }

  std::string Path(const std::string& name) const { return (dir / name).string(); }
  std::string Write(const std::string& name, const std::string& text) const {
    // The stream is a temporary and closes at the end of this statement, so the text is on disk
    // before the path goes to a child process. Binary mode keeps the bytes as given, which the
    // encoding tests need.
    std::ofstream(Path(name), std::ios::binary) << text;
    return Path(name);
  }
  // A file that can't be opened reads as an empty string and throws nothing, so a missing output
  // shows up as a failed comparison with the expected text.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Takes its own copy of the arguments because it may add one: {"export", in, out} runs as export
  // --no-progress in out. Put at the end instead, the flag would be taken as the value in a case
  // such as "--type" without one. Other commands and an empty list pass unchanged.
  static ProgramResult Gridsend(std::vector<std::string> args) {
    // Right after the command, so that it never stands where an option's value belongs.
    if (!args.empty() && args[0] == "export") args.insert(args.begin() + 1, "--no-progress");
    return RunProgram(GRIDSEND_PROGRAM, args);
  }

  fs::path dir;
};

// Three columns and three data rows under the titles. Ranges count rows from the first data row,
// so column D (4) and row 4 are the first ones outside; the range errors below rest on that, and
// so must any change to this text.
const char* const Sheet =
    "id,name,amount\n"
    "1,alpha,1.5\n"
    "2,\"beta, gamma\",2.25\n"
    "3,delta,-3\n";

// A usage error is its line and the pointer to --help; an input error is one line naming the
// file it concerns. Both exit with 2 and write nothing.
TEST_F(Command, UsageAndInputErrorsExitWithTwo) {
  // The Write calls inside the table run while the array is built, so all the input files exist
  // before the first case runs. none.csv is only named, never written, which makes it the missing
  // input.
  std::string in = Write("in.csv", Sheet);
  const std::string out = Path("o.csv");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* err;
    std::string file;  // "": a usage error
  } cases[] = {
      {"no command", {}, "no command given", ""},
      {"unknown command", {"import", in, out}, "unknown command 'import'", ""},
      {"unknown option first", {"--fast"}, "unknown option '--fast'", ""},
      {"one path", {"export", in}, "INPUT and OUTPUT", ""},
      {"three paths", {"export", in, out, out}, "not also", ""},
      {"unknown option", {"export", in, out, "--fast"}, "unknown option '--fast'", ""},
      {"unknown short option", {"export", in, out, "-x"}, "unknown option '-x'", ""},
      {"a flag given a value", {"export", in, out, "--quiet=1"}, "--quiet takes no value", ""},
      {"bad answer", {"export", in, out, "--mixed-dates", "maybe"}, "ask, yes or no", ""},
      {"option without value", {"export", in, out, "--type"}, "-t/--type needs a value", ""},
      {"short option without value", {"export", in, out, "-r"}, "-r/--range needs a value", ""},
      {"long option without short", {"export", in, out, "--na"}, "--na needs a value", ""},
      {"version with more", {"--version", "x"}, "takes no arguments", ""},
      {"bad delimiter", {"export", in, out, "-d", "ab"}, "--delimiter takes", ""},
      {"quote as delimiter", {"export", in, out, "--delimiter", "\""}, "--delimiter", ""},
      {"bad input type", {"export", in, out, "--input-type", "xml"},
       "csv, tsv, xlsx, ods or xls", ""},
      {"missing input", {"export", Path("none.csv"), out}, "No such file", Path("none.csv")},
      {"input of no known kind", {"export", Write("in.dat", Sheet), out}, ".csv",
       Path("in.dat")},
      {"output type unknown", {"export", in, Path("o.out")}, "--type", Path("o.out")},
      {"no range", {"export", in, out, "--range", "A0:B2"}, "no range", in},
      {"range text", {"export", in, out, "-r", "1:2"}, "no range", in},
      {"range too wide", {"export", in, out, "--range", "A1:D2"}, "column 4", in},
      {"range too long", {"export", in, out, "--range", "A4:A1"}, "row 4", in},
      {"a range of titles only", {"export", Write("t.csv", "a,b\n"), out, "--range", "A1"},
       "no data rows", Path("t.csv")},
      {"unknown type", {"export", in, out, "--type", "foo"},
       "unknown type 'foo'; the types are csv tab txt xls db db2 db3 (or dbf) wks wq1 wrk", out},
      {"a type with a blank", {"export", in, out, "-t", "CSV "}, "unknown type", out},
      {"an empty type", {"export", in, out, "--type", ""}, "unknown type", out},
      {"standard output without a type", {"export", in, "-"}, "needs --type", "-"},
      {"output is input", {"export", in, in}, "the output file is the input file", in},
      {"unclosed quote", {"export", Write("q.csv", "a\n\"x\n"), out}, "line 2", Path("q.csv")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramResult r = Gridsend(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    // An empty file field selects the two-line form, any other the one-line form that starts with
    // that path. For standard output the name in the message is "-".
    if (c.file.empty()) {
      // rfind with position 0 can match only at the very start, so this asks whether the text
      // begins with the prefix.
      EXPECT_EQ(r.err.rfind("gridsend: ", 0), 0u) << r.err;
      // Without a line end, end is npos and end + 1 wraps to 0; substr then gives the whole
      // message, and the comparison fails without an exception.
      const std::size_t end = r.err.find('\n');
      EXPECT_EQ(r.err.substr(end + 1), "try 'gridsend --help'\n") << r.err;
    } else {
      EXPECT_EQ(r.err.rfind("gridsend: " + c.file + ": ", 0), 0u) << r.err;
      // The first line end must also be the last character, which allows exactly one line. For an
      // empty text both sides would be npos, so it is the prefix check above that demands a
      // message.
      EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    }
    EXPECT_EQ(r.out, "");
    // The table shares one output path and nothing removes it between cases, so a file written by
    // one case would fail this check in the later ones too.
    EXPECT_FALSE(fs::exists(out));
  }
}

TEST_F(Command, HelpAndVersion) {
  for (const char* asked : {"--help", "-h"}) {
    // The help and version runs go straight to RunProgram, so that "export --help" is tested with
    // just these arguments and no added --no-progress.
    ProgramResult help = RunProgram(GRIDSEND_PROGRAM, {asked});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("gridsend export INPUT OUTPUT"), std::string::npos);
  }
  ProgramResult inExport = RunProgram(GRIDSEND_PROGRAM, {"export", "--help"});
  EXPECT_EQ(inExport.status, 0);
  EXPECT_NE(inExport.out.find("-t, --type TYPE"), std::string::npos);
  // The program's own version first, as peers say theirs; `version` keeps the plug-in's text.
  for (const char* asked : {"--version", "-V"}) {
    ProgramResult program = RunProgram(GRIDSEND_PROGRAM, {asked});
    EXPECT_EQ(program.status, 0);
    EXPECT_EQ(program.out.substr(0, program.out.find('\n')), "gridsend 1.0.0") << program.out;
  }
  ProgramResult version = RunProgram(GRIDSEND_PROGRAM, {"version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("DLL version 1.00", 0), 0u) << version.out;
}

// Every short form does what its long form does, also run together (-qt csv) or with the
// value attached (-tcsv), and options may stand before, between or after the operands.
TEST_F(Command, ShortFormsAreTheLongOnes) {
  // Byte FC is u-umlaut in latin1 and must come out as C3 BC, its UTF-8 form, so the encoding
  // option has to take effect. The range B1 keeps the second column and the first data row: the
  // title "name" stays, and id and Zoe drop out.
  std::string in = Write("in.csv", "id;name\n1;M\xFCller\n2;Zoe\n");  // latin1
  const std::string expected = "name\r\nM\xC3\xBCller\r\n";
  struct Case {
    const char* name;
    std::string output;
    std::vector<std::string> args;
  } cases[] = {
      {"long", Path("a.txt"), {"--type", "csv", "--encoding", "latin1", "--delimiter",
                               "semicolon", "--range", "B1:B1"}},
      {"short", Path("b.txt"), {"-t", "csv", "-e", "latin1", "-d", ";", "-r", "B1"}},
      {"attached", Path("c.txt"), {"-tcsv", "-elatin1", "-d;", "-rB1"}},
      {"equals", Path("d.txt"), {"--type=csv", "--encoding=latin1", "--delimiter=;",
                                 "--range=B1"}},
      {"run together", Path("e.txt"), {"-qtcsv", "-e", "latin1", "-d", ";", "-r", "B1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The options after the operands, before them, and between them.
    for (int place = 0; place < 3; ++place) {
      std::vector<std::string> args = {"export", in, c.output};
      // args holds three entries here, so place 0 inserts at index 3, after both operands, place 1
      // at index 2, between them, and place 2 at index 1, before them. A place of 3 would put the
      // options in front of the command itself.
      args.insert(args.begin() + 3 - place, c.args.begin(), c.args.end());
      ProgramResult r = Gridsend(args);
      ASSERT_EQ(r.status, 0) << place << ": " << r.err;
      EXPECT_EQ(Read(c.output), expected) << place;
      // Without the removal, the next placement could pass on the file this one wrote.
      fs::remove(c.output);
    }
  }
  // Options after the operands also where the environment asks getopt for POSIX order.
  ProgramResult posix = RunProgram(GRIDSEND_PROGRAM,
                                   {"export", in, Path("p.txt"), "-q", "-tcsv", "-elatin1", "-d;",
                                    "-rB1"},
                                   {"POSIXLY_CORRECT=1"});
  // With POSIXLY_CORRECT set, getopt by itself stops at the first operand and would leave -q and
  // the rest as further operands. Success and the expected text show that they are still read as
  // options.
  EXPECT_EQ(posix.status, 0) << posix.err;
  EXPECT_EQ(Read(Path("p.txt")), expected);
  // "--" lets an operand start with "-".
  Write("-dash.csv", "a\n1\n");
  // The operand has to begin with "-", which a full path can't, so the child must start inside
  // dir. The working directory belongs to the whole test process and is put back before any check.
  const fs::path before = fs::current_path();
  fs::current_path(dir);
  ProgramResult dash = Gridsend({"export", "--", "-dash.csv", "out.csv"});
  fs::current_path(before);
  EXPECT_EQ(dash.status, 0) << dash.err;
  EXPECT_EQ(Read(Path("out.csv")), "a\r\n1\r\n");
}

TEST_F(Command, WritesTheFileAndTakesTheTypeFromTheExtension) {
  std::string in = Write("in.csv", Sheet);
  ProgramResult r = Gridsend({"export", in, Path("out.csv")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // The input lines end in LF and the output lines in CRLF. Only the field that holds a comma is
  // quoted.
  EXPECT_EQ(Read(Path("out.csv")),
            "id,name,amount\r\n1,alpha,1.5\r\n2,\"beta, gamma\",2.25\r\n3,delta,-3\r\n");
  // A tab-separated input and output, the type in capitals.
  std::string tsv = Write("in.tsv", "id\tname\n7\tx,y\n");
  // The extension .dat names no type, so --type has to supply it. The comma in "x,y" needs no
  // quotes here, since the tab is what separates the fields.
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
    EXPECT_EQ(Read(Path("out.dat")).substr(0, 1), "\x03") << "a dBase III file";
    // Each spelling must write the file anew; a leftover would let a later one pass unearned.
    fs::remove(Path("out.dat"));
  }
}

// A file of titles only gives a table of its fields, or its title row, with no records.
TEST_F(Command, TitlesOnlyGiveATableWithoutRecords) {
  std::string in = Write("titles.csv", "id,name\n");
  // A null type leaves the choice to the extension. t2.dbf sets db2 against the extension .dbf, so
  // there the option has to win.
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
  // Bytes 4 to 7 of a dBase header hold the record count, low byte first, so four zero bytes mean
  // none. The size is asserted first because substr throws when its start lies past the end.
  ASSERT_GE(dbf.size(), 8u);
  EXPECT_EQ(dbf.substr(4, 4), std::string(4, '\0')) << "no records";
}

// What a format must change is said after the export, or with --strict refused before the
// target changes.
TEST_F(Command, CutTextsAreNotedOrWithStrictRefused) {
  // A dBase character field holds at most 254 bytes, so the text of 300 is cut. The euro sign
  // takes three bytes in UTF-8 but counts as one replaced character. Each happens once in the
  // column, which gives the two counts of 1 in the note.
  const std::string text(300, 't');
  std::string in = Write("in.csv", "name,n\n" + text + ",1\nK\xE2\x82\xACse,2\n");  // a euro sign
  ProgramResult noted = Gridsend({"export", in, Path("out.dbf")});
  EXPECT_EQ(noted.status, 0) << noted.err;
  EXPECT_EQ(noted.err, "gridsend: " + Path("out.dbf") +
                           ": note: column \"name\": 1 text cut to 254 bytes, 1 character "
                           "replaced by '?'\n");
  // -q keeps the notes back, not the file.
  for (const char* quiet : {"-q", "--quiet"}) {
    ProgramResult q = Gridsend({"export", in, Path("quiet.dbf"), quiet});
    EXPECT_EQ(q.status, 0) << q.err;
    EXPECT_EQ(q.err, "");
    EXPECT_EQ(Read(Path("quiet.dbf")), Read(Path("out.dbf")));
  }
  // A short text stands in for an earlier export. It is read again only after both refused runs,
  // so either of them touching the target would show.
  Write("old.dbf", "old");
  ProgramResult strict = Gridsend({"export", in, Path("old.dbf"), "--strict"});
  // An export refused or declined while under way gives 1 in these tests; 2 is kept for usage and
  // input errors.
  EXPECT_EQ(strict.status, 1);
  // The engine's refusal, as every error: one line naming the file.
  EXPECT_EQ(strict.err.rfind("gridsend: " + Path("old.dbf") + ": ", 0), 0u) << strict.err;
  EXPECT_EQ(strict.err.find('\n'), strict.err.size() - 1) << strict.err;
  // The long text is in the first data row, and the refusal names that one although record 2 has a
  // euro sign the format can't hold either.
  EXPECT_NE(strict.err.find("column name, record 1"), std::string::npos) << strict.err;
  // -q says errors all the same.
  ProgramResult quietStrict = Gridsend({"export", in, Path("old.dbf"), "--strict", "-q"});
  EXPECT_EQ(quietStrict.status, 1);
  EXPECT_EQ(quietStrict.err, strict.err);
  EXPECT_EQ(Read(Path("old.dbf")), "old");
  // A format that holds both texts whole changes nothing, strict or not.
  ProgramResult csv = Gridsend({"export", in, Path("out.csv"), "--strict"});
  EXPECT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(csv.err, "");
}

TEST_F(Command, CornersInEitherOrderGiveTheSameFile) {
  std::string in = Write("in.csv", Sheet);
  // Both diagonals of one rectangle, each from either end or in small letters. The corners have to
  // be sorted by column and row separately: C2:B3 has its columns reversed but its rows in order.
  const char* ranges[] = {"B2:C3", "C3:B2", "b3:c2", "C2:B3"};
  for (const char* range : ranges) {
    ProgramResult r = Gridsend({"export", in, Path(std::string("r") + range + ".csv"), "--range", range});
    ASSERT_EQ(r.status, 0) << range << ": " << r.err;
  }
  // Columns B to C and data rows 2 to 3 leave out id and the alpha row. The titles come along
  // although no range names them.
  std::string expected = "name,amount\r\n\"beta, gamma\",2.25\r\ndelta,-3\r\n";
  for (const char* range : ranges)
    EXPECT_EQ(Read(Path(std::string("r") + range + ".csv")), expected) << range;
  ProgramResult one = Gridsend({"export", in, Path("one.csv"), "--range", "A1"});
  ASSERT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(Read(Path("one.csv")), "id\r\n1\r\n");
}

TEST_F(Command, NoHeaderNamesColumnsByLetters) {
  std::string in = Write("in.csv", "5,x\n6,y\n");
  ProgramResult r = Gridsend({"export", in, Path("out.csv"), "--no-header"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The row 5,x is data here and must not be lost as a title row; the letters are added above it.
  EXPECT_EQ(Read(Path("out.csv")), "A,B\r\n5,x\r\n6,y\r\n");
}

TEST_F(Command, ATitleOfBlanks) {
  // Trimming turns the first title into "id" and the second into an empty one. The xls and csv
  // types accept the empty title, while Paradox refuses it with status 1 and leaves no file.
  std::string in = Write("in.csv", "  id  ,   \n1,a\n");
  ProgramResult xls = Gridsend({"export", in, Path("out.xls")});
  EXPECT_EQ(xls.status, 0) << xls.err;
  EXPECT_TRUE(fs::exists(Path("out.xls")));
  ProgramResult csv = Gridsend({"export", in, Path("out.csv")});
  ASSERT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(Read(Path("out.csv")), "id,\r\n1,a\r\n") << "titles are trimmed";
  ProgramResult db = Gridsend({"export", in, Path("out.db")});
  EXPECT_EQ(db.status, 1);
  EXPECT_EQ(db.err,
            "gridsend: " + Path("out.db") +
                ": Error: Paradox file format requires column titles.\n");
  EXPECT_FALSE(fs::exists(Path("out.db")));
}

TEST_F(Command, MixedDateColumnAsksOrTakesTheAnswerGiven) {
  // One column of dates, some with a time of day and some without.
  std::string in = Write("in.csv", "when,n\n2024-01-02,1\n2024-01-03 10:30,2\n2024-01-04,3\n");
  const std::string question = "Do you want to export anyway ?";

  ProgramResult no = Gridsend({"export", in, Path("no.dbf"), "--mixed-dates", "no"});
  EXPECT_EQ(no.status, 1);
  EXPECT_NE(no.err.find(question), std::string::npos) << no.err;
  // The question in one line, with the answer the option gave.
  EXPECT_EQ(no.err, "gridsend: " + Path("no.dbf") +
                        ": note: When exported to Paradox or DBase file format, if a date column "
                        "is not homogeneous, the time portion may got lost. Do you want to "
                        "export anyway ? (answered no by --mixed-dates)\n");
  EXPECT_EQ(no.err.find("Error"), std::string::npos) << "No ends the export silently";
  EXPECT_FALSE(fs::exists(Path("no.dbf")));

  // Without a terminal and without the option the answer is No.
  ProgramResult ask = Gridsend({"export", in, Path("ask.dbf")});
  EXPECT_EQ(ask.status, 1);
  EXPECT_NE(ask.err.find(question), std::string::npos);
  EXPECT_FALSE(fs::exists(Path("ask.dbf")));

  // Yes lets the export go on, but the question is still reported, so that the possible loss of
  // times is on record; only -q below drops it.
  ProgramResult yes = Gridsend({"export", in, Path("yes.dbf"), "--mixed-dates", "yes"});
  EXPECT_EQ(yes.status, 0) << yes.err;
  EXPECT_NE(yes.err.find(question), std::string::npos);
  EXPECT_TRUE(fs::exists(Path("yes.dbf")));
  ProgramResult quiet = Gridsend({"export", in, Path("quiet.dbf"), "--mixed-dates", "yes", "-q"});
  EXPECT_EQ(quiet.status, 0) << quiet.err;
  EXPECT_EQ(quiet.err, "") << "an answered question is a note";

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
    // The answer yes goes to every type, so that a date question of the Paradox and dBase types
    // can't end an export with status 1.
    std::vector<std::string> args = {"export", example, Path(c.output), "--mixed-dates", "yes"};
    if (c.type != nullptr) {
      args.push_back("--type");
      args.push_back(c.type);
    }
    ProgramResult r = Gridsend(args);
    EXPECT_EQ(r.status, 0) << c.output << ": " << r.err;
    // file_size throws for a missing file, so existence is asked first and a missing file counts
    // as 0 bytes, which fails the check.
    EXPECT_GT(fs::exists(Path(c.output)) ? fs::file_size(Path(c.output)) : 0u, 0u) << c.output;
  }
}

TEST_F(Command, TheHostLocaleChangesNoNumber) {
  std::string in = Write("in.csv", "x,d\n1.5,2024-01-02 10:30\n-0.25,2024-01-03\n");
  // Gridsend has no way to pass environment settings, hence the direct call with --no-progress
  // written out. German uses a decimal comma: a conversion that followed the locale could read 1.5
  // as 1 or write it as 1,5, which splits into two csv fields.
  ProgramResult r = RunProgram(GRIDSEND_PROGRAM, {"export", in, Path("out.csv"), "--no-progress"},
                               {"LC_ALL=de_DE.UTF-8"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Read(Path("out.csv")), "x,d\r\n1.5,2024-01-02 10:30\r\n-0.25,2024-01-03\r\n");
}

// -v says what the load found and how each column reads.
TEST_F(Command, VerboseSaysWhatTheLoadFound) {
  // The commas in 1,5 and 2,25 are decimal marks because the semicolon separates the fields. The
  // column when mixes a plain date with a date-time, name mixes a text with the number 7, and gap
  // has no value in either row; each gives its own line below.
  std::string in = Write("in.csv",
                         "n;when;name;gap\n1,5;2024-01-02;x;\n2,25;2024-01-03 10:00;7;\n");
  for (const char* verbose : {"-v", "--verbose"}) {
    ProgramResult r = Gridsend({"export", in, Path("out.csv"), verbose});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string from = "gridsend: " + in + ": ";
    EXPECT_EQ(r.err,
              from + "encoding UTF-8, delimiter ';' (found), decimal mark ',' (found), titles "
                     "from the first row, 2 rows, 4 columns\n" +
                  from + "column 1 \"n\": numbers\n" +
                  from + "column 2 \"when\": dates 1, date-times 1\n" +
                  from + "column 3 \"name\": numbers 1, texts 1\n" +
                  from + "column 4 \"gap\": empty\n" +
                  from + "note: numbers are read with a decimal comma (1.234,5), as every "
                         "number of this semicolon-separated file has one\n" +
                  from + "note: fields are separated by ';', as the first lines show\n");
  }
  // Said on the terminal's side only: -v with -q still says what it found, without notes.
  ProgramResult both = Gridsend({"export", in, Path("out.csv"), "-qv"});
  EXPECT_EQ(both.status, 0);
  EXPECT_EQ(both.err.find("note:"), std::string::npos) << both.err;
  EXPECT_NE(both.err.find("column 1 \"n\": numbers"), std::string::npos) << both.err;

  // Where the format fits its fields to the data, -v says each one after the export.
  std::string small = Write("small.csv", "id,name\n7,alpha\n-12.5,be\n");
  ProgramResult dbf = Gridsend({"export", small, Path("out.dbf"), "-qv"});
  ASSERT_EQ(dbf.status, 0) << dbf.err;
  const std::string to = "gridsend: " + Path("out.dbf") + ": ";
  EXPECT_NE(dbf.err.find(to + "column 1 \"id\": field N, width 5, 1 decimal\n" + to +
                         "column 2 \"name\": field C, width 5\n"),
            std::string::npos)
      << dbf.err;
  ProgramResult csv = Gridsend({"export", small, Path("out.csv"), "-v"});
  // The note about a found ';' also contains the word "field", so this check needs an input such
  // as small.csv that doesn't draw that note.
  EXPECT_EQ(csv.err.find("field"), std::string::npos) << csv.err;
}

// --no-clobber refuses a target that exists, whatever it is, and leaves it as it was.
TEST_F(Command, NoClobberKeepsAnExistingTarget) {
  std::string in = Write("in.csv", Sheet);
  Write("old.csv", "old");
  // An existence test that follows links reports a dangling link as absent, and writing through it
  // would create "nowhere". The link itself must count as an existing target, and the check after
  // the loop shows that nothing was created behind it.
  fs::create_symlink(Path("nowhere"), Path("dangling.csv"));
  for (const char* target : {"old.csv", "dangling.csv"}) {
    SCOPED_TRACE(target);
    ProgramResult r = Gridsend({"export", in, Path(target), "--no-clobber"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "gridsend: " + Path(target) + ": exists already, and --no-clobber keeps it\n");
  }
  EXPECT_EQ(Read(Path("old.csv")), "old");
  EXPECT_FALSE(fs::exists(Path("nowhere")));
  ProgramResult fresh = Gridsend({"export", in, Path("new.csv"), "--no-clobber"});
  EXPECT_EQ(fresh.status, 0) << fresh.err;
  EXPECT_TRUE(fs::exists(Path("new.csv")));
}

// Binary bytes never go to a terminal on standard output; lines of text may. Progress uses
// control sequences only on a terminal that takes them.
TEST_F(Command, TerminalsGetTextAndControlsOnlyWhereTheyFit) {
  std::string in = Write("in.csv", Sheet);
  for (const char* type : {"xls", "db", "dbf", "wks"}) {
    SCOPED_TRACE(type);
    // Only standard output is on the terminal; standard error goes to a file. So the refusal is
    // found in err, and the terminal must stay empty.
    TerminalResult r = RunProgramOnTerminal(GRIDSEND_PROGRAM,
                                            {"export", in, "-", "--type", type}, {}, true, false);
    // GTEST_SKIP leaves the whole test, so the csv and progress parts below are skipped as well;
    // they need a pseudo-terminal too.
    if (r.status == -2) GTEST_SKIP() << "no pseudo-terminal here";
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "gridsend: -: OUTPUT - is a terminal; redirect it or give a file\n");
    EXPECT_EQ(r.terminal, "");
  }
  TerminalResult csv = RunProgramOnTerminal(GRIDSEND_PROGRAM, {"export", in, "-", "-t", "csv"},
                                            {}, true, false);
  EXPECT_EQ(csv.status, 0) << csv.err;
  // Only the middle of a line is looked for, because the terminal may change the line ends.
  EXPECT_NE(csv.terminal.find("2,\"beta, gamma\",2.25"), std::string::npos) << csv.terminal;

  struct Case {
    const char* term;
    bool controls;
  } cases[] = {{"TERM=xterm", true}, {"TERM=dumb", false}, {"TERM=", false}};
  // The TERM setting is placed ahead of the inherited ones and so wins over the TERM of whoever
  // runs the tests. An empty TERM must behave like a dumb terminal.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    TerminalResult r =
        RunProgramOnTerminal(GRIDSEND_PROGRAM, {"export", in, Path("out.csv")}, {c.term}, false,
                             true);
    EXPECT_EQ(r.status, 0);
    // This run bypasses Gridsend, which would add --no-progress and leave nothing to look for. The
    // 3 is the number of columns in Sheet.
    EXPECT_NE(r.terminal.find("typing column 1 of 3"), std::string::npos) << "progress shown";
    // Compares both ways: an escape character must appear for xterm and must be absent for the
    // other two.
    EXPECT_EQ(r.terminal.find('\x1b') != std::string::npos, c.controls) << r.terminal;
    EXPECT_EQ(r.terminal.find('\a'), std::string::npos);
  }
}

}  // namespace
