// The xls loader (BIFF8 workbooks, as Excel 97-2003 and our own writer make them), through
// FreeXL, which gives each cell's value with dates already told from numbers by their format.
// FreeXL reads damaged files past its buffers, so it runs in a child process of its own: the
// child sends the chosen worksheet's cells down a pipe, and a child that crashes or stops
// early costs a clear message, never the host.
#include <freexl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "outside/cell_record.h"
#include "wkgrid/spreadsheet/sheet_staging.h"
#include "wkgrid/spreadsheet/spreadsheet_dates.h"
#include "wkgrid/spreadsheet/spreadsheet_input.h"
#include "wkgrid/utf8_text.h"

namespace wk {
namespace {

// The records on the pipe: a tag, then for cells the row (4 bytes) and column (2 bytes) from
// 0, then the value: a double for a number, a double and a date kind for a date, a length
// (4 bytes) and the bytes for a text or for the message of a refusal.
enum Tag : char { NumberTag = 'N', DateTag = 'D', TextTag = 'T', FailTag = 'F' };

class PipeWriter {
 public:
  explicit PipeWriter(int fd) : fd_(fd) {}
  ~PipeWriter() { Flush(); }
  void Put(const void* bytes, std::size_t n) {
    const char* p = static_cast<const char*>(bytes);
    buffer_.insert(buffer_.end(), p, p + n);
    if (buffer_.size() >= 64 * 1024) Flush();
  }
  void Flush() {
    std::size_t at = 0;
    while (at < buffer_.size()) {
      const ssize_t n = ::write(fd_, buffer_.data() + at, buffer_.size() - at);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) _exit(3);  // the reader has gone
      at += static_cast<std::size_t>(n);
    }
    buffer_.clear();
  }

