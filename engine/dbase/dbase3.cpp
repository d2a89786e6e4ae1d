// dBase III tables (FormatCode 6): version byte 0x03, no memo file. A 32-byte header, one
// 32-byte descriptor per field, the terminator 0x0D, the records, and 0x1A at the end.
// Text is code page 850, marked in the language-driver byte.
#include <algorithm>

#include "engine/dbase/dbase.h"

namespace tblw::dbase {
namespace {

// Header offsets.
constexpr uint8_t kVersion = 0x03;
constexpr size_t kHeaderSize = 32;      // the fixed part before the descriptors
constexpr size_t kDescriptorSize = 32;
constexpr size_t kLanguageDriverAt = 29;
constexpr uint8_t kLanguageDriverCp850 = 0x02;
// Descriptor offsets.
constexpr size_t kTypeAt = 11;
constexpr size_t kWidthAt = 16;
constexpr size_t kDecimalsAt = 17;

le::Bytes Dbase3Header(std::span<const Field> fields, uint32_t recordCount,
                       uint16_t recordLength, const CivilDay& lastUpdate) {
  le::Bytes b;
  b.reserve(kHeaderSize + kDescriptorSize * fields.size() + 1);
  le::PutU8(b, kVersion);
  // Last update: YY MM DD with YY counted from 1900 (126 is 2026).
  le::PutU8(b, static_cast<uint8_t>(std::clamp(lastUpdate.year - 1900, 0, 255)));
  le::PutU8(b, static_cast<uint8_t>(lastUpdate.month));
  le::PutU8(b, static_cast<uint8_t>(lastUpdate.day));
  le::PutU32(b, recordCount);
  le::PutU16(b, static_cast<uint16_t>(kHeaderSize + kDescriptorSize * fields.size() + 1));
  le::PutU16(b, recordLength);
  le::PutZeros(b, kHeaderSize - b.size());
  b[kLanguageDriverAt] = kLanguageDriverCp850;

  for (const Field& f : fields) {
    const size_t at = b.size();
    le::PutBytes(b, f.name.data(), std::min(f.name.size(), kMaxNameLength));
    le::PutZeros(b, kDescriptorSize - (b.size() - at));  // NUL-padded name, reserved bytes
    b[at + kTypeAt] = static_cast<uint8_t>(f.type);
    b[at + kWidthAt] = f.width;
    b[at + kDecimalsAt] = f.decimals;
  }
  le::PutU8(b, kHeaderTerminator);
  return b;
}

constexpr Format kDbase3 = {
    .title = "dBase III",
    .maxFields = 128,
    .maxRecordLength = 4000,
    .maxRecords = 0xFFFFFFFFu,  // the header's 32-bit count
    .maxNumericWidth = 19,
    .maxDecimals = 15,
    .hasDateType = true,
    .codePage = CodePage::Cp850,
    .header = &Dbase3Header,
};

std::unique_ptr<Writer> MakeDbase3Writer(WriterHost& host) { return MakeWriter(host, kDbase3); }

const bool registered = RegisterWriter(6, &MakeDbase3Writer);

}  // namespace
}  // namespace tblw::dbase
