// SVG: a header with the pixel canvas, then a <path> per drawable record; numbers with at most
// three decimals.
#include "export/svg_writer.h"

#include "platform/atomic_file.h"
#include "export/background_rule.h"
#include "export/number_text.h"
#include "export/record_walk.h"

namespace {

void AppendHexByte(std::string& out, uint8_t value) {
  constexpr char digits[] = "0123456789abcdef";
  out += digits[value >> 4];
  out += digits[value & 15];
}

// A tree point (x, y) lies at image position (x - 1, y).
void AppendPoint(std::string& out, const PwPoint& p) {
  AppendShortest(out, p.x - 1.0, 3);
  out += ' ';
  AppendShortest(out, p.y, 3);
}

}  // namespace

SvgWriter::SvgWriter(const ExportSource& source) : source_(source) {}

bool SvgWriter::Write(std::string& error) {
  if (!CheckExportSource(source_, error)) return false;
  AtomicFile file;
  if (!file.Open(source_.targetPath, error)) return false;
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"";
  AppendInt(out, source_.width);
  out += "\" height=\"";
  AppendInt(out, source_.height);
  out += "\" viewBox=\"0 0 ";
  AppendInt(out, source_.width);
  out += ' ';
  AppendInt(out, source_.height);
  out += "\">\n";
  BackgroundRule background(source_.options.svgKeepBackground, source_.backgroundColour);
  WalkRecords(source_.tree, [&](const PwCtree& record) {
    if (IsDrawable(record) && !background.Drops(record)) AppendPath(out, record);
    file.Write(out);
    out.clear();
    return true;
  });
  out += "</svg>\n";
  file.Write(out);
  return file.Commit(error);
}

void SvgWriter::AppendPath(std::string& out, const PwCtree& record) const {
  out += "<path fill=\"#";
  AppendHexByte(out, record.colour.red);
  AppendHexByte(out, record.colour.green);
  AppendHexByte(out, record.colour.blue);
  out += "\" d=\"M";
  AppendPoint(out, record.points[0]);
  // Whole segments only: a count that is not 3n + 1 leaves a short tail that is not written.
  for (int32_t i = 1; i + 2 < record.pointCount; i += 3) {
    out += " C";
    AppendPoint(out, record.points[i]);
    out += ' ';
    AppendPoint(out, record.points[i + 1]);
    out += ' ';
    AppendPoint(out, record.points[i + 2]);
  }
  out += " Z\"/>\n";
}
