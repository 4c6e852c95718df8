// EMF through libEMF, which records drawing calls as enhanced-metafile records. Its headers
// bring Windows macros (min, max among them), so they stay inside this file; its table of
// drawing objects is global and unguarded, so recordings are made under one lock.
#include "export/emf_writer.h"

#include <cstdint>
#include <cstdio>
#include <limits>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/atomic_file.h"
#include "export/background_rule.h"
#include "export/number_text.h"
#include "export/record_walk.h"

#include <libEMF/emf.h>
// Its function-like min and max would break std::numeric_limits below.
#undef min
#undef max

namespace {

std::mutex& RecordingLock() {
  static std::mutex lock;
  return lock;
}

// The frame rectangle in hundredths of a millimetre: the image's size at its resolution.
struct Frame {
  int64_t right;
  int64_t bottom;
};

Frame FrameOf(const ExportSource& source) {
  const int64_t resolution = EffectiveResolution(source.resolution);
  return {int64_t{source.width} * 100000 / resolution,
          int64_t{source.height} * 100000 / resolution};
}

// An open recording; closing it writes the records to the stream and releases the metafile.
class Recording {
 public:
  Recording(FILE* stream, const Frame& frame) {
    RECT rectangle{0, 0, static_cast<LONG>(frame.right), static_cast<LONG>(frame.bottom)};
    context_ = CreateEnhMetaFileWithFILEA(0, stream, &rectangle, nullptr);
  }
  ~Recording() { Close(); }
  Recording(const Recording&) = delete;
  Recording& operator=(const Recording&) = delete;

  HDC Context() const { return context_; }
  void Close() {
    if (!context_) return;
    HENHMETAFILE metafile = CloseEnhMetaFileWithFILE(std::exchange(context_, 0));
    if (metafile) DeleteEnhMetaFile(metafile);
  }

 private:
  HDC context_ = 0;
};

// One outline as a closed path of cubic Beziers in reference-device pixels, `scale` of them
// per image pixel (y not flipped: both frames grow downwards).
void AppendPath(HDC context, const PwCtree& record, double scale) {
  std::vector<POINT> points(static_cast<size_t>(record.pointCount));
  for (size_t i = 0; i < points.size(); ++i) {
    points[i].x = TruncToInt32(scale * record.points[i].x);
    points[i].y = TruncToInt32(scale * record.points[i].y);
  }
  BeginPath(context);
  PolyBezier(context, points.data(), static_cast<DWORD>(points.size()));
  CloseFigure(context);
  EndPath(context);
}

COLORREF ColourRef(PwColour colour) { return RGB(colour.red, colour.green, colour.blue); }

}  // namespace

EmfWriter::EmfWriter(const ExportSource& source) : source_(source) {}

bool EmfWriter::Write(std::string& error) {
  if (!CheckExportSource(source_, error)) return false;
  const std::string quoted = "\"" + source_.targetPath + "\"";
  const Frame frame = FrameOf(source_);
  if (frame.right > std::numeric_limits<int32_t>::max() ||
      frame.bottom > std::numeric_limits<int32_t>::max()) {
    error = "cannot write " + quoted + ": the picture is too large for a metafile frame";
    return false;
  }
  AtomicFile file;
  if (!file.Open(source_.targetPath, error)) return false;

  std::lock_guard<std::mutex> lock(RecordingLock());
  Recording recording(file.Stream(), frame);
  const HDC context = recording.Context();
  if (!context) {
    error = "cannot write " + quoted + ": the metafile could not be started";
    return false;
  }
  // There is no screen here: the reference device is the recording's own, which libEMF
  // describes as 1024 x 768 pixels on 320 x 240 mm. d is the width in hundredths of a
  // millimetre the image would span at one reference pixel per image pixel.
  const int64_t horizontalMillimetres = GetDeviceCaps(context, HORZSIZE);
  const int64_t horizontalPixels = GetDeviceCaps(context, HORZRES);
  const int64_t d = horizontalPixels > 0
                        ? horizontalMillimetres * 100 * source_.width / horizontalPixels
                        : 0;
  if (d <= 0) {
    error = "cannot write " + quoted + ": the reference device has no usable size";
    return false;
  }
  const double scale = static_cast<double>(frame.right) / static_cast<double>(d);
  SetMapMode(context, MM_ANISOTROPIC);

  const bool outlinesOnly = source_.options.emfNoColour;
  HPEN outlinePen = 0;
  HGDIOBJ previousPen = 0;
  if (outlinesOnly) {
    outlinePen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    previousPen = SelectObject(context, outlinePen);
  }
  BackgroundRule background(source_.options.emfKeepBackground, source_.backgroundColour);
  WalkRecords(source_.tree, [&](const PwCtree& record) {
    if (!IsDrawable(record) || background.Drops(record)) return true;
    // A path is whole cubic segments (3m + 1 points); anything else draws nothing.
    if ((record.pointCount - 1) % 3 != 0) return true;
    if (outlinesOnly) {
      AppendPath(context, record, scale);
      StrokePath(context);
      return true;
    }
    HPEN pen = CreatePen(PS_SOLID, 0, ColourRef(record.colour));
    HBRUSH brush = CreateSolidBrush(ColourRef(record.colour));
    HGDIOBJ oldPen = SelectObject(context, pen);
    HGDIOBJ oldBrush = SelectObject(context, brush);
    AppendPath(context, record, scale);
    StrokeAndFillPath(context);
    SelectObject(context, oldPen);
    SelectObject(context, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
    return true;
  });
  if (outlinesOnly) {
    SelectObject(context, previousPen);
    DeleteObject(outlinePen);
  }
  recording.Close();
  // libEMF reports no write errors of its own; the stream's error flag holds them.
  if (std::ferror(file.Stream())) {
    error = "cannot write " + quoted + ": a write to the file failed";
    return false;
  }
  return file.Commit(error);
}
