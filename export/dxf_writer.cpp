// DXF: HEADER and TABLES sections (unless entities only are asked for), then one LINE per
// pair of consecutive curve points, then "EOF" without a line end.
#include "export/dxf_writer.h"

#include <initializer_list>
#include <string_view>

#include "export/file_by_colour.h"
#include "export/number_text.h"
#include "export/record_walk.h"

namespace {

constexpr std::string_view LineEnd = "\r\n";

// Every line, group codes included, ends in CR LF.
void AppendLines(std::string& out, std::initializer_list<std::string_view> lines) {
  for (std::string_view line : lines) {
    out += line;
    out += LineEnd;
  }
}

void AppendReal(std::string& out, double value) {
  AppendFixed(out, value, 6);
  out += LineEnd;
}

}  // namespace

DxfWriter::DxfWriter(const ExportSource& source)
    : source_(source),
      units_(UnitsFor(source.options, EffectiveResolution(source.resolution))),
      background_(source.options.dxfKeepBackground, source.backgroundColour) {}

// Version 1 keeps pixel coordinates with no scale or unit code; otherwise the factor converts
// pixels to the chosen unit: a resolution of 2834 in centimetres gives 100 / 2834 = 0.0353 per
// pixel.
DxfWriter::Units DxfWriter::UnitsFor(const ExportOptions& options, int32_t resolution) {
  if (options.dxfVersion == 1) return {1.0, 0.0, 0};
  switch (options.dxfUnits) {
    case 0: return {100.0 / resolution, 0.01, 2};  // centimetres
    case 1: return {1.0 / resolution, 0.001, 2};   // metres
    default: return {1000.0 / (resolution * 25.4), 0.40404, 3};  // inches
  }
}

bool DxfWriter::Write(std::string& error) {
  if (!CheckExportSource(source_, error)) return false;
  if (source_.options.dxfFileByColour) {
    // `background_` lives in the writer, not in each file, so after it drops one record,
    // background-coloured records met in later colour files are written.
    auto writeOne = [this](AtomicFile& file, PwColour colour, std::string&) {
      WriteWholeFile(file, &colour);
      return true;
    };
    return WriteFileByColour(source_, "dxf", source_.options.dxfKeepBackground, writeOne, error);
  }
  AtomicFile file;
  if (!file.Open(source_.targetPath, error)) return false;
  // nullptr means no colour filter: every drawable record goes into the one file.
  WriteWholeFile(file, nullptr);
  return file.Commit(error);
}

void DxfWriter::WriteWholeFile(AtomicFile& file, const PwColour* currentColour) {
  std::string out;
  // Version 1 writes the entities section alone.
  if (source_.options.dxfVersion != 1) {
    AppendHeader(out);
    AppendTables(out);
  }
  // WriteEntities leaves ENDSEC in `out`; it is written here together with the closing "EOF".
  WriteEntities(file, out, currentColour);
  out += "  0";
  out += LineEnd;
  out += "EOF";
  file.Write(out);
}

void DxfWriter::AppendHeader(std::string& out) const {
  const double f = units_.factor;
  std::string xmin, ymin, xmax, ymax;
  AppendFixed(xmin, 0.0 * f, 6);
  AppendFixed(ymin, 0.0 * f, 6);
  // Extents run from 0 to the last pixel: width 100 with factor 1 gives 99.000000.
  AppendFixed(xmax, (source_.width - 1) * f, 6);
  AppendFixed(ymax, (source_.height - 1) * f, 6);
  // Integer values are right-aligned after spaces, as in the other group 70 lines: unit code 2
  // becomes "     2".
  std::string ltScale, lUnits = "     ";
  AppendFixed(ltScale, units_.ltScale, 6);
  AppendInt(lUnits, units_.lUnits);
  AppendLines(out, {"  0", "SECTION", "  2", "HEADER",
                    "  9", "$ACADVER", "  1", "AC1009",
                    "  9", "$INSBASE", " 10", "0.0", " 20", "0.0", " 30", "0.0",
                    "  9", "$EXTMIN", " 10", xmin, " 20", ymin, " 30", "0.0",
                    "  9", "$EXTMAX", " 10", xmax, " 20", ymax, " 30", "0.0",
                    "  9", "$LIMMIN", " 10", xmin, " 20", ymin,
                    "  9", "$LIMMAX", " 10", xmax, " 20", ymax,
                    "  9", "$LTSCALE", " 40", ltScale,
                    "  9", "$CELTYPE", "  6", "BYLAYER",
                    "  9", "$CECOLOR", " 62", "   256",
                    "  9", "$LUNITS", " 70", lUnits,
                    "  9", "$HANDLING", " 70", "     1",
                    "  9", "$UNITMODE", " 70", "     0",
                    "  0", "ENDSEC"});
}

