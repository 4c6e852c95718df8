// Builders for small hand-made metafiles: records are appended field by field and the
// header's sizes are filled in at the end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

void PutU16(Bytes& out, uint16_t value);
void PutU32(Bytes& out, uint32_t value);
void PutF32(Bytes& out, float value);

// An enhanced metafile: a header with the given frame (hundredths of a millimetre) on a
// reference device of 96 pixels per inch, then the records.
class EmfBuilder {
 public:
  EmfBuilder(int32_t left, int32_t top, int32_t right, int32_t bottom, uint16_t handles = 8);
  // A record of `type` with the given 32-bit parameters.
  EmfBuilder& record(uint32_t type, const std::vector<int32_t>& params);
  // A record with raw parameter bytes (padded to 4).
  EmfBuilder& raw(uint32_t type, const Bytes& params);
  Bytes finish();

 private:
  Bytes bytes_;
  uint32_t records_ = 1;
};

// A Windows metafile with optional placeable header; parameters are 16-bit words.
class WmfBuilder {
 public:
  explicit WmfBuilder(uint16_t objects = 8);
  WmfBuilder& record(uint16_t function, const std::vector<int16_t>& params);
  WmfBuilder& raw(uint16_t function, const Bytes& params);
  // The metafile; with `unitsPerInch` > 0 behind a placeable header of that box.
  Bytes finish(uint16_t unitsPerInch = 0, int16_t right = 0, int16_t bottom = 0);

 private:
  Bytes bytes_;
  uint32_t largest_ = 0;
};

// Writes `bytes` to a file in the working folder (the build tree's tests) and returns its path.
std::string WriteTemp(const std::string& name, const Bytes& bytes);
