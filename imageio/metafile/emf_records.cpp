// Enhanced metafile records: each one read through a bounded reader over exactly its bytes,
// counts checked against the record size before anything is allocated.
#include <cmath>
#include <string>

#include "imageio/metafile/record_players.h"

namespace metafile {

namespace {

// Record type numbers handled by Dispatch. Any type not listed here is skipped by size.
enum : uint32_t {
  EmrHeader = 1, EmrPolyBezier = 2, EmrPolygon = 3, EmrPolyline = 4, EmrPolyBezierTo = 5,
  EmrPolylineTo = 6, EmrPolyPolyline = 7, EmrPolyPolygon = 8, EmrSetWindowExtEx = 9,
  EmrSetWindowOrgEx = 10, EmrSetViewportExtEx = 11, EmrSetViewportOrgEx = 12, EmrEof = 14,
  EmrSetMapMode = 17, EmrSetBkMode = 18, EmrSetPolyFillMode = 19, EmrSetTextAlign = 22,
  EmrSetTextColor = 24, EmrSetBkColor = 25, EmrOffsetClipRgn = 26, EmrMoveToEx = 27,
  EmrExcludeClipRect = 29, EmrIntersectClipRect = 30, EmrScaleViewportExtEx = 31,
  EmrScaleWindowExtEx = 32, EmrSaveDc = 33, EmrRestoreDc = 34, EmrSetWorldTransform = 35,
  EmrModifyWorldTransform = 36, EmrSelectObject = 37, EmrCreatePen = 38, EmrCreateBrushIndirect = 39,
  EmrDeleteObject = 40, EmrAngleArc = 41, EmrEllipse = 42, EmrRectangle = 43, EmrRoundRect = 44,
  EmrArc = 45, EmrChord = 46, EmrPie = 47, EmrLineTo = 54, EmrArcTo = 55, EmrPolyDraw = 56,
  EmrSetArcDirection = 57, EmrSetMiterLimit = 58, EmrBeginPath = 59, EmrEndPath = 60,
  EmrCloseFigure = 61, EmrFillPath = 62, EmrStrokeAndFillPath = 63, EmrStrokePath = 64,
  EmrSelectClipPath = 67, EmrAbortPath = 68, EmrFillRgn = 71, EmrPaintRgn = 74,
  EmrExtSelectClipRgn = 75, EmrBitBlt = 76, EmrStretchBlt = 77, EmrStretchDiBits = 81,
  EmrExtCreateFontIndirectW = 82, EmrExtTextOutA = 83, EmrExtTextOutW = 84, EmrPolyBezier16 = 85,
  EmrPolygon16 = 86, EmrPolyline16 = 87, EmrPolyBezierTo16 = 88, EmrPolylineTo16 = 89,
  EmrPolyPolyline16 = 90, EmrPolyPolygon16 = 91, EmrPolyDraw16 = 92, EmrCreateMonoBrush = 93,
  EmrCreateDibPatternBrushPt = 94, EmrExtCreatePen = 95, EmrAlphaBlend = 114,
};

// When this bit is set in a selection index, the index names a stock object rather than a slot in
// the handle table.
constexpr uint32_t StockObjectFlag = 0x80000000;
// Usage value meaning the colour table holds palette indexes rather than colours.
constexpr uint32_t PaletteColourUsage = 1;
constexpr uint32_t TextOpaque = 0x2;
constexpr uint32_t TextNoRectangle = 0x100;
constexpr uint32_t TextDxPairs = 0x2000;

// The four 32-bit fields are read in the order left, top, right, bottom.
Box ReadBox(ByteReader& r) {
  const double left = r.i32(), top = r.i32(), right = r.i32(), bottom = r.i32();
  return {left, top, right, bottom};
}

// Small records store each coordinate as a signed 16-bit value instead of a 32-bit one.
PointD ReadPoint(ByteReader& r, bool small) {
  if (small) {
    const double x = r.i16();
    return {x, static_cast<double>(r.i16())};
  }
  const double x = r.i32();
  return {x, static_cast<double>(r.i32())};
}

// `count` points, or nothing when the record cannot hold them.
std::vector<PointD> ReadPoints(ByteReader& r, uint64_t count, bool small) {
  // The count is widened to 64 bits before multiplying, so a huge count cannot wrap. It is checked
  // against the bytes left before the vector is allocated.
  const uint64_t bytes = count * (small ? 4 : 8);
  if (bytes > r.remaining()) return {};
  std::vector<PointD> points(static_cast<size_t>(count));
  for (PointD& p : points) p = ReadPoint(r, small);
  return points;
}

// The layout is bounds, the number of polygons, the total number of points, one point count per
// polygon, and then all the points in one run.
std::vector<std::vector<PointD>> ReadPolyPoints(ByteReader& r, bool small) {
  r.skip(16);  // bounds
  const uint32_t polyCount = r.u32(), pointCount = r.u32();
  // The per-polygon counts must fit in the record before their vector is allocated.
  if (!r.ok() || uint64_t{polyCount} * 4 > r.remaining()) return {};
  std::vector<uint32_t> counts(polyCount);
  uint64_t sum = 0;
  // The counts are summed in 64 bits so that many large counts cannot wrap around and match the
  // total by accident.
  for (uint32_t& count : counts) sum += count = r.u32();
  // A sum that disagrees with the declared total discards the whole record, so the slicing below
  // never runs past the points read.
  if (sum != pointCount) return {};
  std::vector<PointD> points = ReadPoints(r, pointCount, small);
  if (points.size() != pointCount) return {};
  std::vector<std::vector<PointD>> polys;
  size_t at = 0;
  for (uint32_t count : counts) {
    polys.emplace_back(points.begin() + static_cast<std::ptrdiff_t>(at),
                       points.begin() + static_cast<std::ptrdiff_t>(at + count));
    at += count;
  }
  return polys;
}

std::vector<PointD> ReadPolyline(ByteReader& r, bool small) {
  r.skip(16);  // bounds
  const uint32_t count = r.u32();
  return r.ok() ? ReadPoints(r, count, small) : std::vector<PointD>{};
}

// The six floats are read in the order a, b, c, d, e, f, and the translation is in e and f.
Affine ReadTransform(ByteReader& r) {
  Affine t;
  t.a = r.f32();
  t.b = r.f32();
  t.c = r.f32();
  t.d = r.f32();
  t.e = r.f32();
  t.f = r.f32();
  return t;
}

// Rectangles of a region data block (32-byte header, then the rectangles).
std::vector<Box> ReadRegion(ByteReader region) {
  // The rectangle count sits at offset 8 of the 32-byte header. Each rectangle takes 16 bytes, and
  // all of them must fit after the header before any are allocated.
  const uint32_t count = region.u32At(8);
  if (!region.ok() || region.size() < 32 || uint64_t{count} * 16 > region.size() - 32) return {};
  region.seek(32);
  std::vector<Box> boxes(count);
  for (Box& box : boxes) box = ReadBox(region);
  return boxes;
}

// The bitmap a record carries at (offBmi, cbBmi, offBits, cbBits).
bool ReadBitmap(const ByteReader& rec, size_t fieldsAt, uint32_t usage, DibImage& image) {
  // fieldsAt is the offset, within the whole record, of four 32-bit values: the offset and size of
  // the information block, then those of the bits. Both offsets count from the start of the
  // record.
  ByteReader fields = rec.sub(fieldsAt, 16);
  const uint32_t offInfo = fields.u32(), infoSize = fields.u32(), offBits = fields.u32(), bitsSize = fields.u32();
  // An information size of zero means the record carries no bitmap.
  if (!fields.ok() || infoSize == 0) return false;
  return DecodeDib(rec.sub(offInfo, infoSize), rec.sub(offBits, bitsSize), usage == PaletteColourUsage, image);
}

// Source rectangle top in the decoded (top-down) rows.
double SourceTop(const DibImage& image, double y, double height, bool countsFromBottom) {
  // Example: a bottom-up image 100 rows high with y = 10 and height 20 gives a top of 100 - 30 =
  // 70.
  return countsFromBottom && image.bottomUp ? image.height - (y + height) : y;
}

std::u32string ReadText(const ByteReader& rec, uint32_t offset, uint32_t count, bool wide) {
  std::u32string text;
  // The character block is cut to count characters of 1 or 2 bytes each, so a string that runs
  // past the record yields no text.
  ByteReader chars = rec.sub(offset, static_cast<size_t>(uint64_t{count} * (wide ? 2 : 1)));
  if (!chars.ok()) return text;
  for (uint32_t i = 0; i < count; ++i) {
    char32_t c = wide ? chars.u16() : chars.u8();
    // A high surrogate followed by a low one is joined into one code point. For example, 0xD83D
    // then 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. An unpaired surrogate is kept as
    // it is.
    if (wide && c >= 0xD800 && c < 0xDC00 && i + 1 < count) {
      const char32_t low = chars.u16At(chars.offset());
      if (low >= 0xDC00 && low < 0xE000) {
        chars.u16();
        ++i;
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
      }
    }
    text += c;
  }
  return text;
}

void ExtTextOut(const ByteReader& rec, Player& player, bool wide) {
  // The reader starts 36 bytes in, just before the reference point. The string and spacing offsets
  // read below count from the start of the record, which is why they are resolved against rec.
  ByteReader r = rec.sub(36, rec.size() - std::min<size_t>(36, rec.size()));
  const PointD reference = ReadPoint(r, false);
  const uint32_t count = r.u32(), offString = r.u32(), options = r.u32();
  Box opaque;
  // The rectangle is present only when the no-rectangle flag is clear, so the spacing offset that
  // follows moves by 16 bytes with that flag.
  if (!(options & TextNoRectangle)) opaque = ReadBox(r);
  const uint32_t offDx = r.u32();
  if (!r.ok() || count == 0) return;
  const std::u32string text = ReadText(rec, offString, count, wide);
  if (text.empty()) return;
  // Spacing: one value per character (two with vertical spacing); the record may omit it.
  std::vector<double> advances;
  const size_t stride = options & TextDxPairs ? 8 : 4;
  // With vertical spacing each character has an x and a y value, and only the x value is kept.
  ByteReader dx = rec.sub(offDx, static_cast<size_t>(uint64_t{count} * stride));
  // A spacing offset of zero means the record gives no spacing.
  if (offDx != 0 && dx.ok()) {
    for (uint32_t i = 0; i < count; ++i) {
      advances.push_back(dx.i32());
      if (stride == 8) dx.i32();
    }
  }
  // The advances are cut to the number of decoded characters, which is fewer than count when
  // surrogate pairs were joined.
  advances.resize(advances.empty() ? 0 : text.size(), 0);
  const bool opaqueBox = (options & TextOpaque) && !(options & TextNoRectangle);
  // An opaque box is passed only when the opaque flag is set and the record actually contains the
  // rectangle.
  player.text(text, reference, advances, opaqueBox ? &opaque : nullptr);
}

void CreateExtPen(ByteReader& r, Player& player) {
  // After the slot index come 16 bytes of pattern-bitmap fields, then style, width, brush style,
  // colour, hatch and the number of dash entries.
  const uint32_t index = r.u32();
  r.skip(16);  // bitmap offsets and sizes of a pattern pen
  Pen pen;
  pen.style = r.u32();
  const uint32_t width = r.u32();
  const uint32_t brushStyle = r.u32();
  pen.colour = r.u32();
  r.u32();  // hatch
  const uint32_t styleCount = r.u32();
  if (!r.ok()) return;
  // Cosmetic pens are one pixel wide whatever width they give.
  constexpr uint32_t Geometric = 0x00010000;
  pen.width = (pen.style & Geometric) ? width : 0;
  // A pen drawn with the null brush is made invisible by replacing its line style with the null
  // style.
  if (brushStyle == BrushNull) pen.style = (pen.style & ~PenStyleMask) | PenNull;
  // Dash entries are read only when there are at most 16 of them and all fit in the record.
  // Otherwise the pen keeps no user dashes.
  if (uint64_t{styleCount} * 4 <= r.remaining() && styleCount <= 16)
    for (uint32_t i = 0; i < styleCount; ++i) pen.dashes.push_back(r.u32());
  player.store(index, pen);
}

void CreatePatternBrush(const ByteReader& rec, Player& player) {
  // The slot index and colour usage are at offsets 8 and 12, and the bitmap fields start at offset
  // 16.
  ByteReader r = rec.sub(8, 8);
  const uint32_t index = r.u32(), usage = r.u32();
  auto image = std::make_shared<DibImage>();
  Brush brush;
  brush.style = BrushPattern;
  brush.colour = 0x808080;
  // If the bitmap cannot be decoded, the brush falls back to a solid mid-grey, so the slot is
  // still filled.
  if (r.ok() && ReadBitmap(rec, 16, usage, *image)) brush.pattern = image;
  else brush.style = BrushSolid;
  player.store(index, brush);
}

void CreateFont(ByteReader& r, Player& player) {
  const uint32_t index = r.u32();
  const Font font = ReadLogicalFont(r, false);
  if (r.ok()) player.store(index, font);
}

// Block transfers: with a bitmap they place it, without one they fill with the brush. Alpha
// blends share the stretched layout with a blend function where the raster operation is.
enum class Transfer { Block, Stretch, AlphaBlend };

// From offset 24 the layout is: destination x, y, width and height; the raster operation; source x
// and y; the source transform and background colour; the colour usage; the bitmap fields at 84;
// and, in stretched forms only, the source width and height. A block transfer uses the destination
// size as the source size.
void BlockTransfer(const ByteReader& rec, Player& player, Transfer kind) {
  const bool stretch = kind != Transfer::Block;
  ByteReader r = rec.sub(24, rec.size() - std::min<size_t>(24, rec.size()));
  const double x = r.i32(), y = r.i32(), width = r.i32(), height = r.i32();
  const uint32_t rop = r.u32();
  const double srcX = r.i32(), srcY = r.i32();
  r.skip(28);  // source transform and background colour
  const uint32_t usage = r.u32();
  r.skip(16);  // bitmap offsets and sizes (read by ReadBitmap)
  double srcWidth = width, srcHeight = height;
  if (stretch) {
    srcWidth = r.i32();
    srcHeight = r.i32();
  }
  if (!r.ok()) return;
  const Box destination{x, y, x + width, y + height};
  DibImage image;
  // Offset 88 holds the information-block size. When it is zero there is no source bitmap, and a
  // plain or stretched transfer paints with the brush.
  if (rec.u32At(88) == 0) {
    if (kind != Transfer::AlphaBlend) player.patternFill(destination, rop);
  } else if (ReadBitmap(rec, 84, usage, image)) {
    if (kind == Transfer::AlphaBlend) {
      // Blend function bytes: operation, flags, constant alpha, alpha format (1: per pixel).
      player.blendBitmap(image, srcX, srcY, srcWidth, srcHeight, destination, (rop >> 24) == 1,
                         static_cast<uint8_t>(rop >> 16));
    } else {
      player.bitmap(image, srcX, srcY, srcWidth, srcHeight, destination, rop);
    }
  }
}

void StretchDiBits(const ByteReader& rec, Player& player) {
  // From offset 24 the layout is: destination x and y; source x, y, width and height; the bitmap
  // fields at 48; usage; raster operation; and destination width and height.
  ByteReader r = rec.sub(24, rec.size() - std::min<size_t>(24, rec.size()));
  const double x = r.i32(), y = r.i32(), srcX = r.i32(), srcY = r.i32(), srcWidth = r.i32(),
               srcHeight = r.i32();
  r.skip(16);  // bitmap offsets and sizes
  const uint32_t usage = r.u32(), rop = r.u32();
  const double width = r.i32(), height = r.i32();
  DibImage image;
  if (!r.ok() || !ReadBitmap(rec, 48, usage, image)) return;
  // The source y of this record counts from the bottom row of a bottom-up bitmap, so SourceTop
  // turns it into a top-down row.
  player.bitmap(image, srcX, SourceTop(image, srcY, srcHeight, true), srcWidth, srcHeight,
                {x, y, x + width, y + height}, rop);
}

// After the bounds and the count come count points, then one type byte per point.
void PolyDraw(ByteReader& r, Player& player, bool small) {
  r.skip(16);
  const uint32_t count = r.u32();
  std::vector<PointD> points = ReadPoints(r, count, small);
  // The type bytes must also fit in the record, otherwise the whole record is dropped.
  if (points.size() != count || count > r.remaining()) return;
  std::vector<uint8_t> types(count);
  for (uint8_t& type : types) type = r.u8();
  player.polyDraw(points, types);
}

void ScaleExtent(PointD& extent, ByteReader& r) {
  const double xNum = r.i32(), xDenom = r.i32(), yNum = r.i32(), yDenom = r.i32();
  // Zero factors are ignored, so an extent never becomes zero. PageTransform divides by the window
  // extent.
  if (!r.ok() || xDenom == 0 || yDenom == 0 || xNum == 0 || yNum == 0) return;
  // For example, an extent of 1000 with factor 1/2 becomes 500.
  extent = {extent.x * xNum / xDenom, extent.y * yNum / yDenom};
}

void SetExtent(PointD& extent, ByteReader& r) {
  const double x = r.i32(), y = r.i32();
  // A zero extent is refused for the same reason as in ScaleExtent.
  if (r.ok() && x != 0 && y != 0) extent = {x, y};
}

void Dispatch(uint32_t type, const ByteReader& rec, Player& player) {
  // Handlers given r read their fields after the type and size. Handlers given rec work with
  // offsets from the record start.
  ByteReader r = rec.sub(8, rec.size() - 8);
  DcState& dc = player.state();
  switch (type) {
    case EmrPolyBezier: case EmrPolyBezier16:
      player.polyBezier(ReadPolyline(r, type == EmrPolyBezier16), false); break;
    case EmrPolyBezierTo: case EmrPolyBezierTo16:
      player.polyBezier(ReadPolyline(r, type == EmrPolyBezierTo16), true); break;
    case EmrPolygon: case EmrPolygon16: player.polygon({ReadPolyline(r, type == EmrPolygon16)}); break;
    case EmrPolyline: case EmrPolyline16: player.polyline(ReadPolyline(r, type == EmrPolyline16), false); break;
    case EmrPolylineTo: case EmrPolylineTo16: player.polyline(ReadPolyline(r, type == EmrPolylineTo16), true); break;
    case EmrPolyPolyline: case EmrPolyPolyline16:
      player.polyPolyline(ReadPolyPoints(r, type == EmrPolyPolyline16)); break;
    case EmrPolyPolygon: case EmrPolyPolygon16: player.polygon(ReadPolyPoints(r, type == EmrPolyPolygon16)); break;
    case EmrPolyDraw: case EmrPolyDraw16: PolyDraw(r, player, type == EmrPolyDraw16); break;
    case EmrSetWindowExtEx: SetExtent(dc.windowExt, r); break;
    case EmrSetViewportExtEx: SetExtent(dc.viewportExt, r); break;
    case EmrSetWindowOrgEx: { const PointD p = ReadPoint(r, false); if (r.ok()) dc.windowOrg = p; break; }
    case EmrSetViewportOrgEx: { const PointD p = ReadPoint(r, false); if (r.ok()) dc.viewportOrg = p; break; }
    case EmrScaleWindowExtEx: ScaleExtent(dc.windowExt, r); break;
    case EmrScaleViewportExtEx: ScaleExtent(dc.viewportExt, r); break;
    // Modes outside text to anisotropic are ignored, and the current mode is kept.
    case EmrSetMapMode: { const uint32_t mode = r.u32(); if (r.ok() && mode >= MapText && mode <= MapAnisotropic) dc.mapMode = static_cast<int32_t>(mode); break; }
    // Mode 2 means opaque, and every other value means transparent.
    case EmrSetBkMode: { const uint32_t mode = r.u32(); if (r.ok()) dc.opaqueBackground = mode == 2; break; }
    // Mode 2 means winding, and every other value means alternate filling.
    case EmrSetPolyFillMode: { const uint32_t mode = r.u32(); if (r.ok()) dc.windingFill = mode == 2; break; }
    case EmrSetTextAlign: { const uint32_t align = r.u32(); if (r.ok()) dc.textAlign = align; break; }
    case EmrSetTextColor: { const uint32_t colour = r.u32(); if (r.ok()) dc.textColour = colour; break; }
    case EmrSetBkColor: { const uint32_t colour = r.u32(); if (r.ok()) dc.backColour = colour; break; }
    // Direction 2 means clockwise, and every other value means anticlockwise.
    case EmrSetArcDirection: { const uint32_t direction = r.u32(); if (r.ok()) dc.clockwiseArcs = direction == 2; break; }
    case EmrSetMiterLimit: { const uint32_t limit = r.u32(); if (r.ok()) dc.miterLimit = limit; break; }
    case EmrMoveToEx: { const PointD p = ReadPoint(r, false); if (r.ok()) player.moveTo(p); break; }
    case EmrLineTo: { const PointD p = ReadPoint(r, false); if (r.ok()) player.lineTo(p); break; }
    case EmrSaveDc: player.save(); break;
    case EmrRestoreDc: { const int32_t which = r.i32(); if (r.ok()) player.restore(which); break; }
    case EmrSetWorldTransform: { const Affine t = ReadTransform(r); if (r.ok()) player.setWorldTransform(t); break; }
    case EmrModifyWorldTransform: {
      const Affine t = ReadTransform(r);
      const uint32_t mode = r.u32();
      if (r.ok()) player.modifyWorldTransform(t, mode);
      break;
    }
    case EmrSelectObject: {
      const uint32_t index = r.u32();
      if (!r.ok()) break;
      if (index & StockObjectFlag) player.selectStock(index & ~StockObjectFlag);
      else player.select(index);
      break;
    }
    case EmrDeleteObject: { const uint32_t index = r.u32(); if (r.ok()) player.remove(index); break; }
    case EmrCreatePen: {
      const uint32_t index = r.u32();
      Pen pen;
      pen.style = r.u32();
      // The pen width is the x of a point. Its y is read and dropped.
      pen.width = r.i32();
      r.i32();
      pen.colour = r.u32();
      if (r.ok()) player.store(index, pen);
      break;
    }
    case EmrExtCreatePen: CreateExtPen(r, player); break;
    case EmrCreateBrushIndirect: {
      const uint32_t index = r.u32();
      Brush brush;
      brush.style = r.u32();
      brush.colour = r.u32();
      brush.hatch = r.u32();
      // An indirect brush record carries no bitmap, so pattern and other higher styles fall back
      // to solid.
      if (brush.style > BrushHatched) brush.style = BrushSolid;
      if (r.ok()) player.store(index, brush);
      break;
    }
    // Both records pass the whole record because their bitmap offsets count from its start.
    case EmrCreateMonoBrush: case EmrCreateDibPatternBrushPt: CreatePatternBrush(rec, player); break;
    case EmrExtCreateFontIndirectW: CreateFont(r, player); break;
    case EmrRectangle: { const Box box = ReadBox(r); if (r.ok()) player.rectangle(box); break; }
    case EmrEllipse: { const Box box = ReadBox(r); if (r.ok()) player.ellipse(box); break; }
    case EmrRoundRect: {
      const Box box = ReadBox(r);
      const double w = r.i32(), h = r.i32();
      if (r.ok()) player.roundRect(box, w, h);
      break;
    }
    case EmrArc: case EmrChord: case EmrPie: case EmrArcTo: {
      const Box box = ReadBox(r);
      const PointD start = ReadPoint(r, false), end = ReadPoint(r, false);
      const ArcShape shape = type == EmrChord ? ArcShape::Chord : type == EmrPie ? ArcShape::Pie : ArcShape::Open;
      if (r.ok()) player.arc(box, start, end, shape, type == EmrArcTo);
      break;
    }
    case EmrAngleArc: {
      const PointD centre = ReadPoint(r, false);
      // The radius is an unsigned integer and the start and sweep angles are floats.
      const double radius = r.u32(), start = r.f32(), sweep = r.f32();
      if (r.ok()) player.angleArc(centre, radius, start, sweep);
      break;
    }
    case EmrBeginPath: player.beginPath(); break;
    case EmrEndPath: player.endPath(); break;
    case EmrCloseFigure: player.closeFigure(); break;
    case EmrAbortPath: player.abortPath(); break;
    case EmrFillPath: player.drawPath(FillRole::Fill); break;
    case EmrStrokePath: player.drawPath(FillRole::Stroke); break;
    case EmrStrokeAndFillPath: player.drawPath(FillRole::FillAndStroke); break;
    case EmrSelectClipPath: { const uint32_t mode = r.u32(); if (r.ok()) player.selectClipPath(mode); break; }
    case EmrIntersectClipRect: { const Box box = ReadBox(r); if (r.ok()) player.intersectClipRect(box); break; }
    case EmrExcludeClipRect: { const Box box = ReadBox(r); if (r.ok()) player.excludeClipRect(box); break; }
    case EmrOffsetClipRgn: { const PointD p = ReadPoint(r, false); if (r.ok()) player.offsetClip(p); break; }
    case EmrExtSelectClipRgn: {
      const uint32_t size = r.u32(), mode = r.u32();
      // The region data is the size bytes that follow the size and mode fields.
      if (r.ok()) player.selectClipRegion(ReadRegion(r.sub(r.offset(), size)), mode);
      break;
    }
    case EmrFillRgn: case EmrPaintRgn: {
      r.skip(16);
      const uint32_t size = r.u32();
      // Only FillRgn names a brush. PaintRgn uses the current brush, and an unknown brush slot
      // draws nothing.
      const uint32_t brushIndex = type == EmrFillRgn ? r.u32() : 0;
      const Brush* brush = type == EmrFillRgn ? player.brushAt(brushIndex) : &dc.brush;
      if (r.ok() && brush) player.fillRects(ReadRegion(r.sub(r.offset(), size)), *brush);
      break;
    }
    case EmrBitBlt: BlockTransfer(rec, player, Transfer::Block); break;
    case EmrStretchBlt: BlockTransfer(rec, player, Transfer::Stretch); break;
    case EmrAlphaBlend: BlockTransfer(rec, player, Transfer::AlphaBlend); break;
    case EmrStretchDiBits: StretchDiBits(rec, player); break;
    case EmrExtTextOutA: case EmrExtTextOutW: ExtTextOut(rec, player, type == EmrExtTextOutW); break;
    // Unknown records reach here and are skipped by their size.
    default: break;  // comments (EMF+ among them), palettes and the rest draw nothing
  }
}

}  // namespace

void PlayEnhancedRecords(ByteReader metafile, Player& player) {
  size_t offset = 0;
  // Each record needs at least its 8-byte type and size header.
  while (metafile.size() - offset >= 8) {
    const uint32_t type = metafile.u32At(offset), size = metafile.u32At(offset + 4);
    // A size below 8, not a multiple of 4, or past the end stops playback altogether. The size
    // check also guarantees the offset always grows, so the loop ends.
    if (size < 8 || size % 4 != 0 || size > metafile.size() - offset) return;
    Dispatch(type, metafile.sub(offset, size), player);
    // The end-of-file record stops playback even if bytes remain after it.
    if (type == EmrEof) return;
    offset += size;
  }
}

}  // namespace metafile
