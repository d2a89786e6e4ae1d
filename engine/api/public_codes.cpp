// The C header's codes (engine/tblw_codes.h) are the engine's own: a code added to ErrorCode
// without its TBW_ERR_ name, or renumbered, fails the build here.
#include "engine/core/status.h"
#include "engine/tblw_codes.h"

namespace tblw {
namespace {

// Proves at build time that the integer codes a C host compares against match the engine's
// enumeration; nothing here runs. Same turns an enumerator into the int32_t it travels as, and
// each assertion below pairs one published name with one enumerator, so changing the number on
// either side alone stops the build. The closing assertion compares the ends of the two lists.
constexpr bool Same(int32_t published, ErrorCode code) {
  return published == static_cast<int32_t>(code);
}

static_assert(Same(TBW_OK, ErrorCode::Ok));
static_assert(Same(TBW_ERR_TOO_MANY_ENVIRONMENTS, ErrorCode::TooManyEnvironments));
static_assert(Same(TBW_ERR_BAD_HANDLE, ErrorCode::BadHandle));
static_assert(Same(TBW_ERR_BAD_VARIABLE, ErrorCode::BadVariable));
static_assert(Same(TBW_ERR_DICTIONARY_INCOMPLETE, ErrorCode::DictionaryIncomplete));
static_assert(Same(TBW_ERR_UNSUPPORTED_FORMAT, ErrorCode::UnsupportedFormat));
static_assert(Same(TBW_ERR_OPEN_FAILED, ErrorCode::OpenFailed));
static_assert(Same(TBW_ERR_WRITE_FAILED, ErrorCode::WriteFailed));
static_assert(Same(TBW_ERR_CLOSE_FAILED, ErrorCode::CloseFailed));
static_assert(Same(TBW_ERR_DISK_FULL, ErrorCode::DiskFull));
static_assert(Same(TBW_ERR_FILE_NOT_OPEN, ErrorCode::FileNotOpen));
static_assert(Same(TBW_ERR_ALREADY_OPEN, ErrorCode::AlreadyOpen));
static_assert(Same(TBW_ERR_TOO_MANY_FIELDS, ErrorCode::TooManyFields));
static_assert(Same(TBW_ERR_RECORD_TOO_LONG, ErrorCode::RecordTooLong));
static_assert(Same(TBW_ERR_TOO_MANY_RECORDS, ErrorCode::TooManyRecords));
static_assert(Same(TBW_ERR_VALUE_TOO_LARGE, ErrorCode::ValueTooLarge));
static_assert(Same(TBW_ERR_DATE_OUT_OF_RANGE, ErrorCode::DateOutOfRange));
static_assert(Same(TBW_ERR_TEXT_TOO_LONG, ErrorCode::TextTooLong));
static_assert(Same(TBW_ERR_OUT_OF_MEMORY, ErrorCode::OutOfMemory));
static_assert(Same(TBW_ERR_INTERNAL, ErrorCode::Internal));
static_assert(Same(TBW_ERR_BAD_SETTING, ErrorCode::BadSetting));
static_assert(Same(TBW_ERR_RECORD_INCOMPLETE, ErrorCode::RecordIncomplete));
static_assert(Same(TBW_ERR_TOO_MANY_VARIABLES, ErrorCode::TooManyVariables));
static_assert(Same(TBW_ERR_FILE_TOO_LARGE, ErrorCode::FileTooLarge));
static_assert(Same(TBW_ERR_CHARACTER_NOT_HELD, ErrorCode::CharacterNotHeld));
static_assert(Same(TBW_ERR_VALUE_CHANGED, ErrorCode::ValueChanged));
// The pairs above check only the codes they name, so an enumerator appended to ErrorCode would
// pass all of them. This line catches it once kLastErrorCode moves on while TBW_ERR_LAST stays
// behind. Adding a code therefore means moving both ends and adding a pair above.
static_assert(Same(TBW_ERR_LAST, kLastErrorCode), "a new code needs its TBW_ERR_ name");

}  // namespace
}  // namespace tblw
