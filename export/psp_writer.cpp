// PSP: the file header, the general image attributes block, then a layer start block holding
// one vector layer block with its layer information, a vector extension block with one shape
// block per outline, and a closing eight bytes. Block lengths that depend on the shapes and
// the shape count are patched in at the end.
#include "export/psp_writer.h"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "export/little_endian.h"
#include "export/record_walk.h"

namespace {

// Block identifiers of the format.
constexpr uint16_t ImageBlock = 0;
constexpr uint16_t LayerStartBlock = 3;
constexpr uint16_t LayerBlock = 4;
constexpr uint16_t VectorExtensionBlock = 13;
constexpr uint16_t ShapeBlock = 14;
constexpr uint16_t PaintStyleBlock = 15;
constexpr uint16_t LineStyleBlock = 19;

constexpr uint32_t ImageAttributesSize = 46;
constexpr uint32_t LayerInformationSize = 131;
constexpr uint32_t VectorExtensionSize = 8;
constexpr uint32_t ShapeFixedSize = 203;  // a shape block's data before its nodes
constexpr uint32_t NodeSize = 55;

void AppendZeros(std::string& out, size_t count) { out.append(count, '\0'); }

void AppendFileHeader(std::string& out) {
  constexpr std::string_view signature = "Paint Shop Pro Image File\n\x1a";
  out += signature;
  AppendZeros(out, 32 - signature.size());
  AppendU16(out, 5);  // major version
  AppendU16(out, 0);  // minor version
}

void AppendBlockHeader(std::string& out, uint16_t identifier, uint32_t length) {
  out += std::string_view("~BK\0", 4);
  AppendU16(out, identifier);
  AppendU32(out, length);
}

void AppendImageAttributes(std::string& out, const ExportSource& source) {
  AppendU32(out, ImageAttributesSize);
  AppendI32(out, source.width);
  AppendI32(out, source.height);
  AppendF64(out, std::trunc(source.resolution * 72.0 / 2834.0));  // dots per inch
  AppendU8(out, 1);                // metric: inch
  AppendU16(out, 2);               // compression: LZ77
  AppendU16(out, 8);               // bit depth
  AppendU16(out, 1);               // planes
  AppendU32(out, 256);             // colours
  AppendU8(out, 0);                // not greyscale
  AppendU32(out, static_cast<uint32_t>(source.width) * static_cast<uint32_t>(source.height));
  AppendU32(out, 0);               // active layer
  AppendU16(out, 1);               // layers
  AppendU32(out, 0x05000002);      // graphic contents
}

void AppendLayerInformation(std::string& out) {
  AppendU32(out, LayerInformationSize);
  AppendU16(out, 10);
  out += std::string_view("Layer\0\0\0\0\0", 10);
  AppendU8(out, 3);       // layer type
  AppendZeros(out, 32);   // image and saved image rectangles
  AppendU8(out, 255);     // opacity
  AppendU8(out, 0);       // blending mode
  AppendU8(out, 1);       // flags
  AppendU8(out, 0);       // transparency protected
  AppendU8(out, 0);       // link group
  AppendZeros(out, 32);   // mask and saved mask rectangles
  AppendU8(out, 1);       // mask linked
  AppendU8(out, 0);       // mask disabled
  AppendU8(out, 0);       // invert mask on blend
  AppendU16(out, 0);      // blend ranges
  AppendZeros(out, 40);
}

void AppendShapeAttributes(std::string& out, int32_t identifier) {
  AppendU32(out, 30);
  AppendU16(out, 10);
  AppendZeros(out, 10);    // name
  AppendU16(out, 2);       // a line of several segments
  AppendU32(out, 7);       // property flags
  AppendI32(out, identifier);
  AppendU32(out, 0);       // linked shape
}

void AppendPolylineAttributes(std::string& out) {
  AppendU32(out, 54);
  AppendU8(out, 1);        // stroked
  AppendU8(out, 1);        // filled
  AppendU8(out, 0);        // styled line
  AppendU16(out, 1);       // stroke width
  AppendU8(out, 0);        // start cap type
  AppendU8(out, 0);
  AppendF64(out, 7.21);
  AppendF64(out, 7.21);
  AppendU8(out, 0);        // end cap type
  AppendU8(out, 0);
  AppendF64(out, 1.0);
  AppendF64(out, 1.0);
  AppendU8(out, 0);        // join type
  AppendF64(out, 0.0);     // miter limit
}

void AppendPaintStyle(std::string& out, PwColour colour) {
  AppendBlockHeader(out, PaintStyleBlock, 18);
  AppendU32(out, 6);
  AppendU16(out, 1);       // solid colour
  AppendU32(out, 12);
  AppendU8(out, colour.red);
  AppendU8(out, colour.green);
  AppendU8(out, colour.blue);
  AppendU8(out, 0);
  AppendU32(out, 0xFFFFFFFF);  // no palette index
}

void AppendLineStyle(std::string& out) {
  AppendBlockHeader(out, LineStyleBlock, 45);
  AppendU32(out, 45);
  AppendZeros(out, 41);
}

void AppendNode(std::string& out, const PwPoint& point, const PwPoint& handle1,
                const PwPoint& handle2, uint8_t moveTo, uint16_t flags) {
  constexpr double scale = 1.0;  // tree pixels are image pixels
  AppendU32(out, NodeSize);
  for (const PwPoint* p : {&point, &handle1, &handle2}) {
    AppendF64(out, p->x * scale);
    AppendF64(out, p->y * scale);
  }
  AppendU8(out, moveTo);
  AppendU16(out, flags);
}

// Overwrites the 32-bit value at `position`, then returns to the end of the file.
bool Patch(AtomicFile& file, uint64_t position, uint32_t value) {
  FILE* stream = file.Stream();
  const long offset = static_cast<long>(position);
  if (std::fseek(stream, offset, SEEK_SET) != 0 || std::ftell(stream) != offset) return false;
  std::string bytes;
  AppendU32(bytes, value);
  file.Write(bytes);
  return std::fseek(stream, 0, SEEK_END) == 0;
}

}  // namespace

