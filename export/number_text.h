// Numbers as text, the same bytes whatever the process locale (always a decimal point), and
// the saturating truncation the writers use to map doubles to 32-bit integers.
#pragma once

#include <cstdint>
#include <string>

// Appends `value` with exactly `decimals` digits after the point, as printf's "%.Nf" in the
// C locale does ("-0.0000" for small negative values included).
void AppendFixed(std::string& out, double value, int decimals);
// Appends `value` with at most `decimals` digits: trailing zeros and a bare point are dropped
// and a negative zero is written as "0".
void AppendShortest(std::string& out, double value, int decimals);
// Appends a decimal integer.
void AppendInt(std::string& out, int64_t value);
// Appends `value` right-aligned in `width` characters, as "%Nd" does.
void AppendIntPadded(std::string& out, int64_t value, int width);

// Truncation toward zero to a 32-bit integer; values beyond the range saturate and NaN gives 0.
int32_t TruncToInt32(double value);
