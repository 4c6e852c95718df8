// WMF: a 22-byte placeable header with its checksum, the 18-byte metafile header, the mapping
// records, then per region a pen, a brush, a polygon and the deletion of both, and the
// end-of-file record. The file is produced twice through one emitter: a measuring pass finds
// the size and the largest record that the header must state, the writing pass writes.
#include "export/wmf_writer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "export/file_by_colour.h"
#include "export/little_endian.h"
#include "export/number_text.h"
#include "export/record_walk.h"

namespace {

constexpr uint32_t PlaceableKey = 0x9AC6CDD7;
// The longer side of the picture spans this many logical units.
constexpr int32_t LogicalSpan = 20000;
// A polygon's point count is a signed 16-bit field.
constexpr size_t MaxPolygonPoints = std::numeric_limits<int16_t>::max();

constexpr uint16_t SetMapMode = 0x0103;
constexpr uint16_t SetWindowOrigin = 0x020B;
constexpr uint16_t SetWindowExtent = 0x020C;
constexpr uint16_t CreatePen = 0x02FA;
constexpr uint16_t SelectObject = 0x012D;
constexpr uint16_t CreateBrush = 0x02FC;
constexpr uint16_t PolygonRecord = 0x0324;
constexpr uint16_t DeleteObject = 0x01F0;
constexpr uint16_t EndOfFile = 0x0000;
constexpr uint16_t Anisotropic = 8;

constexpr PwColour White{255, 255, 255, 0};

// Logical units per pixel: the whole number 20000 div the longer side. An image longer than
// 20000 pixels would get 0 and collapse to a point, so it gets the fraction 20000 / longer
// side instead, and its longer side still spans 20000 units.
double UnitsPerPixel(int32_t width, int32_t height) {
  const int32_t longer = std::max(width, height);
  if (longer <= LogicalSpan) return LogicalSpan / longer;
  return static_cast<double>(LogicalSpan) / longer;
}

// A segment is drawn as its chord when it is long enough to matter (1 pixel or more) and both
// control points lie within half a pixel of the line through its ends.
bool IsFlat(const PwPoint& p0, const PwPoint& c1, const PwPoint& c2, const PwPoint& p3) {
  const double dx = p3.x - p0.x;
  const double dy = p3.y - p0.y;
  const double chord = std::sqrt(dx * dx + dy * dy);
  if (!(chord >= 1.0)) return false;
  auto distance = [&](const PwPoint& c) {
    return std::fabs(dx * (c.y - p0.y) - dy * (c.x - p0.x)) / chord;
  };
  return distance(c1) < 0.5 && distance(c2) < 0.5;
}

uint16_t ColourLow(PwColour c) { return static_cast<uint16_t>(c.red + 256 * c.green); }
uint16_t ColourHigh(PwColour c) { return c.blue; }

}  // namespace

WmfWriter::WmfWriter(const ExportSource& source)
    : source_(source),
      resolution_(EffectiveResolution(source.resolution)),
      unitsPerPixel_(source.width > 0 && source.height > 0
                         ? UnitsPerPixel(source.width, source.height)
                         : 1.0) {}

bool WmfWriter::Write(std::string& error) {
  if (!CheckExportSource(source_, error)) return false;
  if (source_.options.wmfFileByColour) {
    auto writeOne = [this](AtomicFile& file, PwColour colour, std::string& reason) {
      return WriteWholeFile(file, &colour, reason);
    };
    return WriteFileByColour(source_, "wmf", source_.options.wmfKeepBackground, writeOne, error);
  }
  AtomicFile file;
  std::string reason;
  if (!file.Open(source_.targetPath, reason)) {
    error = "Cannot open file for writing! (" + reason + ")";
    return false;
  }
  return WriteWholeFile(file, nullptr, error) && file.Commit(error);
}

bool WmfWriter::WriteWholeFile(AtomicFile& file, const PwColour* currentColour,
                               std::string& error) {
  maxRecord_ = 12;
  totalWords_ = 0;
  measuredBytes_ = 0;
  writtenBytes_ = 0;
  failure_.clear();
  Pass(nullptr, currentColour);
  totalWords_ = measuredBytes_ / 2;
  if (failure_.empty() && totalWords_ > std::numeric_limits<uint32_t>::max()) {
    failure_ = "the drawing is too large for a Windows metafile (over 8 GiB)";
  }
  if (failure_.empty()) Pass(&file, currentColour);
  if (failure_.empty() && writtenBytes_ != measuredBytes_) {
    failure_ = "the metafile came out at a different size than measured";
  }
  if (failure_.empty()) return true;
  error = "cannot write \"" + file.Target() + "\": " + failure_;
  return false;
}

void WmfWriter::Pass(AtomicFile* file, const PwColour* currentColour) {
  file_ = file;
  EmitHeaders();
  BackgroundRule background(source_.options.wmfKeepBackground, source_.backgroundColour);
  WalkRecords(source_.tree, [&](const PwCtree& record) {
    if (!IsDrawable(record) || background.Drops(record)) return true;
    if (currentColour && !SameColour(record.colour, *currentColour)) return true;
    EmitShape(record, record.colour);
    if (currentColour) {
      // The holes of the region in white, so that they show in its own file.
      ForEachChild(record, [&](const PwCtree& child) {
        if (HasPoints(child)) EmitShape(child, White);
      });
    }
    return failure_.empty();
  });
  EmitRecord(EndOfFile, {});
  file_ = nullptr;
}

