// The displayed text of a number that was given none: what a worksheet shows in a general
// format, independent of the process locale.
#ifndef GRIDSEND_WKGRID_DISPLAY_TEXT_H
#define GRIDSEND_WKGRID_DISPLAY_TEXT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace wk {

// Numbers in the shortest digits that read back as them, plain from 10^-5 up to below 10^15
// ("1.5", "-0.25", "1000000", "0.00001"), scientific beyond ("1e+15", "1.5e-07"); date cells
// (formatCategory 2) by dateKind: 1 "YYYY-MM-DD", 2 "HH:MM:SS", else "YYYY-MM-DD HH:MM:SS",
// with ".fff" when the milliseconds are not 0.
std::string GeneratedDisplay(double number, uint8_t formatCategory, uint8_t dateKind);

// The same into out, which holds GeneratedDisplayBytes: its length (no NUL is written).
inline constexpr std::size_t GeneratedDisplayBytes = 64;
std::size_t WriteGeneratedDisplay(char* out, double number, uint8_t formatCategory,
                                  uint8_t dateKind);

// True when text is the generated display of the number: a cell that was given that text
// shows the same without keeping it. Made in a buffer of its own, without allocating.
bool ShowsAsGenerated(std::string_view text, double number, uint8_t formatCategory,
                      uint8_t dateKind);

}  // namespace wk

#endif
