// The engine's error codes and the status that its internal operations return.
#pragma once

#include <cstdint>
#include <exception>
#include <new>
#include <string>
#include <string_view>

namespace tblw {

// Negative values are what the TBW_* functions return; every code has one text in the
// message table (errors.cpp), and a test keeps the two in step.
enum class ErrorCode : int32_t {
  Ok = 0,
  TooManyEnvironments = -1,  // no environment left to open
  BadHandle = -2,            // not an open environment
  BadVariable = -3,          // index, type, width or decimals outside the dictionary's rules
  DictionaryIncomplete = -4, // a declared count without all its variables
  UnsupportedFormat = -5,    // no writer for the FormatCode
  OpenFailed = -6,           // the output or a temporary file cannot be created
  WriteFailed = -7,
  CloseFailed = -8,          // flush, close or the final rename failed
  DiskFull = -9,
  FileNotOpen = -10,         // a record before TBW_OpenOutFile
  AlreadyOpen = -11,         // TBW_OpenOutFile twice
  TooManyFields = -12,       // more variables than the format's field or column limit
  RecordTooLong = -13,       // the record is wider than the format allows
  TooManyRecords = -14,      // more records than the format's row or record limit
  ValueTooLarge = -15,       // a number that the format's widest numeric field cannot hold
  DateOutOfRange = -16,      // a date that the format cannot hold
  TextTooLong = -17,         // a text past the format's limit where it may not be cut (xls,
                             // and every format in strict mode)
  OutOfMemory = -18,
  Internal = -19,
  BadSetting = -20,        // a delimiter or quote character that cannot separate fields
  RecordIncomplete = -21,  // TBW_CloseFiles with a record begun but not written
  TooManyVariables = -22,  // a dictionary past the engine's own variable limit
  FileTooLarge = -23,      // a write past the system's file size limit (EFBIG)
  CharacterNotHeld = -24,  // strict: a character the format's code page lacks
  ValueChanged = -25,      // strict: a number rounded, a field name or a title changed
};
// The codes run without a gap from Ok down to this one.
inline constexpr ErrorCode kLastErrorCode = ErrorCode::ValueChanged;

// The fixed text of a code, without detail. Never null.
const char* ErrorText(ErrorCode code);

struct Status {
  ErrorCode code = ErrorCode::Ok;
  std::string detail;  // what, where: "column AMOUNT, record 17: 1e+300"

  bool ok() const { return code == ErrorCode::Ok; }
  static Status Ok() { return {}; }
  static Status Fail(ErrorCode c, std::string d = {}) { return {c, std::move(d)}; }
  // The text shown to the user: the code's text, then ": " and the detail when there is one.
  std::string message() const;
};

// Called in a catch block: the failure the exception being handled stands for (running out of
// memory, or an internal fault with the exception's text).
inline Status CaughtFailure() {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    return Status::Fail(ErrorCode::OutOfMemory);
  } catch (const std::exception& e) {
    return Status::Fail(ErrorCode::Internal, e.what());
  } catch (...) {
    return Status::Fail(ErrorCode::Internal);
  }
}

}  // namespace tblw