void WmfWriter::EmitHeaders() {
  const int16_t right = Scaled(static_cast<double>(source_.width));
  const int16_t bottom = Scaled(static_cast<double>(source_.height));
  std::string placeable;
  AppendU32(placeable, PlaceableKey);
  AppendU16(placeable, 0);  // handle
  AppendI16(placeable, 0);  // left
  AppendI16(placeable, 0);  // top
  AppendI16(placeable, right);
  AppendI16(placeable, bottom);
  AppendU16(placeable, UnitsPerInch());
  AppendU32(placeable, 0);  // reserved
  uint16_t checksum = 0;
  for (size_t i = 0; i < placeable.size(); i += 2) {
    checksum ^= static_cast<uint16_t>(static_cast<uint8_t>(placeable[i]) |
                                      static_cast<uint8_t>(placeable[i + 1]) << 8);
  }
  AppendU16(placeable, checksum);
  Emit(placeable);

  std::string header;
  AppendU16(header, 1);       // in a file
  AppendU16(header, 9);       // header size in words
  AppendU16(header, 0x0300);  // version
  AppendU32(header, static_cast<uint32_t>(totalWords_));
  AppendU16(header, 3);       // objects
  AppendU32(header, maxRecord_);
  AppendU16(header, 0);       // parameters
  Emit(header);

  EmitRecord(SetMapMode, {Anisotropic});
  EmitRecord(SetWindowOrigin, {0, 0});
  EmitRecord(SetWindowExtent,
             {static_cast<uint16_t>(bottom), static_cast<uint16_t>(right)});
}

void WmfWriter::EmitShape(const PwCtree& record, PwColour colour) {
  // Only whole cubic segments make an outline; anything else is left out.
  if ((record.pointCount - 1) % 3 != 0) return;
  const std::vector<Point16> polygon = Polygon(record);
  if (polygon.size() > MaxPolygonPoints) {
    failure_ = "an outline needs " + std::to_string(polygon.size()) +
               " polygon points, more than a Windows metafile polygon can hold (" +
               std::to_string(MaxPolygonPoints) + ")";
    return;
  }
  EmitRecord(CreatePen, {0, 0, 0, ColourLow(colour), ColourHigh(colour), 0x0022});
  EmitRecord(SelectObject, {0});
  EmitRecord(CreateBrush, {0, ColourLow(colour), ColourHigh(colour), 0});
  EmitRecord(SelectObject, {1});

  const uint32_t words = 4 + 2 * static_cast<uint32_t>(polygon.size());
  std::string bytes;
  bytes.reserve(2 * words);
  AppendU32(bytes, words);
  AppendU16(bytes, PolygonRecord);
  AppendU16(bytes, static_cast<uint16_t>(polygon.size()));
  for (const Point16& p : polygon) {
    AppendI16(bytes, p.x);
    AppendI16(bytes, p.y);
  }
  Emit(bytes);
  maxRecord_ = std::max(maxRecord_, words);

  EmitRecord(DeleteObject, {0});
  EmitRecord(DeleteObject, {1});
}

void WmfWriter::EmitRecord(uint16_t function, std::initializer_list<uint16_t> parameters) {
  std::string bytes;
  AppendU32(bytes, static_cast<uint32_t>(3 + parameters.size()));
  AppendU16(bytes, function);
  for (uint16_t parameter : parameters) AppendU16(bytes, parameter);
  Emit(bytes);
}

void WmfWriter::Emit(std::string_view bytes) {
  if (file_) {
    file_->Write(bytes);
    writtenBytes_ += bytes.size();
  } else {
    measuredBytes_ += bytes.size();
  }
}

// Point 0, then per cubic segment its control points unless it is flat, then its end point.
std::vector<WmfWriter::Point16> WmfWriter::Polygon(const PwCtree& record) const {
  const PwPoint* p = record.points;
  std::vector<Point16> polygon{Scaled(p[0])};
  for (int32_t i = 1; i + 2 < record.pointCount; i += 3) {
    if (!IsFlat(p[i - 1], p[i], p[i + 1], p[i + 2])) {
      polygon.push_back(Scaled(p[i]));
      polygon.push_back(Scaled(p[i + 1]));
    }
    polygon.push_back(Scaled(p[i + 2]));
  }
  return polygon;
}

WmfWriter::Point16 WmfWriter::Scaled(const PwPoint& p) const {
  return {Scaled(p.x), Scaled(p.y)};
}

// Rounded to the nearest logical unit; coordinates beyond the 16-bit range (the far edge of a
// one-pixel image, say) stop at its ends instead of wrapping round.
int16_t WmfWriter::Scaled(double value) const {
  const int32_t units = TruncToInt32(unitsPerPixel_ * value + 0.5);
  return static_cast<int16_t>(std::clamp<int32_t>(units, std::numeric_limits<int16_t>::min(),
                                                  std::numeric_limits<int16_t>::max()));
}

// Logical units per inch at the image's resolution, kept within the 16-bit field and above 0
// (readers divide by it).
uint16_t WmfWriter::UnitsPerInch() const {
  const double perInch = std::trunc(unitsPerPixel_ * resolution_ * 2.54 / 100.0);
  return static_cast<uint16_t>(std::clamp(perInch, 1.0, 65535.0));
}
