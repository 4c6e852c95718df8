// The device-context model the player draws through: drawing objects, the handle table,
// the mapping (map mode, window, viewport, world transform) and the saved-state stack.
#pragma once

#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include "imageio/metafile/affine.h"
#include "imageio/metafile/byte_reader.h"
#include "imageio/metafile/dib_image.h"
#include "imageio/metafile/path.h"

namespace metafile {

// A colour reference: 0x00BBGGRR.
using ColourRef = uint32_t;

constexpr uint32_t PenStyleMask = 0x0F;
constexpr uint32_t PenNull = 5;

struct Pen {
  uint32_t style = 0;      // line style, end cap, join and type bits
  double width = 0;        // logical units; 0 draws one output pixel wide
  ColourRef colour = 0;
  std::vector<double> dashes;  // user style lengths, logical units
  bool visible() const { return (style & PenStyleMask) != PenNull; }
  bool cosmetic() const { return width <= 0; }
};

constexpr uint32_t BrushSolid = 0;
constexpr uint32_t BrushNull = 1;
constexpr uint32_t BrushHatched = 2;
constexpr uint32_t BrushPattern = 3;

struct Brush {
  uint32_t style = BrushSolid;
  ColourRef colour = 0xFFFFFF;
  uint32_t hatch = 0;
  std::shared_ptr<const DibImage> pattern;  // pattern brushes
  bool visible() const { return style != BrushNull; }
};

struct Font {
  double height = 0;       // logical units; negative: character height, positive: cell height
  double escapement = 0;   // tenths of a degree, anticlockwise
  int32_t weight = 400;
  bool italic = false;
};

// Reads the leading fields of a logical font record (height, width, escapement, orientation,
// weight, italic), 16-bit in Windows metafiles and 32-bit in enhanced ones.
Font ReadLogicalFont(ByteReader& r, bool sixteenBit);

// Anything else a record may create (palettes, regions): holds its slot in the table.
struct OtherObject {};

using GdiObject = std::variant<std::monostate, Pen, Brush, Font, OtherObject>;

// One element of the clipping area (the area is their intersection): inside the outline
// (device units) by the given rule, or everywhere outside it when `exclude` is set.
struct ClipItem {
  Path outline;
  bool evenOdd = false;
  bool exclude = false;
};

enum MapMode : int32_t {
  MapText = 1, MapLoMetric, MapHiMetric, MapLoEnglish, MapHiEnglish, MapTwips, MapIsotropic,
  MapAnisotropic
};

struct DcState {
  int32_t mapMode = MapText;
  PointD windowOrg{0, 0}, windowExt{1, 1}, viewportOrg{0, 0}, viewportExt{1, 1};
  Affine world;
  Pen pen;
  Brush brush;
  Font font;
  ColourRef textColour = 0;
  ColourRef backColour = 0xFFFFFF;
  bool opaqueBackground = true;
  bool windingFill = false;
  uint32_t textAlign = 0;
  bool clockwiseArcs = false;
  double miterLimit = 10;
  PointD currentPosition;  // logical units
  std::vector<ClipItem> clip;
};

// The reference device: how many device pixels a millimetre holds on each axis.
struct ReferenceDevice {
  double pixelsPerMmX = 96 / 25.4;
  double pixelsPerMmY = 96 / 25.4;
};

// The logical-to-device part of the mapping (window and viewport under the map mode).
Affine PageTransform(const DcState& state, const ReferenceDevice& device);

}  // namespace metafile
