// Windows metafile records, translated into the same device-context model as the enhanced
// records. Parameters are 16-bit and many come in reverse order (y before x, bottom before top).
#include <cmath>
#include <string>

#include "imageio/metafile/record_players.h"

namespace metafile {

namespace {

enum : uint16_t {
  MetaEof = 0x0000, MetaSaveDc = 0x001E, MetaSetBkMode = 0x0102, MetaSetPolyFillMode = 0x0106,
  MetaRestoreDc = 0x0127, MetaSelectObject = 0x012D, MetaSetTextAlign = 0x012E,
  MetaDibCreatePatternBrush = 0x0142, MetaDeleteObject = 0x01F0, MetaSetBkColor = 0x0201,
  MetaSetTextColor = 0x0209, MetaSetWindowOrg = 0x020B, MetaSetWindowExt = 0x020C,
  MetaOffsetWindowOrg = 0x020F, MetaLineTo = 0x0213, MetaMoveTo = 0x0214, MetaOffsetClipRgn = 0x0220,
  MetaCreatePenIndirect = 0x02FA, MetaCreateFontIndirect = 0x02FB, MetaCreateBrushIndirect = 0x02FC,
  MetaPolygon = 0x0324, MetaPolyline = 0x0325, MetaScaleWindowExt = 0x0410,
  MetaExcludeClipRect = 0x0415, MetaIntersectClipRect = 0x0416, MetaEllipse = 0x0418,
  MetaRectangle = 0x041B, MetaTextOut = 0x0521, MetaPolyPolygon = 0x0538, MetaRoundRect = 0x061C,
  MetaPatBlt = 0x061D, MetaArc = 0x0817, MetaPie = 0x081A, MetaChord = 0x0830,
  MetaDibBitBlt = 0x0940, MetaExtTextOut = 0x0A32, MetaDibStretchBlt = 0x0B41, MetaStretchDib = 0x0F43,
};

// Records that create an object; each takes the lowest free slot of the handle table.
bool CreatesObject(uint16_t function) {
  // Dispatch asks this before its switch, so these codes never reach it; each of them, including
  // the palette, device pattern brush and region records that are not decoded, gets a slot so that
  // later select and delete indexes still line up.
  switch (function) {
    case 0x00F7: case 0x01F9: case 0x06FF:  // palette, device pattern brush, region
    case MetaDibCreatePatternBrush: case MetaCreatePenIndirect: case MetaCreateFontIndirect:
    case MetaCreateBrushIndirect:
      return true;
    default:
      return false;
  }
}

// Either flag means the record carries a clipping or opaquing rectangle; only the opaque flag
// hands that rectangle to the player.
constexpr uint16_t TextOpaque = 0x2;
constexpr uint16_t TextClipped = 0x4;

// Parameters as stored (bottom, right, top, left).
Box ReadReversedBox(ByteReader& r) {
  // Each initializer is its own full-expression, so the reads run in the order written and match
  // the stored order.
  const double bottom = r.i16(), right = r.i16(), top = r.i16(), left = r.i16();
  return {left, top, right, bottom};
}

PointD ReadReversedPoint(ByteReader& r) {
  // The y coordinate is read in its own statement first, because the record stores it before x.
  const double y = r.i16();
  return {static_cast<double>(r.i16()), y};
}

std::vector<PointD> ReadPoints(ByteReader& r, uint32_t count) {
  // Each point takes two 16-bit values, so 3 points need 12 bytes. Too few bytes give an empty
  // result, and callers compare the size with the count to tell that apart from a count of zero.
  if (uint64_t{count} * 4 > r.remaining()) return {};
  std::vector<PointD> points(count);
  for (PointD& p : points) {
    p.x = r.i16();
    p.y = r.i16();
  }
  return points;
}

// All the per-polygon counts come first, then all the points; one short polygon discards the whole
// set, and a count of zero gives an empty list.
std::vector<std::vector<PointD>> ReadPolyPolygon(ByteReader& r) {
  const uint16_t polyCount = r.u16();
  if (!r.ok() || uint64_t{polyCount} * 2 > r.remaining()) return {};
  std::vector<uint16_t> counts(polyCount);
  for (uint16_t& count : counts) count = r.u16();
  std::vector<std::vector<PointD>> polys;
  for (uint16_t count : counts) {
    std::vector<PointD> points = ReadPoints(r, count);
    if (points.size() != count) return {};
    polys.push_back(std::move(points));
  }
  return polys;
}

// Each byte is widened straight to one code point, with no code page mapping. A length longer than
// the data gives an empty string, which callers treat as nothing to draw.
std::u32string ReadAnsi(ByteReader& r, uint32_t length) {
  std::u32string text;
  if (length > r.remaining()) return text;
  for (uint32_t i = 0; i < length; ++i) text += static_cast<char32_t>(r.u8());
  if (length % 2) r.u8();  // strings are padded to whole words
  return text;
}

// The string comes before the reference point here, unlike in the extended form.
void TextOut(ByteReader& r, Player& player) {
  const uint16_t length = r.u16();
  const std::u32string text = ReadAnsi(r, length);
  const PointD at = ReadReversedPoint(r);
  if (r.ok() && !text.empty()) player.text(text, at, {}, nullptr);
}

// The reference point leads. The optional rectangle is stored left, top, right, bottom, the
// natural order, so it is not read with ReadReversedBox.
void ExtTextOut(ByteReader& r, Player& player) {
  const PointD at = ReadReversedPoint(r);
  const uint16_t length = r.u16(), options = r.u16();
  Box box;
  if (options & (TextOpaque | TextClipped)) {
    box.left = r.i16();
    box.top = r.i16();
    box.right = r.i16();
    box.bottom = r.i16();
  }
  const std::u32string text = ReadAnsi(r, length);
  if (!r.ok() || text.empty()) return;
  std::vector<double> advances;
  // Advances are taken only when all of them fit (5 characters need 10 bytes); otherwise the list
  // stays empty.
  if (uint64_t{length} * 2 <= r.remaining())
    for (uint16_t i = 0; i < length; ++i) advances.push_back(r.i16());
  player.text(text, at, advances, options & TextOpaque ? &box : nullptr);
}

// A block transfer with a bitmap places it; the short form without one fills with the brush.
void BlockTransfer(const ByteReader& rec, uint16_t function, Player& player) {
  // The high byte of the function code gives the parameter word count of the form without a
  // bitmap. For MetaDibBitBlt, 0x0940 >> 8 = 9, and (9 + 3) * 2 = 24 bytes, so any other size
  // means a bitmap follows.
  const bool hasBitmap = rec.size() != (static_cast<size_t>(function >> 8) + 3) * 2;
  // Skips the 6-byte record header (32-bit size, 16-bit function); `rec` is kept whole for the
  // size test above and for the usage word below.
  ByteReader r = rec.sub(6, rec.size() - 6);
  const uint32_t rop = r.u32();
  const bool stretchDib = function == MetaStretchDib;
  // This is the word that rec.u16At(10) reads again below: 6 header bytes plus the 4-byte
  // operation.
  if (stretchDib) r.u16();  // colour usage
  const bool stretch = function != MetaDibBitBlt;
  double srcHeight = 0, srcWidth = 0;
  if (stretch) {
    srcHeight = r.i16();
    srcWidth = r.i16();
  }
  const double srcY = r.i16(), srcX = r.i16();
  if (!hasBitmap) r.u16();  // reserved
  // The destination is stored as height, width, y, x.
  const double height = r.i16(), width = r.i16(), y = r.i16(), x = r.i16();
  // A plain block transfer copies a source the same size as its destination.
  if (!stretch) {
    srcWidth = width;
    srcHeight = height;
  }
  if (!r.ok()) return;
  const Box destination{x, y, x + width, y + height};
  if (!hasBitmap) {
    player.patternFill(destination, rop);
    return;
  }
  DibImage image;
  const bool paletteIndexes = stretchDib && rec.u16At(10) == 1;
  // The rest of the record is the packed bitmap; if it cannot be decoded, nothing is drawn.
  if (!DecodePackedDib(r.sub(r.offset(), r.remaining()), paletteIndexes, image)) return;
  // The device-independent source counts rows from the bottom.
  const double top = stretchDib && image.bottomUp ? image.height - (srcY + srcHeight) : srcY;
  player.bitmap(image, srcX, top, srcWidth, srcHeight, destination, rop);
}

void CreateObject(uint16_t function, ByteReader& r, Player& player) {
  // Records that are not decoded below keep this placeholder, yet still occupy a slot.
  GdiObject object = OtherObject{};
  if (function == MetaCreatePenIndirect) {
    Pen pen;
    pen.style = r.u16();
    pen.width = r.i16();
    // The word after the width is read and dropped.
    r.i16();
    pen.colour = r.u32();
    object = pen;
  } else if (function == MetaCreateBrushIndirect) {
    Brush brush;
    brush.style = r.u16();
    brush.colour = r.u32();
    brush.hatch = r.u16();
    // Styles above hatched fall back to solid.
    if (brush.style > BrushHatched) brush.style = BrushSolid;
    object = brush;
  } else if (function == MetaCreateFontIndirect) {
    object = ReadLogicalFont(r, true);
  } else if (function == MetaDibCreatePatternBrush) {
    r.u16();  // style
    const uint16_t usage = r.u16();
    auto image = std::make_shared<DibImage>();
    Brush brush;
    // Usage 1 marks palette indexes, as in BlockTransfer. When decoding fails, the brush keeps its
    // default style and takes colour 0x808080.
    if (DecodePackedDib(r.sub(r.offset(), r.remaining()), usage == 1, *image)) {
      brush.style = BrushPattern;
      brush.pattern = image;
    } else {
      brush.colour = 0x808080;
    }
    object = brush;
  }
  // A malformed record still takes its slot, so later indexes stay right.
  if (!r.ok()) object = OtherObject{};
  player.storeInFreeSlot(std::move(object));
}

void Dispatch(uint16_t function, const ByteReader& rec, Player& player) {
  // Parameters start after the 6-byte header; `rec` still holds the full record for the block
  // transfers.
  ByteReader r = rec.sub(6, rec.size() - 6);
  DcState& dc = player.state();
  if (CreatesObject(function)) {
    CreateObject(function, r, player);
    return;
  }
  switch (function) {
    // A zero window extent is ignored and the previous one is kept.
    case MetaSetWindowOrg: { const PointD p = ReadReversedPoint(r); if (r.ok()) dc.windowOrg = p; break; }
    case MetaSetWindowExt: {
      const PointD p = ReadReversedPoint(r);
      if (r.ok() && p.x != 0 && p.y != 0) dc.windowExt = p;
      break;
    }
    case MetaOffsetWindowOrg: {
      const PointD p = ReadReversedPoint(r);
      if (r.ok()) dc.windowOrg = {dc.windowOrg.x + p.x, dc.windowOrg.y + p.y};
      break;
    }
    case MetaScaleWindowExt: {
      // Stored y denominator first. With a window width of 1000, xNum 1 and xDenom 2 give 500; any
      // zero term leaves the extent unchanged.
      const double yDenom = r.i16(), yNum = r.i16(), xDenom = r.i16(), xNum = r.i16();
      if (r.ok() && yDenom != 0 && xDenom != 0 && yNum != 0 && xNum != 0)
        dc.windowExt = {dc.windowExt.x * xNum / xDenom, dc.windowExt.y * yNum / yDenom};
      break;
    }
    // Only mode 2 selects an opaque background or winding fill; any other value clears it.
    case MetaSetBkMode: { const uint16_t mode = r.u16(); if (r.ok()) dc.opaqueBackground = mode == 2; break; }
    case MetaSetPolyFillMode: { const uint16_t mode = r.u16(); if (r.ok()) dc.windingFill = mode == 2; break; }
    case MetaSetTextAlign: { const uint16_t align = r.u16(); if (r.ok()) dc.textAlign = align; break; }
    case MetaSetTextColor: { const uint32_t colour = r.u32(); if (r.ok()) dc.textColour = colour; break; }
    case MetaSetBkColor: { const uint32_t colour = r.u32(); if (r.ok()) dc.backColour = colour; break; }
    case MetaSaveDc: player.save(); break;
    // Signed, so negative values restore relative to the latest save.
    case MetaRestoreDc: { const int16_t which = r.i16(); if (r.ok()) player.restore(which); break; }
    case MetaSelectObject: { const uint16_t index = r.u16(); if (r.ok()) player.select(index); break; }
    case MetaDeleteObject: { const uint16_t index = r.u16(); if (r.ok()) player.remove(index); break; }
    case MetaMoveTo: { const PointD p = ReadReversedPoint(r); if (r.ok()) player.moveTo(p); break; }
    case MetaLineTo: { const PointD p = ReadReversedPoint(r); if (r.ok()) player.lineTo(p); break; }
    case MetaPolygon: case MetaPolyline: {
      const uint16_t count = r.u16();
      std::vector<PointD> points = ReadPoints(r, count);
      // A count the data cannot hold drops the record.
      if (points.size() != count) break;
      if (function == MetaPolygon) player.polygon({points});
      else player.polyline(points, false);
      break;
    }
    // A malformed set arrives here as an empty list of polygons.
    case MetaPolyPolygon: player.polygon(ReadPolyPolygon(r)); break;
    case MetaRectangle: { const Box box = ReadReversedBox(r); if (r.ok()) player.rectangle(box); break; }
    case MetaEllipse: { const Box box = ReadReversedBox(r); if (r.ok()) player.ellipse(box); break; }
    case MetaRoundRect: {
      // Corner height comes before corner width, and both precede the box; the player takes them
      // as width, height.
      const double h = r.i16(), w = r.i16();
      const Box box = ReadReversedBox(r);
      if (r.ok()) player.roundRect(box, w, h);
      break;
    }
    case MetaArc: case MetaPie: case MetaChord: {
      // The end point is stored before the start point.
      const PointD end = ReadReversedPoint(r), start = ReadReversedPoint(r);
      const Box box = ReadReversedBox(r);
      const ArcShape shape = function == MetaPie ? ArcShape::Pie : function == MetaChord ? ArcShape::Chord : ArcShape::Open;
      if (r.ok()) player.arc(box, start, end, shape, false);
      break;
    }
    case MetaPatBlt: {
      const uint32_t rop = r.u32();
      const double height = r.i16(), width = r.i16(), y = r.i16(), x = r.i16();
      if (r.ok()) player.patternFill({x, y, x + width, y + height}, rop);
      break;
    }
    case MetaIntersectClipRect: { const Box box = ReadReversedBox(r); if (r.ok()) player.intersectClipRect(box); break; }
    case MetaExcludeClipRect: { const Box box = ReadReversedBox(r); if (r.ok()) player.excludeClipRect(box); break; }
    case MetaOffsetClipRgn: { const PointD p = ReadReversedPoint(r); if (r.ok()) player.offsetClip(p); break; }
    case MetaTextOut: TextOut(r, player); break;
    case MetaExtTextOut: ExtTextOut(r, player); break;
    case MetaDibBitBlt: case MetaDibStretchBlt: case MetaStretchDib: BlockTransfer(rec, function, player); break;
    default: break;  // mapping set by the player, palettes, escapes and the rest draw nothing
  }
}

}  // namespace

void PlayWindowsRecords(ByteReader metafile, Player& player) {
  // Each record stores its size in 16-bit words followed by its function code; the loop needs 6
  // bytes to read both.
  size_t offset = 18;  // the header
  while (offset < metafile.size() && metafile.size() - offset >= 6) {
    // Widened before doubling, so a huge size field cannot wrap: a field of 3 gives 6 bytes, a
    // record with no parameters.
    const uint64_t size = uint64_t{metafile.u32At(offset)} * 2;
    // Sizes below the header or past the data end the play, since the next offset could not be
    // trusted.
    if (size < 6 || size > metafile.size() - offset) return;
    const uint16_t function = metafile.u16At(offset + 4);
    if (function == MetaEof) return;
    Dispatch(function, metafile.sub(offset, static_cast<size_t>(size)), player);
    offset += static_cast<size_t>(size);
  }
}

}  // namespace metafile
