// Where a load's UTF-8 comes from: a worksheet file, read in place when it is a file that can
// be read again and in parts and is UTF-8 already; otherwise (standard input, a FIFO, a
// device, another encoding) read once, converted where needed, and kept in a spool.
#ifndef GRIDSEND_WKGRID_INPUT_SOURCE_H
#define GRIDSEND_WKGRID_INPUT_SOURCE_H

#include <cstdio>
#include <string>

#include "wkgrid/input_decode.h"
#include "wkgrid/input_spool.h"
#include "wkgrid/load_input.h"

namespace wk {

class InputSource {
 public:
  InputSource() = default;
  InputSource(const InputSource&) = delete;
  InputSource& operator=(const InputSource&) = delete;
  ~InputSource();

  // Opens path; "-" is standard input when dashIsStandardInput. False with a message that
  // does not name the path.
  bool Open(const char* path, bool dashIsStandardInput, std::string& error);
  // True for an input that can be read only once, from its start to its end.
  bool OnlyOnce() const { return onlyOnce_; }
  // Reads the input as far as the encoding needs (a setting as ChooseEncoding takes it): after
  // this, Input() gives the UTF-8. False with a message.
  bool Prepare(const char* encoding, std::string& error);
  const InputEncoding& Encoding() const { return encoding_; }
  // Valid while the source lives, once prepared.
  LoadInput Input() const;

 private:
  std::string path_;
  std::FILE* file_ = nullptr;
  bool ownsFile_ = false;
  bool onlyOnce_ = false;
  bool spooled_ = false;
  InputEncoding encoding_;
  InputSpool spool_;
};

}  // namespace wk

#endif
