// Fuzz target: the JPEG reader and the working-image loader on arbitrary bytes.
#include "imageio/dib/dib_toolkit.h"
#include "imageio/jpeg/jpeg_file.h"
#include "tests/fuzz/bmp/memory_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemoryFile file(data, size);
  if (!file.ok()) return 0;
  int32_t width = 0, height = 0, resolution = 0, colourCount = 0;
  std::vector<uint8_t> rgb;
  std::string error;
  // A first, separate read supplies the size, so oversized pictures are skipped before the working
  // image is built.
  if (!ReadJpegFile(file.path(), width, height, resolution, true, rgb, error)) return 0;
  // Multiplied in 64 bits: 65536 by 65536 gives 2^32 here instead of overflowing, and exceeds the
  // 2^22 limit.
  if (uint64_t(width) * uint64_t(height) > FuzzMaxPixels) return 0;
  HBITMAP working = nullptr;
  uint32_t* pixels = nullptr;
  if (LoadJpegImage(file.path(), working, pixels, width, height, resolution, colourCount, error)) {
    // Only a successful load leaves a bitmap to delete.
    DeleteBitmap(working);
  }
  return 0;
}
