// The run's messages kept for a host that asked for them as text (export/host_calls.h) in place
// of a message box: while a capture is on, what the run would show in an OK box is kept instead,
// and no beep is given for it. The date question is still asked (the host's handler answers,
// or, without one, No).
#pragma once

#include <string>

// The capture of one call; they do not nest (one export at a time).
class MessageCapture {
 public:
  MessageCapture();
  ~MessageCapture();
  MessageCapture(const MessageCapture&) = delete;
  MessageCapture& operator=(const MessageCapture&) = delete;
  // The message kept, without its closing line break; "" when the run had none.
  const std::string& text() const { return text_; }

 private:
  friend bool KeptInsteadOfShown(const std::string& message);
  std::string text_;
};

// True when a capture is on and has kept message (the caller then shows nothing).
bool KeptInsteadOfShown(const std::string& message);
