// dBase II tables (FormatCode 5): a fixed 521-byte header with 32 descriptor slots of 16
// bytes, 0x0D after the last used one, the records from byte 521 and 0x1A at the end.
// dBase II has no date type: dates are C fields of 8 holding YYYYMMDD, which sort and read
// back without ambiguity. Text is code page 850 (the header has no place to say so).
#include <algorithm>

#include "engine/dbase/dbase.h"

namespace tblw::dbase {
namespace {

// Header offsets.
constexpr uint8_t kVersion = 0x02;
constexpr size_t kDescriptorsAt = 8;
constexpr size_t kDescriptorSize = 16;
constexpr size_t kSlots = 32;
constexpr size_t kHeaderSize = kDescriptorsAt + kDescriptorSize * kSlots + 1;  // 521
// Descriptor offsets.
constexpr size_t kTypeAt = 11;
constexpr size_t kWidthAt = 12;
constexpr size_t kAddressAt = 13;  // u16: the field's offset in the record, flag byte included
constexpr size_t kDecimalsAt = 15;

le::Bytes Dbase2Header(std::span<const Field> fields, uint32_t recordCount,
                       uint16_t recordLength, const CivilDay& lastUpdate) {
  le::Bytes b;
  b.reserve(kHeaderSize);
  le::PutU8(b, kVersion);
  le::PutU16(b, static_cast<uint16_t>(recordCount));  // at most 65,535, checked per record
  // Last update: MM DD YY, a two-digit year.
  le::PutU8(b, static_cast<uint8_t>(lastUpdate.month));
  le::PutU8(b, static_cast<uint8_t>(lastUpdate.day));
  le::PutU8(b, static_cast<uint8_t>(((lastUpdate.year % 100) + 100) % 100));
  le::PutU16(b, recordLength);

  size_t address = 1;
  for (const Field& f : fields) {
    const size_t at = b.size();
    le::PutBytes(b, f.name.data(), std::min(f.name.size(), kMaxNameLength));
    le::PutZeros(b, kDescriptorSize - (b.size() - at));
    b[at + kTypeAt] = static_cast<uint8_t>(f.type);
    b[at + kWidthAt] = f.width;
    le::SetU16(b, at + kAddressAt, static_cast<uint16_t>(address));
    b[at + kDecimalsAt] = f.decimals;
    address += f.width;
  }
  le::PutU8(b, kHeaderTerminator);
  le::PutZeros(b, kHeaderSize - b.size());
  return b;
}

constexpr Format kDbase2 = {
    .title = "dBase II",
    .maxFields = kSlots,
    .maxRecordLength = 1000,
    .maxRecords = 65535,
    .maxNumericWidth = 16,
    .maxDecimals = 14,
    .hasDateType = false,
    .codePage = CodePage::Cp850,
    .header = &Dbase2Header,
};

std::unique_ptr<Writer> MakeDbase2Writer(WriterHost& host) { return MakeWriter(host, kDbase2); }

const bool registered = RegisterWriter(5, &MakeDbase2Writer);

}  // namespace
}  // namespace tblw::dbase
