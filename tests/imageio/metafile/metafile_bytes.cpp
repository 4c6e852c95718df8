// Little-endian metafile assembly for the tests.
#include "metafile_bytes.h"

#include <cstring>
#include <fstream>

#include "imageio/metafile/metafile_importer.h"

// The low byte goes first, as both metafile formats store numbers.
void PutU16(Bytes& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

void PutU32(Bytes& out, uint32_t value) {
  PutU16(out, static_cast<uint16_t>(value));
  PutU16(out, static_cast<uint16_t>(value >> 16));
}

void PutF32(Bytes& out, float value) {
  uint32_t bits;
  // memcpy takes the float's bit pattern without breaking aliasing rules.
  std::memcpy(&bits, &value, 4);
  PutU32(out, bits);
}

// This overwrites four bytes already written, so at + 4 must not exceed the buffer size.
static void SetU32(Bytes& out, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

EmfBuilder::EmfBuilder(int32_t left, int32_t top, int32_t right, int32_t bottom, uint16_t handles) {
  PutU32(bytes_, 1);    // header record
  PutU32(bytes_, 108);  // its size
  // The bounds stay zero and the frame fills bytes 24 to 39. This puts the total size and record
  // count at bytes 48 and 52, where finish patches them.
  for (int32_t v : {0, 0, 0, 0, left, top, right, bottom}) PutU32(bytes_, static_cast<uint32_t>(v));
  PutU32(bytes_, 0x464D4520);
  PutU32(bytes_, 0x10000);
  PutU32(bytes_, 0);  // total size, filled in by finish
  PutU32(bytes_, 0);  // record count
  PutU16(bytes_, handles);
  PutU16(bytes_, 0);
  PutU32(bytes_, 0);
  PutU32(bytes_, 0);
  PutU32(bytes_, 0);
  // 96 pixels per inch: 960 x 960 pixels on 254 x 254 mm.
  for (uint32_t v : {960u, 960u, 254u, 254u}) PutU32(bytes_, v);
  while (bytes_.size() < 108) PutU32(bytes_, 0);
}

EmfBuilder& EmfBuilder::record(uint32_t type, const std::vector<int32_t>& params) {
  Bytes raw;
  for (int32_t v : params) PutU32(raw, static_cast<uint32_t>(v));
  return this->raw(type, raw);
}

EmfBuilder& EmfBuilder::raw(uint32_t type, const Bytes& params) {
  // Parameters are padded to whole 32-bit words. Five bytes pad to 8, giving a 16-byte record with
  // its type and size.
  const size_t padded = (params.size() + 3) / 4 * 4;
  PutU32(bytes_, type);
  PutU32(bytes_, static_cast<uint32_t>(8 + padded));
  bytes_.insert(bytes_.end(), params.begin(), params.end());
  bytes_.resize(bytes_.size() + padded - params.size(), 0);
  ++records_;
  return *this;
}

Bytes EmfBuilder::finish() {
  // Working on a copy leaves the builder unchanged, so it can take more records or be finished
  // again.
  Bytes out = bytes_;
  for (uint32_t v : {14u, 20u, 0u, 16u, 20u}) PutU32(out, v);  // end-of-file record
  SetU32(out, 48, static_cast<uint32_t>(out.size()));
  // The count includes the end-of-file record just appended.
  SetU32(out, 52, records_ + 1);
  return out;
}

WmfBuilder::WmfBuilder(uint16_t objects) {
  // The header's size in words sits at byte 6 and the largest record's size at byte 12; finish
  // fills both.
  for (uint16_t v : {1, 9, 0x0300}) PutU16(bytes_, v);
  PutU32(bytes_, 0);  // size in words, filled in by finish
  PutU16(bytes_, objects);
  PutU32(bytes_, 0);
  PutU16(bytes_, 0);
}

WmfBuilder& WmfBuilder::record(uint16_t function, const std::vector<int16_t>& params) {
  Bytes raw;
  for (int16_t v : params) PutU16(raw, static_cast<uint16_t>(v));
  return this->raw(function, raw);
}

WmfBuilder& WmfBuilder::raw(uint16_t function, const Bytes& params) {
  // Three words cover the 32-bit size and the function number, and the parameters round up to
  // whole words. Eight parameter bytes make 7 words.
  const uint32_t words = 3 + static_cast<uint32_t>((params.size() + 1) / 2);
  PutU32(bytes_, words);
  PutU16(bytes_, function);
  bytes_.insert(bytes_.end(), params.begin(), params.end());
  if (params.size() % 2) bytes_.push_back(0);
  if (words > largest_) largest_ = words;
  return *this;
}

Bytes WmfBuilder::finish(uint16_t unitsPerInch, int16_t right, int16_t bottom) {
  Bytes body = bytes_;
  PutU32(body, 3);
  PutU16(body, 0);  // end-of-file record
  // The size in words includes the header and the end-of-file record.
  SetU32(body, 6, static_cast<uint32_t>(body.size() / 2));
  SetU32(body, 12, largest_);
  // A zero unitsPerInch returns the plain file with no placeable header.
  if (unitsPerInch == 0) return body;
  Bytes out;
  PutU32(out, 0x9AC6CDD7);
  PutU16(out, 0);
  for (int16_t v : {int16_t{0}, int16_t{0}, right, bottom}) PutU16(out, static_cast<uint16_t>(v));
  PutU16(out, unitsPerInch);
  PutU32(out, 0);
  uint16_t checksum = 0;
  // The checksum is the XOR of the header's first ten 16-bit words, which are all 20 bytes written
  // so far.
  for (size_t i = 0; i < 20; i += 2) checksum ^= static_cast<uint16_t>(out[i] | out[i + 1] << 8);
  PutU16(out, checksum);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

std::string WriteTemp(const std::string& name, const Bytes& bytes) {
  // Tests run in the build tree's tests folder.
  const std::string path = "metafile_" + name;
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  return path;
}

void SolidBrush(EmfBuilder& emf, uint32_t index, uint32_t colour) {
  // The brush is created in slot index, with style 0 and the given colour, then selected, so later
  // shapes fill with it.
  emf.record(EmrCreateBrushIndirect, {static_cast<int32_t>(index), 0, static_cast<int32_t>(colour), 0});
  emf.record(EmrSelectObject, {static_cast<int32_t>(index)});
}

RgbImage RenderFile(const std::string& path, std::string* error) {
  HBITMAP bitmap = nullptr;
  uint32_t* pixels = nullptr;
  int32_t width = 0, height = 0, resolution = 0;
  std::string reason;
  // On failure, the image is empty, and the reason is passed on only when the caller asked for it.
  if (!ImportMetafile(path, bitmap, pixels, width, height, resolution, reason)) {
    if (error) *error = reason;
    return {};
  }
  RgbImage image = FromWorkingPixels(pixels, width, height);
  // The bitmap is deleted before returning, so callers get only the RgbImage.
  DeleteBitmap(bitmap);
  return image;
}

RgbImage RenderBytes(const std::string& name, const Bytes& bytes, std::string* error) {
  return RenderFile(WriteTemp(name, bytes), error);
}
