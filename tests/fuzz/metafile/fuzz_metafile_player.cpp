// Fuzz target: any bytes through variant recognition and a full play onto a small bitmap.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "imageio/metafile/metafile_source.h"
#include "imageio/metafile/render.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  metafile::Metafile metafile;
  std::string error;
  if (!metafile::ParseMetafile(data, size, metafile, error)) return 0;
  // A small surface keeps each play fast; the records see the same mapping as at full size.
  constexpr int32_t Side = 64;
  std::vector<uint32_t> pixels(Side * Side);
  metafile::RenderToPixels(metafile, Side, Side, pixels.data());
  return 0;
}
