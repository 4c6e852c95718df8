// Builders for small hand-made metafiles: records are appended field by field and the
// header's sizes are filled in at the end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "png_pixels.h"

using Bytes = std::vector<uint8_t>;

// Record types the tests write.
enum EmrType : uint32_t {
  EmrPolygon = 3, EmrSetWindowExtEx = 9, EmrSetWindowOrgEx = 10, EmrSetViewportExtEx = 11,
  EmrSetViewportOrgEx = 12, EmrSetMapMode = 17, EmrSetPolyFillMode = 19, EmrMoveToEx = 27,
  EmrExcludeClipRect = 29, EmrIntersectClipRect = 30, EmrSaveDc = 33, EmrRestoreDc = 34,
  EmrSetWorldTransform = 35, EmrSelectObject = 37, EmrCreatePen = 38, EmrCreateBrushIndirect = 39,
  EmrEllipse = 42, EmrRectangle = 43, EmrLineTo = 54, EmrBeginPath = 59, EmrEndPath = 60,
  EmrCloseFigure = 61, EmrFillPath = 62, EmrSelectClipPath = 67, EmrBitBlt = 76, EmrStretchDiBits = 81,
  EmrExtCreateFontIndirectW = 82, EmrExtTextOutW = 84, EmrPolyPolygon16 = 91,
};
enum WmfFunction : uint16_t {
  MetaSetWindowOrg = 0x020B, MetaSetWindowExt = 0x020C, MetaEscape = 0x0626,
  MetaCreateBrushIndirect = 0x02FC, MetaSelectObject = 0x012D, MetaRectangle = 0x041B,
  MetaDeleteObject = 0x01F0,
};
constexpr uint32_t StockObject = 0x80000000;
constexpr uint32_t NullBrush = 5;

void PutU16(Bytes& out, uint16_t value);
void PutU32(Bytes& out, uint32_t value);
void PutF32(Bytes& out, float value);

// An enhanced metafile: a header with the given frame (hundredths of a millimetre) on a
// reference device of 96 pixels per inch, then the records.
class EmfBuilder {
 public:
  EmfBuilder(int32_t left, int32_t top, int32_t right, int32_t bottom, uint16_t handles = 8);
  // A record of `type` with the given 32-bit parameters.
  EmfBuilder& record(uint32_t type, const std::vector<int32_t>& params);
  // A record with raw parameter bytes (padded to 4).
  EmfBuilder& raw(uint32_t type, const Bytes& params);
  Bytes finish();

 private:
  Bytes bytes_;
  uint32_t records_ = 1;
};

// A Windows metafile with optional placeable header; parameters are 16-bit words.
class WmfBuilder {
 public:
  explicit WmfBuilder(uint16_t objects = 8);
  WmfBuilder& record(uint16_t function, const std::vector<int16_t>& params);
  WmfBuilder& raw(uint16_t function, const Bytes& params);
  // The metafile; with `unitsPerInch` > 0 behind a placeable header of that box.
  Bytes finish(uint16_t unitsPerInch = 0, int16_t right = 0, int16_t bottom = 0);

 private:
  Bytes bytes_;
  uint32_t largest_ = 0;
};

// Frame of a picture drawn in device pixels on the 96-dpi reference device so that one device
// pixel is one rendered pixel: 1000 pixels is 26458 hundredths of a millimetre.
constexpr int32_t Frame1000 = 26458;

// Opaque brush records: create `index` in `colour` (0x00BBGGRR) and select it.
void SolidBrush(EmfBuilder& emf, uint32_t index, uint32_t colour);

// Imports the file and gives the rendered picture (empty on failure, with `error`).
RgbImage RenderFile(const std::string& path, std::string* error = nullptr);
RgbImage RenderBytes(const std::string& name, const Bytes& bytes, std::string* error = nullptr);

// Writes `bytes` to a file in the working folder (the build tree's tests) and returns its path.
std::string WriteTemp(const std::string& name, const Bytes& bytes);
