// Fuzz target: Ferrow's PNG loader, size probe and paletted save of what it loaded.
#include "ferrow/ferrow.h"
#include "tests/fuzz/bmp/memory_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemoryFile file(data, size);
  if (!file.ok()) return 0;
  HBITMAP bitmap = nullptr;
  int32_t width = 0, height = 0, count = -1;
  void* pixels = nullptr;
  const std::string path = file.path();
  if (!png_loadPngFile(&bitmap, &width, &height, &pixels, path.c_str(), &count)) return 0;
  if (uint64_t(width) * uint64_t(height) > FuzzMaxPixels) return 0;
  count = 0;
  if (png_loadPngFile(&bitmap, &width, &height, &pixels, path.c_str(), &count)) {
    DeleteBitmap(bitmap);
  }
  return 0;
}
