// Synthetic test images and their BMP files.
#include "tests/app/test_images.h"

#include <cmath>
#include <string>

#include "imageio/bmp/bmp_file.h"
#include "imageio/dib/dib_toolkit.h"

TestImage::TestImage(int32_t w, int32_t h, uint32_t fill)
    : width(w), height(h), pixels(size_t(w) * size_t(h), fill) {}

void TestImage::fillRect(int32_t left, int32_t top, int32_t right, int32_t bottom,
                         uint32_t colour) {
  for (int32_t y = top; y <= bottom; ++y)
    for (int32_t x = left; x <= right; ++x) at(x, y) = colour;
}

void TestImage::fillDisc(double cx, double cy, double radius, uint32_t colour) {
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) < radius) at(x, y) = colour;
}

namespace {

uint32_t rgb(double r, double g, double b) {
  auto c = [](double v) { return static_cast<uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
  return c(r) << 16 | c(g) << 8 | c(b);
}

double smoothstep(double e0, double e1, double x) {
  double t = (x - e0) / (e1 - e0);
  t = t < 0 ? 0 : t > 1 ? 1 : t;
  return t * t * (3 - 2 * t);
}

}  // namespace

TestImage photoLike(int32_t width, int32_t height) {
  TestImage image(width, height);
  uint32_t seed = 12345;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const double u = double(x) / width, v = double(y) / height;
      double r = 70 + 130 * v, g = 130 + 95 * v, b = 210 + 35 * v;  // sky
      const double sun = 1 - smoothstep(0.06, 0.09, std::hypot(u - 0.75, v - 0.22));
      r += (255 - r) * sun, g += (240 - g) * sun, b += (170 - b) * sun;
      const double hill = smoothstep(-0.01, 0.01, v - 0.55 - 0.06 * std::sin(u * 7.0));
      r += (60 - r) * hill, g += (120 - g) * hill, b += (50 - b) * hill;
      const double ground = smoothstep(-0.015, 0.015, v - 0.78 - 0.05 * std::sin(u * 4 + 2));
      r += (120 - r) * ground, g += (90 - g) * ground, b += (40 - b) * ground;
      seed = seed * 1103515245u + 12345u;
      const double grain = double((seed >> 16) % 17) - 8.0;
      const double shade = 0.85 + 0.15 * std::cos(u * 3.0);
      image.at(x, y) = rgb(r * shade + grain, g * shade + grain, b * shade + grain);
    }
  }
  return image;
}

TestImage flatBands(int32_t width, int32_t height, int colours) {
  TestImage image(width, height);
  for (int32_t x = 0; x < width; ++x) {
    const int band = int(int64_t{x} * colours / width);
    // Well separated colours: spread over the colour cube.
    const uint32_t colour = rgb((band * 97) % 256, (band * 53 + 40) % 256, (band * 151 + 90) % 256);
    for (int32_t y = 0; y < height; ++y) image.at(x, y) = colour;
  }
  return image;
}

bool writeBmp(const std::string& path, const TestImage& image) {
  uint32_t* pixels = nullptr;
  HBITMAP bitmap = CreateWorkingBitmap(image.width, image.height, 2834, &pixels);
  if (!bitmap) return false;
  std::copy(image.pixels.begin(), image.pixels.end(), pixels);
  std::string error;
  const bool ok = SaveBmpAsIs(path, bitmap, 2834, error);
  DeleteBitmap(bitmap);
  return ok;
}
