// Small synthetic images for the engine's tests and benchmarks, written as files the engine
// can open.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A 32-bit image, rows bottom-up like the working image, colours 0x00RRGGBB.
struct TestImage {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;

  TestImage(int32_t w, int32_t h, uint32_t fill = 0xFFFFFF);
  // Pixel at column x, row y counted from the top.
  uint32_t& at(int32_t x, int32_t y) { return pixels[size_t(height - 1 - y) * width + x]; }
  uint32_t at(int32_t x, int32_t y) const { return pixels[size_t(height - 1 - y) * width + x]; }
  void fillRect(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour);
  void fillDisc(double cx, double cy, double radius, uint32_t colour);
};

// Smooth gradients, soft-edged shapes and grain: many colours, short runs.
TestImage photoLike(int32_t width, int32_t height);
// `colours` vertical bands of distinct flat colours.
TestImage flatBands(int32_t width, int32_t height, int colours);

// Writes the image as a 32-bit BMP file; false when it cannot.
bool writeBmp(const std::string& path, const TestImage& image);
