// The page transform: how the map mode, window and viewport turn logical units into device units.
#include "imageio/metafile/dc_state.h"

#include <cmath>

namespace metafile {

namespace {

// Millimetres per logical unit of the fixed map modes.
double FixedUnitMm(int32_t mapMode) {
  switch (mapMode) {
    case MapLoMetric: return 0.1;
    case MapHiMetric: return 0.01;
    case MapLoEnglish: return 0.254;
    case MapHiEnglish: return 0.0254;
    case MapTwips: return 25.4 / 1440;
    default: return 0;
  }
}

}  // namespace

Font ReadLogicalFont(ByteReader& r, bool sixteenBit) {
  auto value = [&r, sixteenBit]() -> double { return sixteenBit ? r.i16() : r.i32(); };
  Font font;
  font.height = value();
  value();  // width
  font.escapement = value();
  value();  // orientation
  font.weight = static_cast<int32_t>(value());
  font.italic = r.u8() != 0;
  return font;
}

Affine PageTransform(const DcState& state, const ReferenceDevice& device) {
  double sx = 1, sy = 1;  // text mode: one logical unit is one device pixel
  if (const double unit = FixedUnitMm(state.mapMode); unit > 0) {
    // Fixed modes: y grows upwards.
    sx = unit * device.pixelsPerMmX;
    sy = -unit * device.pixelsPerMmY;
  } else if (state.mapMode == MapIsotropic || state.mapMode == MapAnisotropic) {
    sx = state.viewportExt.x / state.windowExt.x;
    sy = state.viewportExt.y / state.windowExt.y;
    if (state.mapMode == MapIsotropic) {
      const double common = std::fmin(std::fabs(sx), std::fabs(sy));
      sx = std::copysign(common, sx);
      sy = std::copysign(common, sy);
    }
  }
  return Affine::scaleTranslate(sx, sy, state.viewportOrg.x - state.windowOrg.x * sx,
                                state.viewportOrg.y - state.windowOrg.y * sy);
}

}  // namespace metafile
