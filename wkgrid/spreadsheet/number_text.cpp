/*
 * Trims spaces and line feeds, lets from_chars read the rest, and sorts its outcome into the three
 * results.
 */
#include "wkgrid/spreadsheet/number_text.h"

#include <charconv>
#include <system_error>

namespace wk {

Parsed ParseNumberText(std::string_view s, double& out) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\n')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\n')) s.remove_suffix(1);
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  if (r.ptr != s.data() + s.size()) return Parsed::None;
  if (r.ec == std::errc()) return Parsed::Number;
  // Empty text passes the full-length check above, its end being its start, and is refused here.
  if (r.ec != std::errc::result_out_of_range) return Parsed::None;
  // from_chars says the same of an underflow, told apart by the exponent's sign.
  const std::size_t e = s.find_first_of("eE");
  // So 1e400 gives Beyond, 1e-400 None.
  const bool tiny = e != std::string_view::npos && e + 1 < s.size() && s[e + 1] == '-';
  return tiny ? Parsed::None : Parsed::Beyond;
}

}  // namespace wk
