// Every writer under file faults, through the whole plug-in: the k-th call of the engine's
// file seam (create, write, flush, close, read, rewind, replace, remove) fails, for k = 1, 2, ...
// until an export completes without a fault. Each failed run must return 0 with the engine's
// text for that failure, leave no temporary file and leave the target exactly as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/core/file_io.h"
#include "engine/core/spool.h"
#include "export_host.h"
#include "fuzz/format_checks.h"
#include "wkgrid/wkgrid.h"

namespace hardening {
namespace {

namespace fileio = tblw::fileio;

constexpr int32_t kRows = 400;
constexpr size_t kTextBytes = 250;  // ~100 KB of output: more than one buffer of the engine

// The seam's calls of the current run, by name, to say which call a fault hit.
std::vector<std::string> calls;
std::vector<std::FILE*> scratchStreams;

bool IsScratch(std::FILE* f) {
  return std::find(scratchStreams.begin(), scratchStreams.end(), f) != scratchStreams.end();
}

void RecordCalls() {
  fileio::Hooks h = fileio::DefaultHooks();
  h.create = [](const char* p, bool r, std::FILE** o) {
    calls.push_back(r ? "create scratch" : "create");
    const int e = fileio::DefaultHooks().create(p, r, o);
    if (e == 0 && r) scratchStreams.push_back(*o);
    return e;
  };
  h.write = [](std::FILE* f, const void* d, size_t n) {
    calls.push_back("write");
    return fileio::DefaultHooks().write(f, d, n);
  };
  h.flush = [](std::FILE* f) {
    calls.push_back("flush");
    return fileio::DefaultHooks().flush(f);
  };
  h.close = [](std::FILE* f) {
    calls.push_back(IsScratch(f) ? "close scratch" : "close");
    std::erase(scratchStreams, f);
    return fileio::DefaultHooks().close(f);
  };
  h.read = [](std::FILE* f, void* d, size_t n, size_t* got) {
    calls.push_back("read");
    return fileio::DefaultHooks().read(f, d, n, got);
  };
  h.rewind = [](std::FILE* f) {
    calls.push_back("rewind");
    return fileio::DefaultHooks().rewind(f);
  };
  h.replace = [](const char* a, const char* b) {
    calls.push_back("replace");
    return fileio::DefaultHooks().replace(a, b);
  };
  h.remove = [](const char* p) {
    calls.push_back("remove");
    return fileio::DefaultHooks().remove(p);
  };
  fileio::SetHooks(h);
}

bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// The engine's text for a failed file call with this error, as the plug-in shows it.
bool IsIoMessage(const std::string& box, int error) {
  const std::string tail = std::string(": ") + std::strerror(error) + "\n";
  if (box.size() < tail.size() || box.compare(box.size() - tail.size(), tail.size(), tail) != 0)
    return false;
  if (error == ENOSPC) return StartsWith(box, "the disk is full: ");
  return StartsWith(box, "cannot create the output file: ") ||
         StartsWith(box, "cannot write the output file: ") ||
         StartsWith(box, "cannot complete the output file: ");
}

class FileFaults : public ::testing::TestWithParam<FileType> {
 protected:
  void SetUp() override { sheet_ = MakeMixedSheet(kRows, kTextBytes); }
  void TearDown() override {
    tblw::SetSpoolMemoryCap(tblw::kDefaultSpoolMemoryCap);
    fileio::ClearFault();
    fileio::ResetHooks();
    WkDestroySheet(sheet_);
  }
  fs::path target() const { return dir_ / (std::string("out.") + GetParam().ext); }
  gs_checks::Shape shape() const { return {3, kRows}; }

  // A failed run: result 0, one box with the engine's text, the directory as before.
  void ExpectCleanFailure(const RunOutcome& r, int error, const std::string* old) {
    EXPECT_EQ(r.result, 0);
    ASSERT_EQ(r.boxes.size(), 1u);
    EXPECT_TRUE(IsIoMessage(r.boxes[0], error)) << r.boxes[0];
    EXPECT_NE(r.boxes[0].find(dir_.path().string()), std::string::npos) << r.boxes[0];
    if (old != nullptr) {
      EXPECT_EQ(ReadAll(target()), *old);
      EXPECT_EQ(dir_.entries(), std::vector<std::string>{target().filename()});
    } else {
      EXPECT_TRUE(dir_.entries().empty());
    }
  }

  // A complete run: result 1, no box, a sound file and nothing else in the directory.
  void ExpectSuccess(const RunOutcome& r) {
    EXPECT_EQ(r.result, 1);
    EXPECT_TRUE(r.boxes.empty());
    EXPECT_EQ(gs_checks::CheckByFormat(GetParam().formatCode, ReadAll(target()),
                                       GetParam().delimiter, shape()),
              "");
    EXPECT_EQ(dir_.entries(), std::vector<std::string>{target().filename()});
  }

