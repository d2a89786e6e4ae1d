// Values to Lotus-family cells; the rules are in cells.h and format.h.
#include "engine/lotus/cells.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/date_hub.h"
#include "engine/core/value_text.h"

namespace tblw::lotus {
namespace {

// What D1 (dd-mmm-yy) and T1 (hh:mm:ss AM/PM) show.
constexpr size_t kDateD1Width = 9;
constexpr size_t kTimeT1Width = 11;

// The text appended to cell.text before is ASCII: the same bytes in every code page.
void TakeAsciiLabel(LotusCell& cell) {
  cell.kind = LotusCell::Kind::Label;
  cell.format = kFormatDefault;
  cell.width = cell.text.size();
}

// The length of std::to_chars(v) for an integer of at most 15 digits, worked out from its
// digits: the fixed form, or the scientific one where that is shorter (100000 is "1e+05"),
// the fixed one on a tie. 0 for every other number, which is converted.
size_t ShortIntegerWidth(double v) {
  if (v != std::trunc(v) || !(std::fabs(v) < 1e15) || v == 0.0) return 0;
  auto magnitude = static_cast<int64_t>(std::fabs(v));
  size_t digits = 0;
  size_t trailingZeros = 0;
  bool inTrail = true;
  for (; magnitude != 0; magnitude /= 10, ++digits) {
    if (inTrail && magnitude % 10 == 0) ++trailingZeros;
    else inTrail = false;
  }
  const size_t sign = v < 0 ? 1 : 0;
  const size_t significant = digits - trailingZeros;
  // d[.ddd]e+XX: the exponent is below 15, so always two digits.
  const size_t scientific = sign + (significant == 1 ? 1 : significant + 1) + 4;
  const size_t fixed = sign + digits;
  return std::min(fixed, scientific);
}

size_t DecimalDigits(uint64_t n) {
  size_t digits = 1;
  for (; n >= 10; n /= 10) ++digits;
  return digits;
}

// The same for a number with a fraction whose shortest text has at most 15 digits: the
// fewest decimals k for which the nearest integer r to |v|·10^k gives v back as r / 10^k
// (both exact, the division correctly rounded, so that is what reading the text gives).
// Below 10^15 the product is within 1/16 of |v|·10^k, so r is the only candidate with k
// decimals. 0 where no such k is found; the number is converted then.
size_t ShortFractionWidth(double v) {
  static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const double magnitude = std::fabs(v);
  for (size_t k = 1; k < std::size(kPow10); ++k) {
    const double scaled = std::round(magnitude * kPow10[k]);
    if (!(scaled < 1e15)) return 0;
    if (scaled / kPow10[k] != magnitude) continue;
    // r's last digit is not 0, else k - 1 decimals would have done.
    const size_t digits = DecimalDigits(static_cast<uint64_t>(scaled));
    const size_t sign = v < 0 ? 1 : 0;
    // ddd.ddd, or 0.000ddd when r has no more digits than the decimals.
    const size_t fixed = sign + (digits > k ? digits + 1 : k + 2);
    // d[.ddd]e-XX: the exponent is digits - 1 - k, two digits here.
    const size_t scientific = sign + (digits == 1 ? 1 : digits + 1) + 4;
    return std::min(fixed, scientific);
  }
  return 0;
}

Status PlanNumber(double v, LotusCell& cell) {
  if (!std::isfinite(v)) return Status::Fail(ErrorCode::ValueTooLarge);
  cell.format = kFormatGeneral;
  // -0.0 stays a NUMBER: an INTEGER cell would lose its sign.
  if (v == std::trunc(v) && v >= kIntegerCellMin && v <= kIntegerCellMax &&
      !(v == 0.0 && std::signbit(v))) {
    cell.kind = LotusCell::Kind::Integer;
    cell.integer = static_cast<int16_t>(v);
  } else {
    cell.kind = LotusCell::Kind::Number;
    cell.number = v;
  }
  cell.width = v == std::trunc(v) ? ShortIntegerWidth(v) : ShortFractionWidth(v);
  if (cell.width != 0) return Status::Ok();
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  cell.width = ec == std::errc() ? static_cast<size_t>(end - buf) : sizeof buf;
  return Status::Ok();
}

Status PlanDate(const LotusFormat& format, double v, LotusCell& cell) {
  // Most dates have a serial: that test first (it fails for what is not finite).
  if (const auto serial = DateValueToSpreadsheetSerial(v)) {
    cell.kind = LotusCell::Kind::Number;
    cell.format = kFormatDateD1;
    cell.number = RoundToMillisecond(*serial);
    cell.width = kDateD1Width;
    return Status::Ok();
  }
  if (!std::isfinite(v)) return Status::Fail(ErrorCode::DateOutOfRange);
  if (v >= 0.0 && v < 1.0) {  // a time of day alone
    if (format.timeFormat != 0) {
      // 23:59:59.9996 rounds to the next midnight: 00:00:00, as the label form reads it.
      const double rounded = RoundToMillisecond(v);
      cell.kind = LotusCell::Kind::Number;
      cell.format = format.timeFormat;
      cell.number = rounded < 1.0 ? rounded : 0.0;
      cell.width = kTimeT1Width;
      return Status::Ok();
    }
    cell.text.clear();
    AppendClockTime(cell.text, DateValueTime(v));
    TakeAsciiLabel(cell);
    return Status::Ok();
  }
  cell.text.clear();
  if (!AppendIsoDateValue(cell.text, v)) return Status::Fail(ErrorCode::DateOutOfRange);
  TakeAsciiLabel(cell);
  return Status::Ok();
}

}  // namespace

void PlanLabel(const LotusFormat& format, std::string_view hostText, LotusCell& cell,
               std::u32string& scratch, LabelChange* change) {
  LabelChange changed;
  if (EncodesAsItStands(hostText)) {
    // One byte per character either way: the cut at maxLabelChars is the same.
    if (hostText.size() > format.maxLabelChars) changed.cutFrom = hostText.size();
    const std::string_view kept = hostText.substr(0, format.maxLabelChars);
    cell.text.assign(kept);
  } else {
    DecodeHostText(hostText, scratch);
    if (scratch.size() > format.maxLabelChars) {
      changed.cutFrom = scratch.size();
      scratch.resize(format.maxLabelChars);
    }
    changed.replaced =
        EncodeCodePage(scratch, format.codePage, cell.text, &changed.firstReplaced);
  }
  // A NUL is rare: looked for before anything is replaced.
  if (cell.text.find('\0') != std::string::npos) {
    if (changed.replaced == 0) changed.firstReplaced = 0;
    changed.replaced += static_cast<size_t>(std::count(cell.text.begin(), cell.text.end(), '\0'));
    std::replace(cell.text.begin(), cell.text.end(), '\0', '?');
  }
  cell.kind = LotusCell::Kind::Label;
  cell.format = kFormatDefault;
  cell.width = cell.text.size();
  if (change != nullptr) *change = changed;
}

Status PlanCell(const LotusFormat& format, VarType type, const Value& value, LotusCell& cell,
                std::u32string& scratch, LabelChange* change) {
  cell.kind = LotusCell::Kind::None;
  cell.width = 0;
  if (change != nullptr) *change = LabelChange{};
  switch (value.kind) {
    case ValueKind::Missing:
      return Status::Ok();
    case ValueKind::Text:
      if (!value.text.empty()) PlanLabel(format, value.text, cell, scratch, change);
      return Status::Ok();
    case ValueKind::Number:
      return type == VarType::Date ? PlanDate(format, value.number, cell)
                                   : PlanNumber(value.number, cell);
  }
  return Status::Ok();
}

}  // namespace tblw::lotus
