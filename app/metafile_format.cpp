// The metafile adapter: an enhanced or Windows metafile rendered into a new working image.
#include "app/raster_formats.h"
#include "imageio/metafile/metafile_importer.h"

bool loadMetafileRaster(const std::string& path, LoadedRaster& out, std::string& error) {
  out.colourCount = -1;
  return ImportMetafile(path, out.bitmap, out.pixels, out.width, out.height, out.resolution,
                        error);
}