void DxfWriter::AppendTables(std::string& out) const {
  AppendLines(out, {"  0", "SECTION", "  2", "TABLES",
                    "  0", "TABLE", "  2", "LTYPE", " 70", "     1",
                    "  0", "LTYPE", "  2", "CONTINUOUS", " 70", "     0", "  3", "Solid line",
                    " 72", "    65", " 73", "     0", " 40", "0.0",
                    "  0", "ENDTAB",
                    "  0", "TABLE", "  2", "LAYER", " 70", "     1",
                    "  0", "LAYER", "  2", "0", " 70", "     0", " 62", "     7",
                    "  6", "CONTINUOUS",
                    "  0", "ENDTAB",
                    "  0", "TABLE", "  2", "APPID", " 70", "     1",
                    "  0", "APPID", "  2", "ACAD", " 70", "     0",
                    "  0", "ENDTAB",
                    "  0", "ENDSEC"});
}

void DxfWriter::WriteEntities(AtomicFile& file, std::string& out,
                              const PwColour* currentColour) {
  AppendLines(out, {"  0", "SECTION", "  2", "ENTITIES"});
  WalkRecords(source_.tree, [&](const PwCtree& record) {
    // In a colour file only records of that colour are outlined; the background rule comes after
    // the colour filter, so a record of another colour never uses up the single drop.
    if (!IsDrawable(record)) return true;
    if (currentColour && !SameColour(record.colour, *currentColour)) return true;
    if (background_.Drops(record)) return true;
    AppendOutline(out, record);
    if (currentColour) {
      // The holes of the region, so that its shape is complete in its own file.
      ForEachChild(record, [&](const PwCtree& child) {
        // Children are written whatever their colour and are not checked against the background
        // rule.
        if (HasPoints(child)) AppendOutline(out, child);
      });
    }
    // Flushing per record keeps the buffer to one region and its holes.
    file.Write(out);
    out.clear();
    return true;
  });
  AppendLines(out, {"  0", "ENDSEC"});
}

void DxfWriter::AppendOutline(std::string& out, const PwCtree& record) const {
  const double f = units_.factor;
  const double top = source_.height - 1;
  // Every consecutive pair of points, control points included, becomes one straight LINE on layer
  // 0: 4 points give 3 lines, and 0 or 1 point give none.
  for (int32_t i = 1; i < record.pointCount; ++i) {
    const PwPoint& from = record.points[i - 1];
    const PwPoint& to = record.points[i];
    AppendLines(out, {"  0", "LINE", "  8", "0", " 10"});
    AppendReal(out, f * from.x);
    out += " 20\r\n";
    // y is flipped around height - 1 so the first pixel row is at the top: height 100 and y 0 give
    // 99 before scaling.
    AppendReal(out, f * (top - from.y));
    AppendLines(out, {" 30", "0", " 11"});
    AppendReal(out, f * to.x);
    out += " 21\r\n";
    AppendReal(out, f * (top - to.y));
    AppendLines(out, {" 31", "0"});
  }
}
