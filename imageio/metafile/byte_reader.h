// Bounded little-endian reading of metafile bytes: every read checks the remaining length
// and a failed read leaves the reader in a failed state instead of touching memory past the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace metafile {

class ByteReader {
 public:
  ByteReader() = default;
  ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  size_t size() const { return size_; }
  size_t offset() const { return offset_; }
  size_t remaining() const { return size_ - offset_; }
  bool ok() const { return ok_; }
  const uint8_t* data() const { return data_; }

  // A reader over `length` bytes from `offset`; a failed (empty) reader when they do not fit.
  ByteReader sub(size_t offset, size_t length) const {
    if (offset > size_ || length > size_ - offset) return failed();
    return ByteReader(data_ + offset, length);
  }

  bool seek(size_t offset) {
    if (offset > size_) return ok_ = false;
    offset_ = offset;
    return ok_;
  }
  bool skip(size_t count) { return count <= remaining() ? seek(offset_ + count) : (ok_ = false); }

  uint8_t u8() { return read<uint8_t>(); }
  uint16_t u16() { return read<uint16_t>(); }
  int16_t i16() { return static_cast<int16_t>(read<uint16_t>()); }
  uint32_t u32() { return read<uint32_t>(); }
  int32_t i32() { return static_cast<int32_t>(read<uint32_t>()); }
  float f32() {
    const uint32_t bits = read<uint32_t>();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }

  // Values at a fixed offset, without moving; 0 (and a failed reader) when out of range.
  uint16_t u16At(size_t offset) const { return peek<uint16_t>(offset); }
  uint32_t u32At(size_t offset) const { return peek<uint32_t>(offset); }
  int32_t i32At(size_t offset) const { return static_cast<int32_t>(peek<uint32_t>(offset)); }

 private:
  static ByteReader failed() {
    ByteReader reader;
    reader.ok_ = false;
    return reader;
  }

  template <typename T>
  T peek(size_t offset) const {
    if (offset > size_ || sizeof(T) > size_ - offset) {
      ok_ = false;
      return 0;
    }
    T value = 0;
    for (size_t i = 0; i < sizeof(T); ++i) value |= static_cast<T>(T{data_[offset + i]} << (8 * i));
    return value;
  }

  template <typename T>
  T read() {
    const T value = peek<T>(offset_);
    if (ok_) offset_ += sizeof(T);
    return value;
  }

  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t offset_ = 0;
  mutable bool ok_ = true;  // a failed look-up marks the reader too
};

}  // namespace metafile
