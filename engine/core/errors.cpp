// The engine's message table: one fixed text per error code. These texts reach the user
// (the plug-in shows TBW_GetErrorMsg), so they say what went wrong in plain words.
#include "engine/core/status.h"

namespace tblw {

// Returns string literals, which live as long as the program, so callers neither free nor copy
// them.
const char* ErrorText(ErrorCode code) {
  switch (code) {
    case ErrorCode::Ok: return "no error";
    case ErrorCode::TooManyEnvironments: return "too many export environments are open";
    case ErrorCode::BadHandle: return "not an open export environment";
    case ErrorCode::BadVariable: return "invalid variable";
    case ErrorCode::DictionaryIncomplete: return "not every variable has been declared";
    case ErrorCode::UnsupportedFormat: return "unsupported output format";
    case ErrorCode::OpenFailed: return "cannot create the output file";
    case ErrorCode::WriteFailed: return "cannot write the output file";
    case ErrorCode::CloseFailed: return "cannot complete the output file";
    case ErrorCode::DiskFull: return "the disk is full";
    case ErrorCode::FileNotOpen: return "no output file is open";
    case ErrorCode::AlreadyOpen: return "an output file is already open";
    case ErrorCode::TooManyFields: return "too many columns for the output format";
    case ErrorCode::RecordTooLong: return "the record is too long for the output format";
    // Not always a matter of rows: the xls writer also fails with this code when its Workbook
    // stream would pass 2,000,000,000 bytes.
    case ErrorCode::TooManyRecords: return "too many rows for the output format";
    // Covers numbers that are not finite as well as large ones; the xls writer refuses both
    // infinities and NaN this way.
    case ErrorCode::ValueTooLarge: return "a number cannot be held by the output format";
    // For xls this means a date past 31 December 9999; one before 1900 is written as text instead.
    case ErrorCode::DateOutOfRange: return "a date is outside the range of the output format";
    case ErrorCode::TextTooLong: return "a text is too long for the output format";
    case ErrorCode::OutOfMemory: return "out of memory";
    case ErrorCode::Internal: return "internal error in the export engine";
    case ErrorCode::BadSetting: return "invalid delimiter or quote character";
    case ErrorCode::RecordIncomplete:
      return "the export was cut short in the middle of a record; the output file was not written";
    case ErrorCode::TooManyVariables: return "too many columns";
    case ErrorCode::FileTooLarge: return "the file is larger than this system allows";
    case ErrorCode::CharacterNotHeld:
      return "a character cannot be held by the output format's code page";
    case ErrorCode::ValueChanged: return "the output format would change a value";
  }
  // Reached only by a value that matches no case, such as an integer cast to ErrorCode, so the
  // result is never null.
  return "unknown export engine error";
}

// Joins the fixed text and the detail: TextTooLong with the detail "Name" gives "a text is too
// long for the output format: Name". Building the string can itself run out of memory, which is
// why Fail catches exceptions around this call.
std::string Status::message() const {
  std::string text = ErrorText(code);
  // Without a detail the text stands alone, with no trailing colon.
  if (!detail.empty()) {
    text += ": ";
    text += detail;
  }
  return text;
}

}  // namespace tblw
