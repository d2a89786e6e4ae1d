/*
 * Answers the plug-in's user-interface calls on standard error and turns worksheet reads into a
 * progress line. The constructor registers free functions that carry the object's address as
 * context and forward to its methods; Watch adds one for the reads, and the destructor takes them
 * back. Read events advance the counters, which ShowProgress draws only while the wait cursor is
 * on. A message box wipes that line before it prints.
 */
#include "cli/host_ui.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "cli/say.h"
#include "cli/terminal.h"
#include "platform/user_interface.h"
#include "wkgrid/wkgrid.h"

namespace gs::cli {
namespace {

int BoxThunk(void* context, const char* text, uint32_t style) {
  return static_cast<HostUi*>(context)->MessageBox(text, style);
}
void BeepThunk(void* context, uint32_t) { static_cast<HostUi*>(context)->Beep(); }
void CursorThunk(void* context, int begin) {
  static_cast<HostUi*>(context)->WaitCursor(begin != 0);
}
void ReadThunk(void* context, GsSheet, int32_t event, int32_t column, int32_t row, int32_t) {
  static_cast<HostUi*>(context)->CellEvent(event, column, row);
}

constexpr auto ProgressInterval = std::chrono::milliseconds(100);

}  // namespace

HostUi::HostUi(std::string output, MixedDates mixedDates, bool progress)
    : output_(std::move(output)),
      mixedDates_(mixedDates),
      progress_(progress),
      stderrTerminal_(StderrIsTerminal()),
      controls_(StderrTakesControls()) {
  GsSetMessageBoxHandler(BoxThunk, this);
  GsSetBeepHandler(BeepThunk, this);
  GsSetWaitCursorHandler(CursorThunk, this);
}

HostUi::~HostUi() {
  GsSetMessageBoxHandler(nullptr, nullptr);
  GsSetBeepHandler(nullptr, nullptr);
  GsSetWaitCursorHandler(nullptr, nullptr);
  // sheet_ is nonzero only after Watch has registered the observer, which holds this object's
  // address and must not outlive it.
  if (sheet_ != 0) WkSetReadObserver(sheet_, nullptr, nullptr);
  ClearProgress();
}

bool HostUi::Watches() const { return progress_ && stderrTerminal_; }

void HostUi::Watch(GsSheet sheet, int32_t colFirst, int32_t colLast, int32_t rowCount) {
  // Only progress that is shown watches the reads: a watched worksheet is read on one thread.
  if (!Watches()) return;
  sheet_ = sheet;
  colFirst_ = colFirst;
  colLast_ = colLast;
  rowCount_ = rowCount;
  WkSetReadObserver(sheet, ReadThunk, this);
}

int HostUi::MessageBox(const char* text, uint32_t style) {
  ClearProgress();
  const std::string message = OneLine(text != nullptr ? text : "");
  // Only a yes/no box is a question; any other style is printed as an error and answered OK.
  bool question = (style & GS_MB_TYPEMASK) == GS_MB_YESNO;
  if (!question) {
    SayError(output_, message);
    return GS_IDOK;
  }
  // A question answered without asking is a note; one asked is always shown.
  if (mixedDates_ == MixedDates::Yes) {
    SayNote(output_, message + " (answered yes by --mixed-dates)");
    return GS_IDYES;
  }
  if (mixedDates_ == MixedDates::No) {
    SayNote(output_, message + " (answered no by --mixed-dates)");
    return GS_IDNO;
  }
  if (!StdinIsTerminal()) {
    SayNote(output_, message + " (no terminal to ask: answered no; see --mixed-dates)");
    return GS_IDNO;
  }
  for (;;) {
    std::fprintf(stderr, "gridsend: %s: %s [y/n] ", output_.c_str(), message.c_str());
    std::fflush(stderr);
    std::string line;
    // When no line can be read the answer is no, which also keeps the loop from asking forever. An
    // empty line means no too; any other text asks again.
    if (!ReadAnswerLine(line)) return GS_IDNO;
    if (line == "y" || line == "Y" || line == "yes") return GS_IDYES;
    if (line == "n" || line == "N" || line == "no" || line.empty()) return GS_IDNO;
  }
}

void HostUi::Beep() {
  if (controls_) {
    std::fputc('\a', stderr);
    std::fflush(stderr);
  }
}

void HostUi::WaitCursor(bool begin) {
  // Calls nest, so progress ends only with the outermost one. An end without a begin is held at 0,
  // or the next begin would not turn progress on.
  waitDepth_ += begin ? 1 : -1;
  if (waitDepth_ <= 0) {
    waitDepth_ = 0;
    ClearProgress();
  }
}

void HostUi::CellEvent(int32_t event, int32_t column, int32_t row) {
  // The first title read switches from typing to writing for good: reads before it count towards
  // the column being typed, reads after it towards the rows written.
  if (event == WK_EVENT_COLUMN_TITLE) {
    writing_ = true;
  } else if (event == WK_EVENT_READ_CELL) {
    if (!writing_) {
      if (column != typingColumn_) {
        typingColumn_ = column;
        typingRows_ = 0;
      }
      // A row counts as written when its last column is read, so a row of five cells adds one, not
      // five.
      ++typingRows_;
    } else if (column == colLast_) {
      ++rowsWritten_;
    }
    (void)row;
  }
  ShowProgress(false);
}

void HostUi::ShowProgress(bool force) {
  if (!progress_ || !stderrTerminal_ || waitDepth_ == 0) return;
  auto now = std::chrono::steady_clock::now();
  // Redraws at most every 100 ms, since this runs for each read event. With no line on screen it
  // draws at once.
  if (!force && lineShown_ && now - lastShown_ < ProgressInterval) return;
  lastShown_ = now;
  char line[128];
  if (writing_) {
    std::snprintf(line, sizeof line, "writing: row %lld of %d",
                  static_cast<long long>(rowsWritten_), rowCount_);
  } else {
    // Columns are numbered within the range: with colFirst_ 3 and colLast_ 5, sheet column 4 shows
    // as "column 2 of 3".
    std::snprintf(line, sizeof line, "typing column %d of %d: %lld rows read",
                  typingColumn_ - colFirst_ + 1, colLast_ - colFirst_ + 1,
                  static_cast<long long>(typingRows_));
  }
  const std::size_t length = std::strlen(line);
  if (controls_) {
    std::fprintf(stderr, "\r%s\x1b[K", line);
  } else {
    // Blanks over what a longer line before left.
    const int pad = lineLength_ > length ? static_cast<int>(lineLength_ - length) : 0;
    // After a line of 30 characters, one of 26 gets 4 blanks.
    std::fprintf(stderr, "\r%s%*s", line, pad, "");
  }
  lineLength_ = length;
  std::fflush(stderr);
  lineShown_ = true;
}

void HostUi::ClearProgress() {
  if (!lineShown_) return;
  if (controls_) {
    std::fputs("\r\x1b[K", stderr);
  } else {
    std::fprintf(stderr, "\r%*s\r", static_cast<int>(lineLength_), "");
  }
  lineLength_ = 0;
  std::fflush(stderr);
  lineShown_ = false;
}

}  // namespace gs::cli