  // Fails the k-th seam call for k = 1, 2, ... until a run completes; returns K, the number of
  // runs in which a fault was injected. The calls of a clean run name what each fault hit.
  uint64_t FaultLoop(int error, const std::string* old) {
    if (old != nullptr) WriteAll(target(), *old);
    calls.clear();
    RecordCalls();
    ExpectSuccess(host_.Export(sheet_, target(), GetParam().type));
    fileio::ResetHooks();
    const std::vector<std::string> reference = calls;
    if (old == nullptr) fs::remove(target());
    uint64_t k = 1;
    for (;; ++k) {
      const std::string hit = k <= reference.size() ? reference[k - 1] : "nothing";
      SCOPED_TRACE(::testing::Message() << "fault at call " << k << ": " << hit);
      if (old != nullptr) WriteAll(target(), *old);
      fileio::InjectFault(k, error);
      const RunOutcome r = host_.Export(sheet_, target(), GetParam().type);
      const bool fired = fileio::FaultFired();
      fileio::ClearFault();
      EXPECT_EQ(fired, k <= reference.size());
      if (!fired) {
        ExpectSuccess(r);
        fs::remove(target());
        return k - 1;
      }
      // A scratch file that has been read to its end has done its work: a failed close of it
      // may be ignored, and then the run is complete.
      if (hit == "close scratch" && r.result == 1) {
        ExpectSuccess(r);
      } else if (hit == "remove" && r.result == 1) {
        // The seam refused to remove a scratch file the writer had finished with: the file
        // is complete, and the scratch file it could not remove is the one thing left over.
        std::vector<std::string> names = dir_.entries();
        std::erase(names, target().filename().string());
        EXPECT_EQ(names.size(), 1u);
        for (const std::string& name : names) fs::remove(dir_ / name);
        ExpectSuccess(r);
      } else {
        ExpectCleanFailure(r, error, old);
      }
      if (old == nullptr) fs::remove(target());
      if (::testing::Test::HasFailure()) return k;
    }
  }

  ScratchDir dir_;
  Host host_;
  GsSheet sheet_ = 0;
};

TEST_P(FileFaults, EveryFailingCallLeavesTheTargetAsItWas) {
  const std::string old = "the user's own file\r\n";
  // The writers' spools wholly in scratch files, and spilling into them part way through (an
  // export this small stays in memory with the usual budget).
  for (const size_t cap : {size_t{0}, size_t{16} << 10})
  for (int error : {EIO, ENOSPC}) {
    SCOPED_TRACE(::testing::Message() << std::strerror(error) << ", spool memory " << cap);
    tblw::SetSpoolMemoryCap(cap);
    const uint64_t withTarget = FaultLoop(error, &old);
    ASSERT_FALSE(HasFailure());
    const uint64_t withoutTarget = FaultLoop(error, nullptr);
    ASSERT_FALSE(HasFailure());
    // A new file is not synced: one call fewer.
    EXPECT_EQ(withTarget, withoutTarget + 1);
    // create, writes of more than one buffer, flush, close, replace
    EXPECT_GE(withTarget, 6u);
    std::printf("[ faults   ] %-3s %-6s spool memory %-5zu K = %llu\n", GetParam().type,
                error == EIO ? "EIO" : "ENOSPC", cap, static_cast<unsigned long long>(withTarget));
    std::fflush(stdout);
  }
}

// The output lands on a full disk: /dev/full takes every byte of the output file and refuses
// it at the write or the flush with ENOSPC. Scratch files stay on the real disk.
TEST_P(FileFaults, AFullDiskIsReportedAndChangesNothing) {
  fileio::Hooks hooks = fileio::DefaultHooks();
  hooks.create = [](const char* path, bool readBack, std::FILE** out) {
    if (readBack) return fileio::DefaultHooks().create(path, readBack, out);
    // The temporary file exists, so its removal is what makes it go away again.
    if (int e = fileio::DefaultHooks().create(path, readBack, out)) return e;
    std::fclose(*out);
    *out = std::fopen("/dev/full", "wb");
    return *out != nullptr ? 0 : errno;
  };
  fileio::SetHooks(hooks);
  const std::string old = "kept\n";
  WriteAll(target(), old);
  const RunOutcome r = host_.Export(sheet_, target(), GetParam().type);
  fileio::ResetHooks();
  ExpectCleanFailure(r, ENOSPC, &old);
}

INSTANTIATE_TEST_SUITE_P(EveryWriter, FileFaults, ::testing::ValuesIn(kFileTypes),
                         [](const ::testing::TestParamInfo<FileType>& info) {
                           return std::string(info.param.type);
                         });

}  // namespace
}  // namespace hardening
