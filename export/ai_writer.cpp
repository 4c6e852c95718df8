// Illustrator output: template loading and marker search, the layer block, one path per
// drawable record with its colour, scaled to points with y turned upwards.
#include "export/ai_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <utility>

#include "platform/atomic_file.h"
#include "export/background_rule.h"
#include "export/number_text.h"
#include "export/record_walk.h"

namespace {

// Templates of this size or larger are refused.
constexpr size_t TemplateLimitBytes = 70000;

constexpr std::string_view PageTrailer = "%%PageTrailer";
constexpr std::string_view BoundingBox = "%%BoundingBox:";
constexpr std::string_view ProcessColors = "%%DocumentProcessColors:";

// Appends the numbers with four decimals, separated by spaces, then `tail`.
void AppendNumbers(std::string& out, std::initializer_list<double> values, std::string_view tail) {
  bool first = true;
  for (double value : values) {
    if (!first) out += ' ';
    first = false;
    AppendFixed(out, value, 4);
  }
  out += tail;
}

std::string MissingMarker(const std::string& path, std::string_view marker) {
  return "the template \"" + path + "\" is damaged: it has no \"" + std::string(marker) + "\" line";
}

}  // namespace

// Divides each channel by 256, takes black as the smallest complement and scales the rest by 1 -
// k: red (255, 0, 0) gives k = 1/256 with cyan 0, magenta 1, yellow 1. Near-black colours (k above
// 0.99, as for (0, 0, 0)) return at once, which keeps 1 - k away from zero.
CmykColour ToCmyk(PwColour colour) {
  const double r = colour.red / 256.0;
  const double g = colour.green / 256.0;
  const double b = colour.blue / 256.0;
  const double k = std::min({1 - r, 1 - g, 1 - b});
  if (k > 0.99) return {0, 0, 0, k};
  auto part = [k](double v) { return std::clamp((1 - v - k) / (1 - k), 0.0, 1.0); };
  return {part(r), part(g), part(b), k};
}

// `source_` is held by reference, so the source must outlive the writer; an effective resolution
// of 2834 gives a scale of 1.0 and 5668 gives 0.5.
AiWriter::AiWriter(const ExportSource& source, std::string templateFolder)
    : source_(source),
      templateFolder_(std::move(templateFolder)),
      scale_(2834.0 / EffectiveResolution(source.resolution)) {}

std::string AiWriter::TemplatePath(const char* name) const {
  // An empty folder means the current directory, as in "./hai.tmp".
  return (templateFolder_.empty() ? std::string(".") : templateFolder_) + "/" + name;
}

bool AiWriter::LoadTemplate(const char* name, std::string& text, std::string& error) const {
  const std::string path = TemplatePath(name);
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open the template \"" + path + "\": " + std::strerror(errno);
    return false;
  }
  // Reads into a buffer of exactly the limit, so a read that fills it means the file has at least
  // that many bytes; a 69999-byte template loads, a 70000-byte one is refused.
  text.assign(TemplateLimitBytes, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (in.bad()) {
    error = "cannot read the template \"" + path + "\"";
    return false;
  }
  if (static_cast<size_t>(in.gcount()) >= TemplateLimitBytes) {
    error = "the template \"" + path + "\" is too large (70000 bytes or more)";
    return false;
  }
  text.resize(static_cast<size_t>(in.gcount()));
  // The template is text; anything after a NUL byte is not part of it.
  text.resize(std::min(text.size(), text.find('\0')));
  return true;
}

bool AiWriter::WriteCmyk(std::string& error) {
  if (!CheckExportSource(source_, error)) return false;
  std::string text;
  if (!LoadTemplate("hai.tmp", text, error)) return false;
  // The layer goes in just before the first page-trailer line, which stays in the tail.
  size_t trailer = text.find(PageTrailer);
  if (trailer == std::string::npos) {
    error = MissingMarker(TemplatePath("hai.tmp"), PageTrailer);
    return false;
  }
  return WriteParts(text.substr(0, trailer), Flavour::Cmyk, text.substr(trailer), error);
}

