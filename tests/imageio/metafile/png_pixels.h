// PNG reading and writing for the render comparisons (reference renders come as PNG files;
// a failing comparison leaves our render beside them to look at).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Pixels top-down as 0x00RRGGBB, flattened on white.
struct RgbImage {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;
  uint32_t at(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

bool ReadPng(const std::string& path, RgbImage& image);
bool WritePng(const std::string& path, const RgbImage& image);
// The working image's bottom-up blue, green, red, 0 pixels as a top-down picture.
RgbImage FromWorkingPixels(const uint32_t* pixels, int32_t width, int32_t height);