 private:
  int fd_;
  std::vector<char> buffer_;
};

void PutCell(PipeWriter& w, char tag, unsigned int row, unsigned short column) {
  w.Put(&tag, 1);
  w.Put(&row, 4);
  w.Put(&column, 2);
}

void PutText(PipeWriter& w, const char* text) {
  const uint32_t n = text != nullptr ? static_cast<uint32_t>(std::strlen(text)) : 0;
  w.Put(&n, 4);
  if (n != 0) w.Put(text, n);
}

void Fail(PipeWriter& w, const std::string& message) {
  const char tag = FailTag;
  w.Put(&tag, 1);
  PutText(w, message.c_str());
}

std::string OpenError(int code) {
  switch (code) {
    case FREEXL_FILE_NOT_FOUND: return "cannot be read";
    case FREEXL_INSUFFICIENT_MEMORY: return "not enough memory for the workbook";
    case FREEXL_CFBF_INVALID_SIGNATURE:
    case FREEXL_INVALID_CFBF_HEADER: return "not an xls workbook (no compound document)";
    default: return "not a readable xls workbook: it is damaged (code " + std::to_string(code) + ")";
  }
}

// "HH:MM:SS" as a day fraction.
bool TimeOfText(const char* t, double& out) {
  int h = 0, m = 0, s = 0;
  if (std::sscanf(t, "%2d:%2d:%2d", &h, &m, &s) != 3) return false;
  out = (h * 3600.0 + m * 60.0 + s) / 86400.0;
  return true;
}

// The child's part: the workbook read with FreeXL, its chosen worksheet's cells sent.
void SendWorksheet(const char* path, const SheetChoice& choice, PipeWriter& w) {
  const void* book = nullptr;
  const int opened = freexl_open(path, &book);
  if (opened != FREEXL_OK) {
    Fail(w, OpenError(opened));
    return;
  }
  unsigned int count = 0;
  if (freexl_get_info(book, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK || count == 0) {
    Fail(w, "not a readable xls workbook: it holds no worksheet");
    return;
  }
  std::vector<std::string> names;
  for (unsigned int i = 0; i < count && i < 65535; ++i) {
    const char* n = nullptr;
    const bool named =
        freexl_get_worksheet_name(book, static_cast<unsigned short>(i), &n) == FREEXL_OK;
    names.emplace_back(named && n != nullptr ? n : "");
  }
  std::string error;
  const int32_t picked = PickSheet(choice, names, error);
  if (picked == 0) {
    Fail(w, error);
    return;
  }
  unsigned int rows = 0;
  unsigned short columns = 0;
  if (freexl_select_active_worksheet(book, static_cast<unsigned short>(picked - 1)) != FREEXL_OK ||
      freexl_worksheet_dimensions(book, &rows, &columns) != FREEXL_OK) {
    Fail(w, "not a readable xls workbook: its worksheet cannot be read");
    return;
  }
  for (unsigned int r = 0; r < rows; ++r) {
    for (unsigned short c = 0; c < columns; ++c) {
      FreeXL_CellValue v{};
      if (freexl_get_cell_value(book, r, c, &v) != FREEXL_OK) continue;
      double number = 0;
      uint8_t dateKind = 0;
      switch (v.type) {
        case FREEXL_CELL_INT:
          number = v.value.int_value;
          PutCell(w, NumberTag, r, c);
          w.Put(&number, 8);
          break;
        case FREEXL_CELL_DOUBLE:
          PutCell(w, NumberTag, r, c);
          w.Put(&v.value.double_value, 8);
          break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
          PutCell(w, TextTag, r, c);
          PutText(w, v.value.text_value);
          break;
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME: {
          std::string t = v.value.text_value != nullptr ? v.value.text_value : "";
          if (t.size() > 10 && t[10] == ' ') t[10] = 'T';
          bool hasTime = false;
          if (const auto d = DayNumberOfIsoDate(t, &hasTime)) {
            number = *d;
            dateKind = hasTime ? DATE_KIND_DATE_TIME : DATE_KIND_DATE;
            PutCell(w, DateTag, r, c);
            w.Put(&number, 8);
            w.Put(&dateKind, 1);
          } else {
            PutCell(w, TextTag, r, c);
            PutText(w, t.c_str());
          }
          break;
        }
        case FREEXL_CELL_TIME:
          if (v.value.text_value != nullptr && TimeOfText(v.value.text_value, number)) {
            dateKind = DATE_KIND_TIME;
            PutCell(w, DateTag, r, c);
            w.Put(&number, 8);
            w.Put(&dateKind, 1);
          }
          break;
        default: break;
      }
    }
  }
  freexl_close(book);
}

// The parent's part: the records read into the staging as they come.
class PipeReader {
 public:
  explicit PipeReader(int fd) : fd_(fd) {}
  // False at the end of the pipe (or a record cut short by it).
  bool Get(void* out, std::size_t n) {
    char* p = static_cast<char*>(out);
    while (n > 0) {
      if (at_ == size_) {
        ssize_t got = 0;
        do got = ::read(fd_, buffer_, sizeof buffer_);
        while (got < 0 && errno == EINTR);
        if (got <= 0) return false;
        at_ = 0;
        size_ = static_cast<std::size_t>(got);
      }
      const std::size_t take = std::min(n, size_ - at_);
      std::memcpy(p, buffer_ + at_, take);
      p += take;
      at_ += take;
      n -= take;
    }
    return true;
  }
  bool GetText(std::string& text) {
    uint32_t n = 0;
    if (!Get(&n, 4)) return false;
    text.resize(std::min<uint32_t>(n, MaxTextBytes + 8));
    if (!Get(text.data(), text.size())) return false;
    for (uint32_t skipped = static_cast<uint32_t>(text.size()); skipped < n; ++skipped) {
      char c;
      if (!Get(&c, 1)) return false;
    }
    return true;
  }

 private:
  int fd_;
  char buffer_[64 * 1024];
  std::size_t at_ = 0, size_ = 0;
};

// Reads the child's records until the pipe ends. False with a message on a refusal or a
// staging that is full; true otherwise (whether the child finished is the caller's to see).
bool ReceiveWorksheet(int fd, SheetStaging& staging, std::string& error) {
  PipeReader in(fd);
  std::string text;
  for (char tag = 0; in.Get(&tag, 1);) {
    if (tag == FailTag) {
      if (in.GetText(text)) error = text;
      return false;
    }
    unsigned int row = 0;
    unsigned short column = 0;
    if (!in.Get(&row, 4) || !in.Get(&column, 2)) return true;
    const int64_t r = int64_t{row} + 1, c = int64_t{column} + 1;
    double number = 0;
    uint8_t dateKind = 0;
    bool ok = true;
    if (tag == NumberTag) {
      if (!in.Get(&number, 8)) return true;
      ok = staging.Number(r, c, number, 0);
    } else if (tag == DateTag) {
      if (!in.Get(&number, 8) || !in.Get(&dateKind, 1)) return true;
      ok = staging.Number(r, c, number, dateKind);
    } else if (tag == TextTag) {
      if (!in.GetText(text)) return true;
      ok = staging.Text(r, c, text);
    } else {
      return true;
    }
    if (!ok) {
      error = staging.ErrorText();
      return false;
    }
  }
  return true;
}

}  // namespace

bool LoadXls(const char* path, const SheetChoice& choice, const LoadPlan& plan, GsSheet* out,
             int64_t* textsCut, std::string& error) {
  std::error_code kindError;
  const auto status = std::filesystem::status(path, kindError);
  if (!std::filesystem::exists(status)) {
    error = "cannot be opened: no such file";
    return false;
  }
  if (!std::filesystem::is_regular_file(status)) {
    error = "an xls workbook is read from a file, not from a stream or device";
    return false;
  }
  const auto fileBytes = std::filesystem::file_size(path, kindError);
  SheetStaging staging(kindError ? 0 : static_cast<uint64_t>(fileBytes));
  int fds[2];
  if (::pipe(fds) != 0) {
    error = std::string("cannot read the workbook: ") + std::strerror(errno);
    return false;
  }
  const pid_t child = ::fork();
  if (child < 0) {
    error = std::string("cannot read the workbook: ") + std::strerror(errno);
    ::close(fds[0]);
    ::close(fds[1]);
    return false;
  }
  if (child == 0) {
    ::close(fds[0]);
    {
      PipeWriter w(fds[1]);
      SendWorksheet(path, choice, w);
    }
    _exit(0);
  }
  ::close(fds[1]);
  const bool received = ReceiveWorksheet(fds[0], staging, error);
  ::close(fds[0]);  // a child still writing stops on its next write
  int wstatus = 0;
  while (::waitpid(child, &wstatus, 0) < 0 && errno == EINTR) {
  }
  if (!received) return false;
  if (!WIFEXITED(wstatus) || WEXITSTATUS(wstatus) != 0) {
    error = "not a readable xls workbook: it is damaged (its reader stopped)";
    return false;
  }
  // FreeXL reports a date and time at midnight as a date; its column's other cells show
  // what the format holds.
  staging.DatesWithTimesInTheirColumns();
  if (!staging.Finish(plan, out, textsCut)) {
    error = staging.ErrorText();
    return false;
  }
  return true;
}

}  // namespace wk
