/*
 * Diverts a run's closing message into the live capture, found through one shared pointer; without
 * a capture, the caller shows the message itself.
 */
#include "export/message_capture.h"

namespace {

MessageCapture* active = nullptr;

}  // namespace

MessageCapture::MessageCapture() { active = this; }

MessageCapture::~MessageCapture() {
  if (active == this) active = nullptr;
}

bool KeptInsteadOfShown(const std::string& message) {
  if (active == nullptr) return false;
  std::string& kept = active->text_;
  kept = message;
  while (!kept.empty() && (kept.back() == '\n' || kept.back() == '\r')) kept.pop_back();
  return true;
}
