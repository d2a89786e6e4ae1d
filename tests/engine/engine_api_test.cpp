// The engine's C interface: handles, calling order, validation and error texts.
// Both the plug-in's view of the interface and the engine's own header are included, so the
// compiler proves that the two declare the same functions.
#include "engine/tblw.h"
#include "outside/engine.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <set>
#include <type_traits>

#include "engine/core/status.h"
#include "engine_fixture.h"
#include "tests/support/host_text.h"

namespace tblw {
namespace {

using testing::TempDir;

// The two function pointer types must match in return type and parameters, so GsEnvironment has to
// be the same type as the engine's own handle.
static_assert(std::is_same_v<decltype(&TBW_OpenOutFile),
                             int32_t(GS_WINAPI*)(GsEnvironment, int32_t, const char*)>);
static_assert(std::is_same_v<decltype(&TBW_OpenEnvironment), GsEnvironment(GS_WINAPI*)(void)>);

// Turns an error code into the number that the C interface returns for it.
int32_t Code(ErrorCode c) { return static_cast<int32_t>(c); }

TEST(ErrorTexts, EveryCodeHasItsOwnText) {
  std::set<std::string> seen;
  // Codes run downwards from 0, which is no error, to kLastErrorCode without a gap, so a code
  // added inside that range without a text of its own fails here.
  for (int32_t c = 0; c >= Code(kLastErrorCode); --c) {
    const char* text = ErrorText(static_cast<ErrorCode>(c));
    ASSERT_NE(text, nullptr) << c;
    EXPECT_GT(std::strlen(text), 0u) << c;
    EXPECT_TRUE(seen.insert(text).second) << "duplicate text for " << c << ": " << text;
    // TBW_GetErrorMsg takes either a handle or a negative result. 0 would be looked up as a
    // handle, so only the negative codes are compared.
    if (c < 0) {
      EXPECT_STREQ(TBW_GetErrorMsg(c), text) << c;
    }
  }
  EXPECT_GT(std::strlen(TBW_GetErrorMsg(-1000)), 0u);
  // A message is the text of the code, then a colon and the detail; with no detail the colon goes
  // too.
  EXPECT_EQ(Status::Fail(ErrorCode::DiskFull, "out.csv").message(), "the disk is full: out.csv");
  EXPECT_EQ(Status::Fail(ErrorCode::DiskFull).message(), "the disk is full");
}

TEST(Environments, StaleAndUnknownHandlesAreRefused) {
  const int32_t h = TBW_OpenEnvironment();
  ASSERT_GE(h, 0);
  EXPECT_STREQ(TBW_GetErrorMsg(h), "no error");
  EXPECT_EQ(TBW_CloseEnvironment(h), 0);
  // Closing makes the handle stale at once, so a second close is refused instead of reaching
  // whatever holds the slot by then.
  EXPECT_EQ(TBW_CloseEnvironment(h), Code(ErrorCode::BadHandle));
  // The slot is used again; the old handle must not reach the new environment.
  const int32_t again = TBW_OpenEnvironment();
  ASSERT_GE(again, 0);
  EXPECT_NE(again, h);
  EXPECT_EQ(TBW_InitUserDict(h, 1), Code(ErrorCode::BadHandle));
  EXPECT_EQ(TBW_InitUserDict(again, 1), 0);
  // One stale handle, two negative numbers and two that no open call has returned here: each entry
  // point has to turn them all down.
  for (int32_t bad : {h, -1, -100, again + 1, INT32_MAX}) {
    EXPECT_EQ(TBW_WriteRecord(bad), Code(ErrorCode::BadHandle)) << bad;
    EXPECT_EQ(TBW_SetVarMissing(bad, 0), Code(ErrorCode::BadHandle)) << bad;
    EXPECT_EQ(TBW_TxtDelimiter(bad, ','), Code(ErrorCode::BadHandle)) << bad;
    ASSERT_NE(TBW_GetErrorMsg(bad), nullptr);
  }
  // A stale handle has no environment left to keep a message, so the plain text for a bad handle
  // is returned.
  EXPECT_STREQ(TBW_GetErrorMsg(h), ErrorText(ErrorCode::BadHandle));
  EXPECT_EQ(TBW_CloseEnvironment(again), 0);
}

TEST(Environments, OnlyABoundedNumberAreOpenAtOnce) {
  std::vector<int32_t> open;
  // The bound of 1000 only ends the loop if the engine sets no limit. Otherwise h leaves the loop
  // holding the negative result of the refused call, which the checks below read.
  int32_t h = 0;
  while ((h = TBW_OpenEnvironment()) >= 0 && open.size() < 1000) open.push_back(h);
  EXPECT_EQ(open.size(), 64u);
  EXPECT_EQ(h, Code(ErrorCode::TooManyEnvironments));
  EXPECT_STREQ(TBW_GetErrorMsg(h), "too many export environments are open");
  // One close must make room for one more open; the new handle joins the list and has to differ
  // from those still open.
  ASSERT_EQ(TBW_CloseEnvironment(open.back()), 0);
  open.pop_back();
  h = TBW_OpenEnvironment();
  EXPECT_GE(h, 0);
  open.push_back(h);
  std::set<int32_t> distinct(open.begin(), open.end());
  EXPECT_EQ(distinct.size(), open.size());
  // The limit is shared by the whole process, so environments left open here would count against
  // later tests.
  for (int32_t e : open) EXPECT_EQ(TBW_CloseEnvironment(e), 0);
}

// An environment in one of the states of a run, for the calling-order cases.
enum class State { Fresh, Counted, Declared, Open };

// Holds at most one environment at a time. TearDown closes it even when an assertion ended the
// test early, and does so before the temporary directory is removed.
class CallingOrder : public ::testing::Test {
 protected:
  // Each state builds on the one before. Counted has room for two variables but declares only
  // variable 0, Declared adds variable 1, and Open also has the output file. An ASSERT in here
  // returns from this function alone, so callers that go on must check for a fatal failure. An
  // earlier environment must be closed first, as h_ is overwritten.
  void Enter(State state) {
    h_ = TBW_OpenEnvironment();
    ASSERT_GE(h_, 0);
    if (state == State::Fresh) return;
    ASSERT_EQ(TBW_InitUserDict(h_, 2), 0);
    // The numbers after the name are type, width and decimals. Type 2 is text, 1 a number and 4 a
    // date.
    ASSERT_EQ(TBW_AddUserVar(h_, 0, "a", 2, 255, 0), 0);
    if (state == State::Counted) return;
    ASSERT_EQ(TBW_AddUserVar(h_, 1, "n", 1, 0, 15), 0);
    if (state == State::Declared) return;
    ASSERT_EQ(TBW_OpenOutFile(h_, 18, path().c_str()), 0);
  }
  void TearDown() override {
    if (h_ >= 0) TBW_CloseEnvironment(h_);
  }
  std::string path() const { return dir_.file("out.csv"); }