bool AiWriter::WriteRgb(std::string& error) {
  if (!CheckExportSource(source_, error)) return false;
  std::string text;
  if (!LoadTemplate("hai7.tmp", text, error)) return false;
  const std::string path = TemplatePath("hai7.tmp");
  size_t box = text.find(BoundingBox);
  if (box == std::string::npos) {
    error = MissingMarker(path, BoundingBox);
    return false;
  }
  size_t colours = text.find(ProcessColors);
  if (colours == std::string::npos) {
    error = MissingMarker(path, ProcessColors);
    return false;
  }
  // The trailer is sought only after the process-colours marker, so an earlier one is not taken.
  size_t trailer = text.find(PageTrailer, colours);
  if (trailer == std::string::npos) {
    error = MissingMarker(path, PageTrailer);
    return false;
  }
  // The template's own bounding-box line gives way to the box of this image.
  std::string before = text.substr(0, box) + "%%BoundingBox: 0 0 ";
  // Width and height are scaled to points and truncated: 640 pixels at scale 0.5 give 320.
  AppendInt(before, TruncToInt32(source_.width * scale_));
  before += ' ';
  AppendInt(before, TruncToInt32(source_.height * scale_));
  before += " \r\n";
  // Everything from the old box line up to the process-colours marker is dropped; the rest up to
  // the trailer is kept.
  before.append(text, colours, trailer - colours);
  return WriteParts(before, Flavour::Rgb, text.substr(trailer), error);
}

bool AiWriter::WriteParts(const std::string& before, Flavour flavour, const std::string& after,
                          std::string& error) const {
  // The target is written through an AtomicFile and takes effect only on Commit, whose result is
  // returned.
  AtomicFile file;
  if (!file.Open(source_.targetPath, error)) return false;
  file.Write(before);
  WriteLayer(file, flavour);
  file.Write("\r\n");
  file.Write(after);
  return file.Commit(error);
}

// Each path is written to the file as soon as it is built and the buffer cleared, so memory holds
// one path at a time; the layer's closing lines follow the last one.
void AiWriter::WriteLayer(AtomicFile& file, Flavour flavour) const {
  std::string out = "%AI5_BeginLayer\r\n";
  out += "1 1 1 1 0 0 0 79 128 255 Lb\r\n";
  out += "(Layer 1) Ln\r\n";
  out += "0 A\r\n";
  if (flavour == Flavour::Rgb) out += "0 0 0 XA\r\n";
  out += "u\r300 Ar\r\n";
  out += "0 O\r\n";
  out += "0 R\r\n";
  out += "2 J 0 j ";
  // The option is in tenths: a line width of 5 prints as 0.500000.
  AppendFixed(out, source_.options.aiLineWidth / 10.0, 6);
  out += " w 10 M []0 d\r";
  out += "1 XR\r\n";
  BackgroundRule background(source_.options.aiKeepBackground, source_.backgroundColour);
  WalkRecords(source_.tree, [&](const PwCtree& record) {
    // The background record is dropped even when it has no points.
    if (IsContainer(record) || background.Drops(record) || !HasPoints(record)) return true;
    AppendPath(out, record, flavour);
    file.Write(out);
    out.clear();
    return true;
  });
  out += "U\rLB\r\n%AI5_EndLayer--";
  file.Write(out);
}

void AiWriter::AppendPath(std::string& out, const PwCtree& record, Flavour flavour) const {
  // With colour off, no fill or stroke colour lines are written for the path.
  const bool coloured = !source_.options.aiNoColour;
  if (coloured && flavour == Flavour::Cmyk) {
    CmykColour c = ToCmyk(record.colour);
    AppendNumbers(out, {c.cyan, c.magenta, c.yellow, c.black}, " k\r\n");
    AppendNumbers(out, {c.cyan, c.magenta, c.yellow, c.black}, " K\r\n");
  } else if (coloured) {
    const PwColour c = record.colour;
    AppendNumbers(out, {c.red / 255.0, c.green / 255.0, c.blue / 255.0}, "  Xa\r\n");
    AppendNumbers(out, {c.red / 255.0, c.green / 255.0, c.blue / 255.0}, "  XA\r\n");
  }
  const double s = scale_;
  // y turns upwards around the truncated scaled height: height 100 at scale 1 gives base 99, so
  // pixel row 0 lands at 99.
  const double base = TruncToInt32((source_.height - 1) * s);
  const PwPoint* p = record.points;
  AppendNumbers(out, {s * p[0].x, base - s * p[0].y}, " m\r\n");
  // Whole segments only: a count that is not 3n + 1 leaves a short tail that is not written.
  for (int32_t i = 1; i + 2 < record.pointCount; i += 3) {
    // Point i and the next two make one curve: 7 points give segments at i = 1 and 4, while 6
    // points give one and leave points 4 and 5 out.
    AppendNumbers(out, {s * p[i].x, base - s * p[i].y, s * p[i + 1].x, base - s * p[i + 1].y,
                        s * p[i + 2].x, base - s * p[i + 2].y},
                  " c\r\n");
  }
  // The closing operator depends on the colour option alone, not on the flavour.
  out += coloured ? "b\r" : "s\r";
}
