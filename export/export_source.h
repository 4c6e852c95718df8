// The inputs every vector writer is built from: the output options, the outline tree with the
// image size and resolution, the background colour and the target path.
#pragma once

#include <cstdint>
#include <string>

#include "outline/pwctree.h"

// The output options of the processing settings, with their defaults, plus the SVG choice.
struct ExportOptions {
  int32_t dxfVersion = 0;        // 0: HEADER and TABLES sections; 1: entities only, in pixels
  int32_t dxfUnits = 2;          // 0: centimetres, 1: metres, 2 (and anything else): inches
  bool dxfKeepBackground = true;
  bool dxfFileByColour = false;  // one DXF file per colour plus an index file
  bool aiKeepBackground = true;
  bool aiNoColour = false;       // AI paths stroked only, without colour operators
  int32_t aiLineWidth = 10;      // AI stroke width in tenths of a point
  bool wmfKeepBackground = true;
  bool wmfNoColour = false;
  bool wmfFileByColour = false;
  int32_t wmfLineWidth = 1;
  bool emfKeepBackground = true;
  bool emfNoColour = false;
  int32_t emfLineWidth = 1;
  bool svgKeepBackground = true;
};

struct ExportSource {
  ExportOptions options;
  std::string targetPath;
  // The document's tree after the pipeline's flip: x to the right, y downwards, one unit per
  // pixel, a pixel corner (x, y) of the image stored as (x + 1, y). Writers never modify it.
  const PwCtree* tree = nullptr;
  int32_t width = 0;   // pixels
  int32_t height = 0;  // pixels
  int32_t resolution = 0;  // pixels per metre; below 1 means 72 dots per inch
  PwColour backgroundColour{255, 255, 255, 0};
};

// Pixels per metre of 72 dots per inch, used when the image carries no resolution.
constexpr int32_t DefaultResolution = 2834;

// The resolution a writer works with: values below 1 become 72 dots per inch.
inline int32_t EffectiveResolution(int32_t pixelsPerMetre) {
  return pixelsPerMetre < 1 ? DefaultResolution : pixelsPerMetre;
}

// Blue, green and red decide; the edge class never takes part.
inline bool SameColour(PwColour a, PwColour b) {
  return a.blue == b.blue && a.green == b.green && a.red == b.red;
}

// A container (isGroup 1) is never drawn itself.
inline bool IsContainer(const PwCtree& record) { return record.isGroup == 1; }

// Whether the record carries curve points (negative counts are trace-builder markers).
inline bool HasPoints(const PwCtree& record) {
  return record.pointCount > 0 && record.points != nullptr;
}

// A record a writer draws: not a container and with points.
inline bool IsDrawable(const PwCtree& record) {
  return !IsContainer(record) && HasPoints(record);
}

// Checks what every writer needs: a tree and an image of at least one pixel.
bool CheckExportSource(const ExportSource& source, std::string& error);
