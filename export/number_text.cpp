// Locale-proof number formatting with std::to_chars.
#include "export/number_text.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

// Large enough for any double in fixed notation with up to 17 decimals.
constexpr int MaxFixedChars = 400;

}  // namespace

void AppendFixed(std::string& out, double value, int decimals) {
  char text[MaxFixedChars];
  auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  out.append(text, result.ptr);
}

// Zeros are trimmed only when a point is present, so 120 at 0 decimals stays "120"; 1.500 becomes
// "1.5", 2.000 becomes "2", and -0.0001 at 2 decimals goes "-0.00", "-0", then "0".
void AppendShortest(std::string& out, double value, int decimals) {
  std::string text;
  AppendFixed(text, value, decimals);
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  if (text == "-0") text = "0";
  out += text;
}

void AppendInt(std::string& out, int64_t value) {
  char text[24];
  auto result = std::to_chars(text, text + sizeof text, value);
  out.append(text, result.ptr);
}

// A value wider than `width` is written whole, without padding.
void AppendIntPadded(std::string& out, int64_t value, int width) {
  std::string digits;
  AppendInt(digits, value);
  if (static_cast<int>(digits.size()) < width) out.append(width - digits.size(), ' ');
  out += digits;
}

// The range ends are compared as doubles and anything at or beyond them saturates before the cast,
// so 3e9 gives 2147483647 while -2.5 truncates to -2.
int32_t TruncToInt32(double value) {
  if (std::isnan(value)) return 0;
  constexpr double low = std::numeric_limits<int32_t>::min();
  constexpr double high = std::numeric_limits<int32_t>::max();
  if (value <= low) return std::numeric_limits<int32_t>::min();
  if (value >= high) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value);
}
