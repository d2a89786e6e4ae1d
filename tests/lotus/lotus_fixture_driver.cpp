// Writes the interop fixture (the same cells as fixture.csv) to fixture.wks, fixture.wrk and
// fixture.wq1 in the folder given, through the registered writers and a file-backed host, so
// the independent readers can be run on the engine's output on its own.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/memory_host.h"
#include "engine/writer.h"

namespace {

using tblw::Status;
using tblw::Value;
using tblw::ValueKind;
using tblw::Variable;
using tblw::VarType;

class FileSink : public tblw::Sink {
 public:
  explicit FileSink(std::FILE* f) : f_(f) {}
  Status write(const void* data, size_t size) override {
    if (size && std::fwrite(data, 1, size, f_) != size) {
      return Status::Fail(tblw::ErrorCode::WriteFailed);
    }
    return Status::Ok();
  }

 private:
  std::FILE* f_;
};

class FileHost : public tblw::MemoryHost {
 public:
  explicit FileHost(std::FILE* f) : file(f) {}
  tblw::Sink& output() override { return file; }
  FileSink file;
};

Value N(double v) { return {ValueKind::Number, v, {}}; }
Value T(const char* s) { return {ValueKind::Text, 0.0, s}; }
Value M() { return {}; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
    return 2;
  }
  static const std::string longText(300, 'L');
  // Date values: days from 30 December 1899 (1900-01-01 = 2, 1900-03-01 = 61,
  // 2000-02-29 = 36585, 9999-12-31 = 2958465), the time of day as the fraction.
  const std::vector<Variable> vars = {{"Amount", VarType::Numeric},
                                      {"Note", VarType::Text},
                                      {"Day", VarType::Date},
                                      {"Stamp", VarType::Date}};
  const std::vector<std::vector<Value>> rows = {
      {N(123456789012345), T("hello, world"), N(2), N(36585.5)},
      {N(-0.123456789012345), T("say \"hi\""), N(61), N(36525 + 86399.0 / 86400)},
      {N(1e15), T("Gr\xC3\xBC\xC3\x9F" "e \xC3\xA0 la fran\xC3\xA7" "aise"), N(36585), N(61.25)},
      {N(1.5e-7), T(longText.c_str()), N(2958465), M()},
      {N(-42), M(), M(), N(45473.770833333336)},
      {T("n/a"), T("\xC3\xB8 \xC3\x85 \xC3\xB1"), N(1), M()},
  };
  const struct {
    int32_t code;
    const char* ext;
  } outputs[] = {{0, "wks"}, {15, "wrk"}, {11, "wq1"}};
  for (const auto& o : outputs) {
    const std::string path = std::string(argv[1]) + "/fixture." + o.ext;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
      std::perror(path.c_str());
      return 1;
    }
    FileHost host(f);
    auto writer = tblw::FindWriter(o.code)(host);
    Status s = writer->begin(vars);
    for (size_t i = 0; s.ok() && i < rows.size(); ++i) s = writer->record(rows[i], i);
    if (s.ok()) s = writer->finish();
    if (std::fclose(f) != 0 && s.ok()) s = Status::Fail(tblw::ErrorCode::CloseFailed);
    if (!s.ok()) {
      std::fprintf(stderr, "%s: %s\n", path.c_str(), s.message().c_str());
      return 1;
    }
  }
  return 0;
}
