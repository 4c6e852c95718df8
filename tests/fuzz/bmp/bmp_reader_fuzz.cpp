// Fuzz target: the BMP loader and size probe on arbitrary bytes.
#include "imageio/bmp/bmp_file.h"
#include "imageio/dib/dib_toolkit.h"
#include "tests/fuzz/bmp/memory_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemoryFile file(data, size);
  if (!file.ok()) return 0;
  if (ProbeBmpSize(file.path()) > FuzzMaxPixels) return 0;
  HBITMAP working = nullptr;
  uint32_t* pixels = nullptr;
  int32_t width = 0, height = 0, colourCount = 0, resolution = 0;
  RgbQuad palette[256];
  std::string error;
  if (LoadBmpFile(file.path(), working, pixels, width, height, palette, colourCount, resolution,
                  error)) {
    // Touch every pixel so that a wrong size shows up as a bad read.
    uint32_t sum = 0;
    for (int64_t i = 0; i < int64_t{width} * height; ++i) sum += pixels[i];
    DeleteBitmap(working);
    return static_cast<int>(sum & 0);
  }
  return 0;
}
