// Small images for the Halden tests and benchmarks: flat fills, rectangles and a deterministic
// photo-like scene (gradients, texture, sharp and blurred shapes, noise).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/dib_section.h"

namespace halden_test {

constexpr uint32_t rgb(uint32_t red, uint32_t green, uint32_t blue) {
  return blue | (green << 8) | (red << 16);
}
constexpr uint32_t colourOf(uint32_t pixel) { return pixel & 0x00FFFFFF; }
constexpr uint32_t spareOf(uint32_t pixel) { return pixel >> 24; }

struct Image {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;

  Image(int32_t w, int32_t h, uint32_t colour = 0)
      : width(w), height(h), pixels(static_cast<size_t>(w) * h, colour) {}
  uint32_t& at(int32_t x, int32_t y) { return pixels[static_cast<size_t>(y) * width + x]; }
  uint32_t at(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  // Fills columns [x0, x1) of rows [y0, y1).
  void fill(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour) {
    for (int32_t y = y0; y < y1; ++y) {
      for (int32_t x = x0; x < x1; ++x) at(x, y) = colour;
    }
  }
};

// A bitmap section of `image`'s size and the given depth, holding its pixels when 32-bit;
// `topDown` makes the height negative. The caller deletes it.
inline HBITMAP sectionOf(const Image& image, uint16_t bits = 32, bool topDown = false) {
  BitmapInfoHeader header;
  header.width = image.width;
  header.height = topDown ? -image.height : image.height;
  header.bitCount = bits;
  void* pixels = nullptr;
  HBITMAP section = CreateDibSection(header, nullptr, &pixels);
  if (section && bits == 32) {
    std::copy(image.pixels.begin(), image.pixels.end(), static_cast<uint32_t*>(pixels));
  }
  return section;
}

// Deterministic on every platform (no standard distributions).
class Noise {
 public:
  explicit Noise(uint64_t seed) : state_(seed * 2654435761u + 1) {}
  uint32_t next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return static_cast<uint32_t>(state_ >> 16);
  }
  int32_t within(int32_t spread) {  // -spread .. spread
    return static_cast<int32_t>(next() % (2 * spread + 1)) - spread;
  }

 private:
  uint64_t state_;
};

inline uint32_t clampedRgb(double red, double green, double blue) {
  const auto byte = [](double v) { return static_cast<uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
  return rgb(byte(red), byte(green), byte(blue));
}

// A scene that exercises every path of the filters: a sky-like gradient, a textured ground,
// a sharp-edged disc, a soft-edged disc, a few flat rectangles and sensor noise.
inline Image photoLike(int32_t width, int32_t height, uint64_t seed = 1) {
  Image image(width, height);
  Noise noise(seed);
  const double w = width, h = height;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const double u = x / w, v = y / h;
      double red = 60 + 120 * v, green = 110 + 90 * v, blue = 200 - 40 * u;
      if (v < 0.35) {  // textured ground
        const double t = 20 * std::sin(x * 0.3) * std::cos(y * 0.21);
        red = 90 + t;
        green = 140 + t;
        blue = 60 + t / 2;
      }
      const double sharp = std::hypot(u - 0.3, v - 0.6);
      if (sharp < 0.15) red = 220, green = 40, blue = 30;
      const double soft = std::hypot(u - 0.7, v - 0.55) / 0.18;
      if (soft < 1.2) {
        const double a = soft < 0.9 ? 1 : (1.2 - soft) / 0.3;
        red = a * 250 + (1 - a) * red;
        green = a * 220 + (1 - a) * green;
        blue = a * 40 + (1 - a) * blue;
      }
      if (u > 0.05 && u < 0.15 && v > 0.8 && v < 0.95) red = 20, green = 20, blue = 20;
      if (u > 0.85 && u < 0.95 && v > 0.1 && v < 0.3) red = 240, green = 240, blue = 250;
      image.at(x, y) =
          clampedRgb(red + noise.within(6), green + noise.within(6), blue + noise.within(6));
    }
  }
  return image;
}

}  // namespace halden_test
