/*
 * Opens a zip archive with libzip and streams its entries to a sink while limiting how much they
 * may expand to. Open sets the bound from the file's size and refuses an archive whose claimed
 * sizes already pass it. Read then pulls pieces through an EntryStream and counts the real bytes
 * against the same bound, with expanded_ and counted_ carrying the total from one entry to the
 * next. ReadAll is Read with a sink that gathers the pieces. Reading needs an earlier successful
 * Open.
 */
#include "wkgrid/spreadsheet/zip_package.h"

#include <isa-l/igzip_lib.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <vector>

namespace wk {
namespace {

zip_t* Zip(void* z) { return static_cast<zip_t*>(z); }

std::string BombMessage(uint64_t bound) {
  return "the package expands to more than " + std::to_string(bound) +
         " bytes (64 times its size, at most 4 GiB): refused as a zip bomb";
}

}  // namespace

uint64_t ExpansionBound(uint64_t packageBytes) {
  const uint64_t most = uint64_t{4} << 30;
  // Comparing with most / 64 (64 MiB) first keeps the product from overflowing: a 1 MiB package
  // may expand to 64 MiB, a 100 MiB one to 4 GiB.
  return packageBytes > most / 64 ? most : packageBytes * 64;
}

ZipPackage::~ZipPackage() {
  if (zip_ != nullptr) zip_discard(Zip(zip_));
}

bool ZipPackage::Open(const std::string& path, const char* what, std::string& error) {
  what_ = what;
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    error = std::string("cannot be opened: ") + std::strerror(errno);
    return false;
  }
  // A zip archive's directory lies at its end, so reading one needs a file that can be sought in.
  if (!S_ISREG(st.st_mode)) {
    error = std::string("an ") + what + " is read from a file, not from a stream or device";
    return false;
  }
  int code = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
  if (z == nullptr) {
    if (code == ZIP_ER_OPEN || code == ZIP_ER_READ) {
      error = "cannot be read";
    } else if (code == ZIP_ER_NOZIP) {
      error = std::string("not an ") + what + " (no zip package)";
    } else {
      zip_error_t e;
      zip_error_init_with_code(&e, code);
      error = std::string("not a readable ") + what + ": the package is damaged (" +
              zip_error_strerror(&e) + ")";
      zip_error_fini(&e);
    }
    return false;
  }
  // From here the destructor closes the archive, also when the size check below refuses it.
  zip_ = z;
  fileBytes_ = static_cast<uint64_t>(st.st_size);
  bound_ = ExpansionBound(fileBytes_);
  // The sizes the entries claim are checked first; the bytes they really give are counted as
  // they are read, since a header may lie.
  uint64_t claimed = 0;
  const zip_int64_t entries = zip_get_num_entries(z, 0);
  for (zip_int64_t i = 0; i < entries; ++i) {
    zip_stat_t s;
    // An entry whose size is not known adds nothing here; its bytes are still counted in Read.
    if (zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &s) == 0 && (s.valid & ZIP_STAT_SIZE))
      claimed += s.size;
    if (claimed > bound_) {
      error = BombMessage(bound_);
      return false;
    }
  }
  return true;
}

bool ZipPackage::Has(std::string_view name) const {
  return zip_ != nullptr && zip_name_locate(Zip(zip_), std::string(name).c_str(), 0) >= 0;
}

namespace {

// Where an entry's bytes come from: libzip's own reading, or its deflated bytes as they lie in
// the file, inflated here (about three times faster than libzip's inflate, which is where a large
// sheet's load waited) and checked against the entry's CRC-32 and size.
class EntryStream {
 public:
  EntryStream(zip_t* zip, const std::string& entry) {
    zip_stat_t s;
    zip_stat_init(&s);
    // All four fields must be known: the two methods decide whether the entry can be inflated
    // here, and the CRC and size are what the result is checked against.
    const bool known = zip_stat(zip, entry.c_str(), 0, &s) == 0 &&
                       (s.valid & (ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD |
                                   ZIP_STAT_CRC | ZIP_STAT_SIZE)) ==
                           (ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD | ZIP_STAT_CRC |
                            ZIP_STAT_SIZE);
    raw_ = known && s.comp_method == ZIP_CM_DEFLATE && s.encryption_method == ZIP_EM_NONE;
    // With ZIP_FL_COMPRESSED libzip hands over the deflated bytes untouched, so the checks on the
    // inflated result fall to Read. Stored, encrypted or otherwise compressed entries take
    // libzip's own path.
    file_ = zip_fopen(zip, entry.c_str(), raw_ ? ZIP_FL_COMPRESSED : 0);
    if (!raw_) return;
    crc_ = s.crc;
    size_ = s.size;
    isal_inflate_init(&state_);
    // Set after the init call, which resets the state. The input is taken as deflate data without
    // a gzip header, while a CRC-32 of the output is kept in state_.crc.
    state_.crc_flag = IGZIP_GZIP_NO_HDR;
    in_.resize(256 * 1024);
  }
  // state_ points into in_, so a copy would go on reading from the other object's buffer, and both
  // would close file_.
  EntryStream(const EntryStream&) = delete;
  EntryStream& operator=(const EntryStream&) = delete;
  ~EntryStream() {
    if (file_ != nullptr) zip_fclose(file_);
  }

