// The drawing surface of the player: a white cairo image on which device-space outlines are
// filled and stroked, bitmaps placed and text set, all under the current clipping area.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "imageio/metafile/affine.h"
#include "imageio/metafile/dc_state.h"
#include "imageio/metafile/dib_image.h"
#include "imageio/metafile/path.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace metafile {

// How a stroke looks in device units.
struct StrokeStyle {
  ColourRef colour = 0;
  double width = 0;  // device units; 0 draws one output pixel
  uint32_t penStyle = 0;
  double dashUnit = 1;  // device length of one unit of the dash pattern
  std::vector<double> userDashes;
  double miterLimit = 10;
};

// How a bitmap is combined with what is below it: copied, multiplied, lightened, or laid over
// by its premultiplied fourth byte.
enum class BlendMode { Copy, And, Or, Over };

// Text placement in device units.
struct TextRun {
  std::u32string text;
  PointD origin;                // reference point
  double size = 0;              // em height
  double angle = 0;             // radians, anticlockwise on the page
  uint32_t align = 0;           // horizontal (left, right, centre) and vertical (top, bottom, baseline) bits
  std::vector<double> advances; // per-character advance when the record gives spacing
  ColourRef colour = 0;
  bool bold = false;
  bool italic = false;
};

class Canvas {
 public:
  Canvas(int32_t width, int32_t height);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  bool ok() const;
  // Device units to output pixels; an unusable map makes every drawing a no-op.
  void setDeviceMap(const Affine& deviceToPixels) { deviceMap_ = deviceToPixels; }

  void fill(const Path& outline, const Brush& brush, bool winding, ColourRef background,
            bool opaqueBackground, const std::vector<ClipItem>& clip);
  void stroke(const Path& outline, const StrokeStyle& style, const std::vector<ClipItem>& clip);
  // Places the source rectangle (pixels, top-down) of `image` where `sourceToDevice` maps it,
  // at `opacity` (0 to 1).
  void image(const DibImage& image, double srcX, double srcY, double srcWidth, double srcHeight,
             const Affine& sourceToDevice, BlendMode mode, double opacity, const std::vector<ClipItem>& clip);
  void text(const TextRun& run, const std::vector<ClipItem>& clip);

  // Copies the picture into a bottom-up 32-bit buffer (blue, green, red, 0).
  void copyTo(uint32_t* bottomUpPixels) const;

 private:
  bool begin(const std::vector<ClipItem>& clip);
  bool addPath(const Path& outline);
  void end();

  int32_t width_;
  int32_t height_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  Affine deviceMap_;
};

}  // namespace metafile