PspWriter::PspWriter(const ExportSource& source) : source_(source) {}

bool PspWriter::Write(std::string& error) {
  if (!CheckExportSource(source_, error)) return false;
  AtomicFile file;
  if (!file.Open(source_.targetPath, error)) return false;
  shapeIdentifier_ = 0;
  shapeCount_ = 0;
  position_ = 0;

  std::string out;
  AppendFileHeader(out);
  AppendBlockHeader(out, ImageBlock, ImageAttributesSize);
  const uint64_t imageLength = out.size() - 4;
  AppendImageAttributes(out, source_);
  AppendBlockHeader(out, LayerStartBlock, 0);
  const uint64_t layerStartLength = out.size() - 4;
  AppendBlockHeader(out, LayerBlock, 0);
  const uint64_t layerLength = out.size() - 4;
  AppendLayerInformation(out);
  AppendBlockHeader(out, VectorExtensionBlock, 0);
  const uint64_t vectorLength = out.size() - 4;
  AppendU32(out, VectorExtensionSize);
  const uint64_t shapeCountAt = out.size();
  AppendU32(out, 0);
  Put(file, out);

  WalkRecords(source_.tree, [&](const PwCtree& record) {
    if (!IsContainer(record) && record.pointCount >= 4 && record.points) {
      AppendShape(out, record);
      Put(file, out);
    }
    return true;
  });
  const uint64_t shapesEnd = position_;
  AppendU32(out, 8);
  AppendU32(out, 0);
  Put(file, out);

  const uint64_t end = position_;
  // A block's length counts the bytes from the end of its header (its length field's end).
  auto span = [](uint64_t lengthField, uint64_t until) {
    return static_cast<uint32_t>(until - (lengthField + 4));
  };
  const bool patched =
      end <= UINT32_MAX && Patch(file, imageLength, ImageAttributesSize) &&
      Patch(file, layerStartLength, span(layerStartLength, end)) &&
      Patch(file, layerLength, span(layerLength, end)) &&
      Patch(file, vectorLength, span(vectorLength, shapesEnd)) &&
      Patch(file, shapeCountAt, static_cast<uint32_t>(shapeCount_));
  if (!patched) {
    error = "cannot write \"" + source_.targetPath + "\": " +
            (end > UINT32_MAX ? "the drawing is too large for the format's 32-bit block lengths"
                              : "the block lengths could not be filled in");
    return false;
  }
  return file.Commit(error);
}

// One shape block: n points make (n + 2) div 3 nodes, the first a move-to on point 0, then
// one on every third point with the control points on either side as its handles.
void PspWriter::AppendShape(std::string& out, const PwCtree& record) {
  const int32_t n = record.pointCount;
  const PwPoint* p = record.points;
  const uint32_t nodes = static_cast<uint32_t>((n + 2) / 3);
  ++shapeIdentifier_;
  AppendBlockHeader(out, ShapeBlock, ShapeFixedSize + NodeSize * nodes);
  AppendShapeAttributes(out, shapeIdentifier_);
  AppendPolylineAttributes(out);
  AppendPaintStyle(out, record.colour);  // stroke
  AppendPaintStyle(out, record.colour);  // fill
  AppendLineStyle(out);
  AppendU32(out, 8);
  AppendU32(out, nodes);
  AppendNode(out, p[0], p[0], p[0], 1, 0);
  for (int32_t i = 3; i < n; i += 3) {
    if (i + 1 < n) {
      AppendNode(out, p[i], p[i - 1], p[i + 1], 0, 0);
    } else {
      AppendNode(out, p[i], p[i], p[i], 0, 0x80);  // the last point closes the outline
    }
  }
  ++shapeCount_;
}

void PspWriter::Put(AtomicFile& file, std::string& bytes) {
  file.Write(bytes);
  position_ += bytes.size();
  bytes.clear();
}