  bool Opened() const { return file_ != nullptr; }

  // Up to `room` bytes into out: their count, 0 at the end, -1 with why for damaged bytes.
  int64_t Read(char* out, std::size_t room, std::string& why) {
    if (!raw_) {
      const zip_int64_t n = zip_fread(file_, out, room);
      if (n < 0) why = zip_error_strerror(zip_file_get_error(file_));
      return n;
    }
    if (finished_) return 0;
    const auto want = static_cast<uint32_t>(std::min<std::size_t>(room, UINT32_MAX));
    state_.next_out = reinterpret_cast<uint8_t*>(out);
    state_.avail_out = want;
    // Goes on until there is output or the stream ends, because 0 tells the caller that the entry
    // is over, and a round of inflating may take input without giving a byte.
    while (state_.avail_out == want && !finished_) {
      if (state_.avail_in == 0) {
        const zip_int64_t n = zip_fread(file_, in_.data(), in_.size());
        if (n < 0) {
          why = zip_error_strerror(zip_file_get_error(file_));
          return -1;
        }
        // The file has no more bytes although the final deflate block has not been completed.
        if (n == 0) {
          why = "its deflated bytes end early";
          return -1;
        }
        state_.next_in = reinterpret_cast<uint8_t*>(in_.data());
        state_.avail_in = static_cast<uint32_t>(n);
      }
      if (isal_inflate(&state_) != ISAL_DECOMP_OK) {
        why = "Compressed data invalid";
        return -1;
      }
      finished_ = state_.block_state == ISAL_BLOCK_FINISH;
    }
    const auto n = static_cast<int64_t>(want - state_.avail_out);
    given_ += static_cast<uint64_t>(n);
    // Too many bytes fail at once, too few only at the end: for a size of 100, a total of 101 is
    // refused immediately, and 90 when the stream finishes.
    if (given_ > size_ || (finished_ && given_ != size_)) {
      why = "its size is not the one its header gives";
      return -1;
    }
    // The CRC covers the whole entry, so it can be compared only now. The last piece is held back
    // on a mismatch, but earlier pieces have already reached the caller.
    if (finished_ && state_.crc != crc_) {
      why = "CRC error";
      return -1;
    }
    return n;
  }

 private:
  zip_file_t* file_ = nullptr;
  bool raw_ = false;
  bool finished_ = false;
  uint32_t crc_ = 0;
  uint64_t size_ = 0;
  uint64_t given_ = 0;
  inflate_state state_{};
  std::vector<char> in_;
};

}  // namespace

bool ZipPackage::Read(std::string_view name, const std::function<bool(std::string_view)>& sink,
                      std::string& error) {
  const std::string entry(name);
  EntryStream stream(Zip(zip_), entry);
  if (!stream.Opened()) {
    error = "not a readable " + what_ + ": its part " + entry + " is missing or damaged";
    return false;
  }
  std::vector<char> buffer(256 * 1024);
  // An entry read again adds nothing to what the package expands to.
  const bool again = std::find(counted_.begin(), counted_.end(), entry) != counted_.end();
  // A first read is measured on top of what other entries gave, a repeated one alone. With a bound
  // of 64 MiB and 60 MiB already expanded, a new entry is refused past 4 MiB, while the 60 MiB one
  // can be read again.
  const uint64_t before = again ? 0 : expanded_;
  uint64_t bytes = 0;
  bool ok = true;
  for (;;) {
    std::string why;
    const int64_t n = stream.Read(buffer.data(), buffer.size(), why);
    if (n < 0) {
      error = "not a readable " + what_ + ": its part " + entry + " is damaged (" + why + ")";
      ok = false;
      break;
    }
    if (n == 0) break;
    bytes += static_cast<uint64_t>(n);
    // Checked before the sink is called, so the piece that crosses the bound is not handed on.
    if (before + bytes > bound_) {
      error = BombMessage(bound_);
      ok = false;
      break;
    }
    // error is left alone here, since a sink that stops sets its own message.
    if (!sink(std::string_view(buffer.data(), static_cast<std::size_t>(n)))) {
      ok = false;
      break;
    }
  }
  // Only an entry read to its end counts: one whose read was stopped is read again whole.
  if (!again && ok) {
    expanded_ += bytes;
    counted_.push_back(entry);
  }
  return ok;
}

// On failure out may hold the pieces that came before it, so only a true result makes it usable.
bool ZipPackage::ReadAll(std::string_view name, std::size_t maxBytes, std::string& out,
                         std::string& error) {
  out.clear();
  return Read(name, [&](std::string_view bytes) {
    // Tested before appending, so out does not grow past maxBytes; an entry of exactly maxBytes is
    // accepted.
    if (out.size() + bytes.size() > maxBytes) {
      error = "not a readable " + what_ + ": its part " + std::string(name) + " is too large";
      return false;
    }
    out.append(bytes);
    return true;
  }, error);
}

}  // namespace wk
