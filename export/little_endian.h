// Appending integers and doubles to a byte string in little-endian order, the byte order of
// the binary formats the writers produce, whatever the host's order.
#pragma once

#include <bit>
#include <cstdint>
#include <string>

inline void AppendLe(std::string& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

inline void AppendU8(std::string& out, uint8_t value) { AppendLe(out, value, 1); }
inline void AppendU16(std::string& out, uint16_t value) { AppendLe(out, value, 2); }
inline void AppendU32(std::string& out, uint32_t value) { AppendLe(out, value, 4); }
inline void AppendI16(std::string& out, int16_t value) {
  AppendU16(out, static_cast<uint16_t>(value));
}
inline void AppendI32(std::string& out, int32_t value) {
  AppendU32(out, static_cast<uint32_t>(value));
}
// An IEEE 754 double, as its eight bytes.
inline void AppendF64(std::string& out, double value) {
  AppendLe(out, std::bit_cast<uint64_t>(value), 8);
}
