// The device-context model that both record decoders drive: it keeps the drawing state,
// the handle table and the open path, and turns each drawing call into canvas work.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "imageio/metafile/canvas.h"
#include "imageio/metafile/dc_state.h"
#include "imageio/metafile/path.h"

namespace metafile {

// Deepest save stack kept; further saves are ignored (and so are their restores).
constexpr size_t MaxSavedStates = 1024;
// Most clipping elements combined; more make the clip no smaller.
constexpr size_t MaxClipItems = 64;

enum class FillRole { Fill, Stroke, FillAndStroke };

// Region combination modes of the clip calls.
enum RegionMode : uint32_t { RegionAnd = 1, RegionOr, RegionXor, RegionDiff, RegionCopy };

class Player {
 public:
  Player(Canvas& canvas, const ReferenceDevice& device, size_t handleCount);

  DcState& state() { return state_; }
  // Logical units to device units: world transform, then page transform.
  Affine logicalToDevice() const;

  // Saved states.
  void save();
  void restore(int32_t which);  // negative: relative to the latest save; positive: absolute

  // Handle table.
  bool store(size_t index, GdiObject object);
  size_t storeInFreeSlot(GdiObject object);  // the lowest empty slot, or npos when full
  void select(size_t index);
  void selectStock(uint32_t stockIndex);
  void remove(size_t index);
  const Brush* brushAt(size_t index) const;

  // Mapping.
  void setWorldTransform(const Affine& transform);
  void modifyWorldTransform(const Affine& transform, uint32_t mode);

  // Figures in logical units.
  void moveTo(PointD p);
  void lineTo(PointD p);
  void polyline(const std::vector<PointD>& points, bool fromCurrent);
  void polygon(const std::vector<std::vector<PointD>>& polygons);
  void polyPolyline(const std::vector<std::vector<PointD>>& lines);
  void polyBezier(const std::vector<PointD>& points, bool fromCurrent);
  void polyDraw(const std::vector<PointD>& points, const std::vector<uint8_t>& types);
  void rectangle(const Box& box);
  void roundRect(const Box& box, double cornerWidth, double cornerHeight);
  void ellipse(const Box& box);
  void arc(const Box& box, PointD start, PointD end, ArcShape shape, bool fromCurrent);
  void angleArc(PointD centre, double radius, double startDegrees, double sweepDegrees);
  // Fills a logical rectangle with the brush, or with black or white.
  void patternFill(const Box& box, uint32_t rasterOperation);
  void fillRects(const std::vector<Box>& logicalRects, const Brush& brush);
  void bitmap(const DibImage& image, double srcX, double srcY, double srcWidth, double srcHeight,
              const Box& destination, uint32_t rasterOperation);
  // The same laid over what is below: by each pixel's premultiplied fourth byte when
  // `perPixelAlpha`, and by `constantAlpha` (0 to 255) throughout.
  void blendBitmap(const DibImage& image, double srcX, double srcY, double srcWidth, double srcHeight,
                   const Box& destination, bool perPixelAlpha, uint8_t constantAlpha);
  // Text at `reference` (logical); advances in logical units, empty when the record gives none.
  void text(const std::u32string& text, PointD reference, const std::vector<double>& advances,
            const Box* opaqueBox);

  // Path brackets.
  void beginPath();
  void endPath() { pathOpen_ = false; }
  void abortPath();
  void closeFigure();
  void drawPath(FillRole role);
  void selectClipPath(uint32_t mode);

  // Clipping: rectangles in logical units, regions in device units.
  void intersectClipRect(const Box& box);
  void excludeClipRect(const Box& box);
  void selectClipRegion(const std::vector<Box>& deviceRects, uint32_t mode);
  void offsetClip(PointD logicalOffset);

 private:
  // Adds the figure to the open path, or draws it at once (closed figures are filled too).
  // `fromCurrent`: the figure starts at the current position and so continues an open figure.
  void emit(const Path& logicalFigure, bool closed, bool fromCurrent = false);
  void draw(const Path& deviceFigure, FillRole role);
  void addClip(ClipItem item, uint32_t mode);
  void placeBitmap(const DibImage& image, double srcX, double srcY, double srcWidth, double srcHeight,
                   const Box& destination, BlendMode mode, double opacity);
  bool positiveArcSweep() const;

  Canvas& canvas_;
  ReferenceDevice device_;
  DcState state_;
  std::vector<DcState> saved_;
  std::vector<GdiObject> objects_;
  Path path_;        // device units
  bool pathOpen_ = false;
};

}  // namespace metafile
