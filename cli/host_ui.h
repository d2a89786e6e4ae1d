// The command's side of the plug-in's user interface: message boxes are printed on standard
// error, the date question is answered from --mixed-dates or on the terminal, the beep is a
// bell on a terminal, and while the wait cursor is on, progress is shown on standard error.
#ifndef GRIDSEND_CLI_HOST_UI_H
#define GRIDSEND_CLI_HOST_UI_H

#include <chrono>
#include <cstdint>
#include <string>

#include "cli/options.h"
#include "outside/abi.h"

namespace gs::cli {

class HostUi {
 public:
  // output: the file the plug-in's messages concern.
  HostUi(std::string output, MixedDates mixedDates, bool progress);
  ~HostUi();  // uninstalls the handlers
  HostUi(const HostUi&) = delete;
  HostUi& operator=(const HostUi&) = delete;

  // Progress is counted from the reads of this sheet over this range.
  void Watch(GsSheet sheet, int32_t colFirst, int32_t colLast, int32_t rowCount);
  // Whether Watch watches the reads (progress shown on a terminal).
  bool Watches() const;

  int MessageBox(const char* text, uint32_t style);
  void Beep();
  void WaitCursor(bool begin);
  void CellEvent(int32_t event, int32_t column, int32_t row);

 private:
  void ShowProgress(bool force);
  void ClearProgress();

  std::string output_;
  MixedDates mixedDates_;
  bool progress_;
  bool stderrTerminal_;
  bool controls_;                // the terminal takes control sequences
  std::size_t lineLength_ = 0;   // of the progress line shown, to blank it without them
  GsSheet sheet_ = 0;
  int32_t colFirst_ = 0, colLast_ = 0, rowCount_ = 0;
  int waitDepth_ = 0;
  bool writing_ = false;  // titles read: the record loop has begun
  int32_t typingColumn_ = 0;
  int64_t typingRows_ = 0;
  int64_t rowsWritten_ = 0;
  bool lineShown_ = false;
  std::chrono::steady_clock::time_point lastShown_{};
};

}  // namespace gs::cli

#endif
