// Sets up the mapping from each variant's device space onto the bitmap, then plays the records.
//
// Enhanced metafiles draw in the pixels of their reference device; the frame (hundredths of a
// millimetre) is converted to those pixels and stretched over the bitmap, which is what playing
// the picture into the bitmap's rectangle does. Windows metafiles carry no device: their window
// is mapped straight onto the bitmap, as for a picture fitted to the whole drawing surface.
#include "imageio/metafile/render.h"

#include <algorithm>
#include <cmath>

#include "imageio/metafile/byte_reader.h"
#include "imageio/metafile/canvas.h"
#include "imageio/metafile/player.h"
#include "imageio/metafile/record_players.h"

namespace metafile {

namespace {

ReferenceDevice EnhancedDevice(ByteReader header) {
  ReferenceDevice device;
  const double pixelsX = header.i32At(72), pixelsY = header.i32At(76);
  double mmX = header.i32At(80), mmY = header.i32At(84);
  // Newer headers also give the device size in micrometres, free of the whole-millimetre rounding.
  if (header.u32At(4) >= 108 && header.i32At(100) > 0 && header.i32At(104) > 0) {
    mmX = header.i32At(100) / 1000.0;
    mmY = header.i32At(104) / 1000.0;
  }
  if (pixelsX > 0 && pixelsY > 0 && mmX > 0 && mmY > 0) {
    device.pixelsPerMmX = pixelsX / mmX;
    device.pixelsPerMmY = pixelsY / mmY;
  }
  return device;
}

void PlayEnhanced(const Metafile& metafile, Canvas& canvas, int32_t width, int32_t height) {
  ByteReader emf(metafile.records.data(), metafile.records.size());
  const ReferenceDevice device = EnhancedDevice(emf);
  const double left = std::min(emf.i32At(24), emf.i32At(32)) / 100.0 * device.pixelsPerMmX;
  const double top = std::min(emf.i32At(28), emf.i32At(36)) / 100.0 * device.pixelsPerMmY;
  const double sx = width / (metafile.frameWidth / 100.0 * device.pixelsPerMmX);
  const double sy = height / (metafile.frameHeight / 100.0 * device.pixelsPerMmY);
  canvas.setDeviceMap(Affine::scaleTranslate(sx, sy, -left * sx, -top * sy));
  Player player(canvas, device, emf.u16At(56));
  PlayEnhancedRecords(emf, player);
}

void PlayWindows(const Metafile& metafile, Canvas& canvas, int32_t width, int32_t height) {
  ByteReader wmf(metafile.records.data(), metafile.records.size());
  Player player(canvas, ReferenceDevice{}, wmf.u16At(10));
  DcState& dc = player.state();
  dc.mapMode = MapAnisotropic;
  dc.windowOrg = metafile.windowOrg;
  if (metafile.windowExt.x != 0 && metafile.windowExt.y != 0) dc.windowExt = metafile.windowExt;
  dc.viewportExt = {static_cast<double>(width), static_cast<double>(height)};
  PlayWindowsRecords(wmf, player);
}

}  // namespace

bool RenderToPixels(const Metafile& metafile, int32_t width, int32_t height, uint32_t* bottomUpPixels) {
  if (width <= 0 || height <= 0 || metafile.frameWidth <= 0 || metafile.frameHeight <= 0) return false;
  Canvas canvas(width, height);
  if (!canvas.ok()) return false;
  if (metafile.kind == MetafileKind::Enhanced)
    PlayEnhanced(metafile, canvas, width, height);
  else
    PlayWindows(metafile, canvas, width, height);
  canvas.copyTo(bottomUpPixels);
  return true;
}

}  // namespace metafile