  TempDir dir_;
  // -1 means that no environment is open; handles start at 0.
  int32_t h_ = -1;
};

TEST_F(CallingOrder, CallsOutOfOrderOrOutOfRangeFailWithAClearMessage) {
  struct Case {
    const char* what;
    State state;
    // Receives the handle and the output path, and returns the result to be checked. Calls that
    // only prepare the case are made inside it.
    std::function<int32_t(int32_t, const std::string&)> call;
    ErrorCode expected;
    const char* message;  // the whole message, or its start when it ends in "..."
  };
  // Several cases sit just past a limit: index 2 of a two-variable dictionary, width 256 and
  // decimals 16. The delimiter and quote cases rely on the defaults, a comma as delimiter and '"'
  // as the quoting character when none is set.
  const Case cases[] = {
      {"variable before the count", State::Fresh,
       [](int32_t h, auto&) { return TBW_AddUserVar(h, 0, "a", 2, 255, 0); },
       ErrorCode::DictionaryIncomplete,
       "not every variable has been declared: the number of variables has not been given"},
      {"open before the count", State::Fresh,
       [](int32_t h, auto& p) { return TBW_OpenOutFile(h, 18, p.c_str()); },
       ErrorCode::DictionaryIncomplete, "not every variable has been declared..."},
      {"negative count", State::Fresh, [](int32_t h, auto&) { return TBW_InitUserDict(h, -1); },
       ErrorCode::BadVariable, "invalid variable: a dictionary holds 0 or more variables, not -1"},
      {"huge count", State::Fresh,
       [](int32_t h, auto&) { return TBW_InitUserDict(h, INT32_MAX); },
       ErrorCode::TooManyVariables, "too many columns: 2147483647, at most 16384"},
      // A caller that does not read the count's result learns its reason from what follows.
      {"variable after a refused count", State::Fresh,
       [](int32_t h, auto&) {
         // The result is dropped on purpose: the next call must report the refused count, not
         // merely that no count was given.
         TBW_InitUserDict(h, 40000);
         return TBW_AddUserVar(h, 0, "a", 2, 255, 0);
       },
       ErrorCode::TooManyVariables, "too many columns: 40000, at most 16384"},
      {"open after a refused count", State::Fresh,
       [](int32_t h, auto& p) {
         // One more than the 16384 columns allowed.
         TBW_InitUserDict(h, 16385);
         return TBW_OpenOutFile(h, 18, p.c_str());
       },
       ErrorCode::TooManyVariables, "too many columns: 16385, at most 16384"},
      {"value before open", State::Declared,
       [](int32_t h, auto&) { return TBW_SetVarString(h, 0, "x"); }, ErrorCode::FileNotOpen,
       "no output file is open: values come after TBW_OpenOutFile"},
      {"record before open", State::Declared, [](int32_t h, auto&) { return TBW_WriteRecord(h); },
       ErrorCode::FileNotOpen, "no output file is open..."},
      {"close before open", State::Declared, [](int32_t h, auto&) { return TBW_CloseFiles(h); },
       ErrorCode::FileNotOpen, "no output file is open..."},
      {"NUL delimiter", State::Fresh, [](int32_t h, auto&) { return TBW_TxtDelimiter(h, 0); },
       ErrorCode::BadSetting, "invalid delimiter or quote character: delimiter 0..."},
      {"LF delimiter", State::Fresh, [](int32_t h, auto&) { return TBW_TxtDelimiter(h, '\n'); },
       ErrorCode::BadSetting, "invalid delimiter or quote character..."},
      {"delimiter beyond a byte", State::Fresh,
       [](int32_t h, auto&) { return TBW_TxtDelimiter(h, 300); }, ErrorCode::BadSetting,
       "invalid delimiter or quote character..."},
      {"'\"' delimiter while '\"' quotes", State::Fresh,
       [](int32_t h, auto&) { return TBW_TxtDelimiter(h, '"'); }, ErrorCode::BadSetting,
       "invalid delimiter or quote character..."},
      {"quote equal to the delimiter", State::Fresh,
       [](int32_t h, auto&) { return TBW_TxtQuoteChar(h, ','); }, ErrorCode::BadSetting,
       "invalid delimiter or quote character: quote character 44..."},
      {"an undeclared variable", State::Counted,
       [](int32_t h, auto& p) { return TBW_OpenOutFile(h, 18, p.c_str()); },
       ErrorCode::DictionaryIncomplete,
       "not every variable has been declared: variable 1 of 2 is not declared"},
      {"index past the count", State::Counted,
       [](int32_t h, auto&) { return TBW_AddUserVar(h, 2, "x", 2, 255, 0); },
       ErrorCode::BadVariable, "invalid variable: variable 2: the dictionary holds 2 variables"},
      {"negative index", State::Counted,
       [](int32_t h, auto&) { return TBW_AddUserVar(h, -1, "x", 2, 255, 0); },
       ErrorCode::BadVariable, "invalid variable: variable -1..."},
      {"type 3", State::Counted, [](int32_t h, auto&) { return TBW_AddUserVar(h, 1, "x", 3, 0, 0); },
       ErrorCode::BadVariable, "invalid variable: variable 1: type 3 is not 1, 2 or 4"},
      {"negative width", State::Counted,
       [](int32_t h, auto&) { return TBW_AddUserVar(h, 1, "x", 1, -1, 0); },
       ErrorCode::BadVariable, "invalid variable: variable 1: width -1 is not 0 to 255"},
      {"width 256", State::Counted,
       [](int32_t h, auto&) { return TBW_AddUserVar(h, 1, "x", 2, 256, 0); },
       ErrorCode::BadVariable, "invalid variable..."},
      {"decimals 16", State::Counted,
       [](int32_t h, auto&) { return TBW_AddUserVar(h, 1, "x", 1, 0, 16); },
       ErrorCode::BadVariable, "invalid variable: variable 1: decimals 16 is not 0 to 15"},
      {"no writer for the format", State::Declared,
       [](int32_t h, auto& p) { return TBW_OpenOutFile(h, 99, p.c_str()); },
       ErrorCode::UnsupportedFormat,
       "unsupported output format: the engine has no writer for output format 99"},
      {"empty path", State::Declared, [](int32_t h, auto&) { return TBW_OpenOutFile(h, 18, ""); },
       ErrorCode::OpenFailed, "cannot create the output file: no output path was given"},
      {"null path", State::Declared,
       [](int32_t h, auto&) { return TBW_OpenOutFile(h, 18, nullptr); }, ErrorCode::OpenFailed,
       "cannot create the output file..."},
      {"open twice", State::Open, [](int32_t h, auto& p) { return TBW_OpenOutFile(h, 18, p.c_str()); },
       ErrorCode::AlreadyOpen, "an output file is already open..."},
      {"count while open", State::Open, [](int32_t h, auto&) { return TBW_InitUserDict(h, 1); },
       ErrorCode::AlreadyOpen, "an output file is already open..."},
      {"variable while open", State::Open,
       [](int32_t h, auto&) { return TBW_AddUserVar(h, 0, "b", 2, 255, 0); },
       ErrorCode::AlreadyOpen, "an output file is already open..."},
      {"setting while open", State::Open, [](int32_t h, auto&) { return TBW_TxtDelimiter(h, ';'); },
       ErrorCode::AlreadyOpen, "an output file is already open..."},
      {"value index past the count", State::Open,
       [](int32_t h, auto&) { return TBW_SetVarString(h, 2, "x"); }, ErrorCode::BadVariable,
       "invalid variable: variable 2: the dictionary holds 2 variables"},
      {"null value", State::Open, [](int32_t h, auto&) { return TBW_SetVarData(h, 0, nullptr); },
       ErrorCode::BadVariable, "invalid variable: variable 0: no value (null pointer)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Enter(c.state);
    // A failed ASSERT inside Enter does not stop this loop, and the call below would then run in
    // the wrong state.
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(c.call(h_, path()), Code(c.expected));
    // Copied into a string, so the comparison does not depend on what later calls do to the
    // engine's buffer.
    const std::string message = TBW_GetErrorMsg(h_);
    const std::string want = c.message;
    // A trailing "..." asks for a match of the start only; the three dots are cut off before
    // comparing.
    if (want.size() > 3 && want.ends_with("...")) {
      EXPECT_TRUE(message.starts_with(want.substr(0, want.size() - 3))) << message;
    } else {
      EXPECT_EQ(message, want);
    }
    // The message stays, at the same address, through calls that succeed.
    const char* before = TBW_GetErrorMsg(h_);
    // With a file open this setting is itself refused, which replaces the message, so the address
    // is compared in the other states only.
    EXPECT_EQ(TBW_TxtWriteSchema(h_, 0), c.state == State::Open ? Code(ErrorCode::AlreadyOpen) : 0);
    if (c.state != State::Open) {
      // Compares the two pointers, not the texts: a caller may hold on to the pointer while it
      // makes further successful calls.
      EXPECT_EQ(TBW_GetErrorMsg(h_), before);
    }
    TBW_CloseEnvironment(h_);
    // Keeps TearDown from closing the same handle again after the last case.
    h_ = -1;
  }
}

TEST_F(CallingOrder, ValuesByPointerStringAndMissingInOneFile) {
  Enter(State::Fresh);
  ASSERT_EQ(TBW_InitUserDict(h_, 4), 0);
  ASSERT_EQ(TBW_AddUserVar(h_, 0, "name", 2, 255, 0), 0);
  ASSERT_EQ(TBW_AddUserVar(h_, 1, "amount", 1, 0, 15), 0);
  ASSERT_EQ(TBW_AddUserVar(h_, 2, "when", 4, 0, 15), 0);
  ASSERT_EQ(TBW_AddUserVar(h_, 3, nullptr, 2, 255, 0), 0);  // a null name is an empty one
  ASSERT_EQ(TBW_OpenOutFile(h_, 18, path().c_str()), 0);
  // TBW_SetVarData takes an untyped pointer and reads it by the declared type: a double for
  // numbers and dates, a NUL-terminated string for text. 36526.5 is noon on 2000-01-01.
  const double amount = 2.5, when = 36526.5;
  char text[256] = "Anna";
  EXPECT_EQ(TBW_SetVarData(h_, 0, text), 0);
  EXPECT_EQ(TBW_SetVarData(h_, 1, &amount), 0);
  EXPECT_EQ(TBW_SetVarData(h_, 2, &when), 0);
  EXPECT_EQ(TBW_SetVarString(h_, 3, "x"), 0);
  std::strcpy(text, "overwritten");  // the engine keeps its own copy
  EXPECT_EQ(TBW_WriteRecord(h_), 0);
  // Unset variables of the next record are missing, not the previous record's values.
  EXPECT_EQ(TBW_SetVarString(h_, 1, "n/a"), 0);
  // Variable 2 is set to missing while 0 and 3 are not set at all; both ways must give the same
  // empty field.
  EXPECT_EQ(TBW_SetVarMissing(h_, 2), 0);
  EXPECT_EQ(TBW_WriteRecord(h_), 0);
  // No value has been set since the last record, yet this is a valid record: four missing values,
  // written as three commas.
  EXPECT_EQ(TBW_WriteRecord(h_), 0);
  EXPECT_EQ(TBW_CloseFiles(h_), 0);
  EXPECT_EQ(testing::ReadAll(path()),
            "name,amount,when,\r\nAnna,2.5,2000-01-01 12:00:00,x\r\n,n/a,,\r\n,,,\r\n");
}

TEST_F(CallingOrder, NamesAreCutTo255BytesOnACharacterBoundary) {
  Enter(State::Fresh);
  ASSERT_EQ(TBW_InitUserDict(h_, 2), 0);
  const std::string ascii(300, 'a');
  // 300 × ü: two bytes each in UTF-8, one in code page 1252; cut after the last whole one.
  const std::string u = HostText("\xC3\xBC");
  std::string umlauts;
  for (int i = 0; i < 300; ++i) umlauts += u;
  // The division drops the remainder: with two bytes per character 255 / 2 * 2 keeps 254 bytes, or
  // 127 characters; with one byte it keeps all 255.
  const std::size_t kept = 255 / u.size() * u.size();
  // A name that is too long is shortened, not refused, so the call still succeeds.
  ASSERT_EQ(TBW_AddUserVar(h_, 0, ascii.c_str(), 2, 255, 0), 0);
  ASSERT_EQ(TBW_AddUserVar(h_, 1, umlauts.c_str(), 2, 255, 0), 0);
  ASSERT_EQ(TBW_OpenOutFile(h_, 18, path().c_str()), 0);
  // No record is written; the header line alone makes a complete file.
  ASSERT_EQ(TBW_CloseFiles(h_), 0);
  EXPECT_EQ(testing::ReadAll(path()),
            std::string(255, 'a') + "," + umlauts.substr(0, kept) + "\r\n");
}

}  // namespace
}  // namespace tblw
