// Builds small BMP files byte by byte for the loader tests, in any header generation.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

struct BmpLayout {
  uint32_t headerSize = 40;  // 12 writes the OS/2 core header with 3-byte colour entries
  int32_t width = 1;
  int32_t height = 1;
  uint16_t bitCount = 24;
  uint32_t compression = 0;
  uint32_t colourUsed = 0;
  int32_t resolution = 0;
  std::vector<uint32_t> masks{};  // inside a header of 52 bytes or more, else right after it
  std::vector<uint32_t> table{};// 0xRRGGBB entries
  uint32_t gap = 0;             // unused bytes between the colour table and the pixels
  std::optional<uint32_t> pixelOffset{};  // overrides the true offset
  std::vector<uint8_t> pixels{};
};

std::vector<uint8_t> BuildBmp(const BmpLayout& layout);
