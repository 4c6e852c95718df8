// Cairo drawing for the player. Outlines arrive in device units and are mapped to output
// pixels here; shapes that are not finite or lie absurdly far away are dropped.
#include "imageio/metafile/canvas.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace metafile {

namespace {

// Farthest an output coordinate may be from the picture (cairo's fixed-point range is near).
constexpr double CoordinateLimit = 4.0e6;

// Reads the ColourRef as red in the low byte, green in the next and blue in the third, and scales
// each to cairo's 0 to 1 range; for example 0x0000FF gives pure red.
void SetColour(cairo_t* cr, ColourRef colour) {
  cairo_set_source_rgb(cr, (colour & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0,
                       ((colour >> 16) & 0xFF) / 255.0);
}

// Swaps the red and blue bytes into the 0xRRGGBB word that cairo's 32-bit image pixels use; for
// example ColourRef 0x00336699 (red 0x99, green 0x66, blue 0x33) becomes 0x996633.
uint32_t Rgb(ColourRef colour) {
  return (colour & 0xFF) << 16 | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

// An 8 × 8 hatch tile: lines in the brush colour over the background (or clear).
cairo_surface_t* HatchTile(uint32_t hatch, ColourRef colour, ColourRef background, bool opaque) {
  cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
  auto* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(tile));
  // The stride is in bytes; dividing by 4 gives it in pixel words for indexing `data`.
  const int stride = cairo_image_surface_get_stride(tile) / 4;
  // A tile whose pixel memory could not be had is returned unfilled.
  if (!data) return tile;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      bool on = false;
      // Hatch values 0 to 4 pick their own pattern; any other value draws the diagonal cross.
      switch (hatch) {
        case 0: on = y == 4; break;                           // horizontal
        case 1: on = x == 4; break;                           // vertical
        case 2: on = x == y; break;                           // forward diagonal
        case 3: on = x == 7 - y; break;                       // backward diagonal
        case 4: on = x == 4 || y == 4; break;                 // cross
        default: on = x == y || x == 7 - y; break;            // diagonal cross
      }
      // Off pixels take the background at full alpha when the background is opaque, or alpha 0 so
      // the drawing beneath shows through.
      const uint32_t value = on ? 0xFF000000 | Rgb(colour) : (opaque ? 0xFF000000 | Rgb(background) : 0);
      data[y * stride + x] = value;
    }
  }
  // The pixels were written through the raw pointer, so cairo must be told the contents changed
  // before the tile is used as a source.
  cairo_surface_mark_dirty(tile);
  return tile;
}

// Copies the image rows in their stored order, one row at a time because the surface stride can
// exceed width × 4. The pixel words go over unchanged; `withAlpha` picks ARGB32 so the fourth byte
// counts as alpha, otherwise RGB24 ignores it.
cairo_surface_t* ImageSurface(const DibImage& image, bool withAlpha = false) {
  cairo_surface_t* surface =
      cairo_image_surface_create(withAlpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, image.width, image.height);
  auto* data = cairo_image_surface_get_data(surface);
  if (!data) return surface;
  const int stride = cairo_image_surface_get_stride(surface);
  for (int32_t y = 0; y < image.height; ++y)
    std::memcpy(data + static_cast<size_t>(y) * stride, image.pixels.data() + static_cast<size_t>(y) * image.width,
                static_cast<size_t>(image.width) * 4);
  cairo_surface_mark_dirty(surface);
  return surface;
}

// Dash lengths are in units of the pen, scaled to pixels in stroke. Style 7 takes the pen's own
// list; any unlisted style gives an empty list, which stroke leaves as a solid line.
std::vector<double> DashPattern(const StrokeStyle& style) {
  switch (style.penStyle & PenStyleMask) {
    case 1: return {18, 6};
    case 2: return {3, 3};
    case 3: return {9, 6, 3, 6};
    case 4: return {9, 3, 3, 3, 3, 3};
    case 7: return style.userDashes;
    case 8: return {1, 1};
    default: return {};
  }
}

// Encodes each code point as UTF-8, turning surrogates and values past 0x10FFFF into U+FFFD; for
// example U+00E9 becomes 0xC3 0xA9.
std::string Utf8(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | c >> 12);
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | c >> 18);
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// The length that a device unit takes in output pixels (geometric mean of the two axes).
double PixelScale(const Affine& map) { return std::sqrt(std::fabs(map.determinant())); }

}  // namespace

// The RGB24 surface is painted white first, so anything never drawn on comes out white; a failed
// creation shows up later through ok().
Canvas::Canvas(int32_t width, int32_t height) : width_(width), height_(height) {
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cr_ = cairo_create(surface_);
  cairo_set_source_rgb(cr_, 1, 1, 1);
  cairo_paint(cr_);
}

Canvas::~Canvas() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

// Both the surface and the context are checked, since either can carry an error status.
bool Canvas::ok() const {
  return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS && cairo_status(cr_) == CAIRO_STATUS_SUCCESS;
}

// Appends to the current path without clearing it, so callers clear first. When the mapped outline
// is not bounded by CoordinateLimit, nothing is appended and false comes back.
bool Canvas::addPath(const Path& outline) {
  const Path mapped = outline.transformed(deviceMap_);
  if (!mapped.bounded(CoordinateLimit)) return false;
  for (const PathOp& op : mapped.ops()) {
    switch (op.kind) {
      case PathOp::Move: cairo_move_to(cr_, op.p[0].x, op.p[0].y); break;
      case PathOp::Line: cairo_line_to(cr_, op.p[0].x, op.p[0].y); break;
      case PathOp::Curve:
        cairo_curve_to(cr_, op.p[0].x, op.p[0].y, op.p[1].x, op.p[1].y, op.p[2].x, op.p[2].y);
        break;
      case PathOp::Close: cairo_close_path(cr_); break;
    }
  }
  return true;
}

// Sets up one drawing under the clipping area; false when nothing can be drawn.
bool Canvas::begin(const std::vector<ClipItem>& clip) {
  // The cairo_save here pairs with the cairo_restore in end(), which undoes every clip, matrix,
  // dash and operator set in between; each caller that gets true must call end().
  if (!ok() || !deviceMap_.usable()) return false;
  cairo_save(cr_);
  for (const ClipItem& item : clip) {
    cairo_new_path(cr_);
    // For an excluding item the whole canvas rectangle goes in before the outline, and the
    // even-odd rule then clips to the canvas minus the outline.
    if (item.exclude) cairo_rectangle(cr_, 0, 0, width_, height_);
    if (!addPath(item.outline)) {
      cairo_new_path(cr_);
      // Clearing drops the canvas rectangle already added for an excluding item.
      continue;  // an unplaceable clip outline is left out rather than clipping everything
    }
    cairo_set_fill_rule(cr_, item.evenOdd || item.exclude ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_clip(cr_);
  }
  cairo_new_path(cr_);
  return true;
}

void Canvas::end() {
  cairo_new_path(cr_);
  cairo_restore(cr_);
}

// A hatched brush fills with an 8 × 8 tile and a pattern brush with its image, both repeated in
// output pixels; a pattern brush without an image falls back to the solid colour.
void Canvas::fill(const Path& outline, const Brush& brush, bool winding, ColourRef background,
                  bool opaqueBackground, const std::vector<ClipItem>& clip) {
  if (!brush.visible() || outline.empty() || !begin(clip)) return;
  if (addPath(outline)) {
    cairo_set_fill_rule(cr_, winding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    cairo_surface_t* tile = nullptr;
    if (brush.style == BrushHatched) {
      tile = HatchTile(brush.hatch, brush.colour, background, opaqueBackground);
    } else if (brush.style == BrushPattern && brush.pattern) {
      tile = ImageSurface(*brush.pattern);
    }
    if (tile) {
      cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile);
      cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
      cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
      cairo_set_source(cr_, pattern);
      cairo_pattern_destroy(pattern);
      // The pattern keeps its own reference to the tile, so both can be released once set as the
      // source.
      cairo_surface_destroy(tile);
    } else {
      SetColour(cr_, brush.colour);
    }
    cairo_fill(cr_);
  }
  end();
}

void Canvas::stroke(const Path& outline, const StrokeStyle& style, const std::vector<ClipItem>& clip) {
  if (outline.empty() || !begin(clip)) return;
  if (addPath(outline)) {
    const double scale = PixelScale(deviceMap_);
    // The pen width in device units becomes pixels through PixelScale; for example width 3 under a
    // map scaling x by 2 and y by 0.5 gives determinant 1, scale 1, so 3 pixels. A width of 0 or
    // less draws 1 pixel wide with butt caps.
    const double width = style.width > 0 ? style.width * scale : 1.0;
    cairo_set_line_width(cr_, width);
    // Cap bits 0x100 give square and 0x200 butt ends, join bits 0x1000 bevel and 0x2000 miter; any
    // other value in either field draws round.
    const uint32_t cap = style.penStyle & 0xF00, join = style.penStyle & 0xF000;
    cairo_set_line_cap(cr_, style.width <= 0 ? CAIRO_LINE_CAP_BUTT
                            : cap == 0x100  ? CAIRO_LINE_CAP_SQUARE
                            : cap == 0x200  ? CAIRO_LINE_CAP_BUTT
                                            : CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr_, join == 0x1000 ? CAIRO_LINE_JOIN_BEVEL
                             : join == 0x2000 ? CAIRO_LINE_JOIN_MITER
                                              : CAIRO_LINE_JOIN_ROUND);
    cairo_set_miter_limit(cr_, std::clamp(style.miterLimit, 1.0, 100.0));
    std::vector<double> dashes = DashPattern(style);
    // Dashes scale with the pen only for widths above 0; for example {3, 3} with dashUnit 2 and
    // scale 1.5 becomes {9, 9}, while a 0-width pen keeps {3, 3} in pixels.
    const double unit = style.width > 0 ? style.dashUnit * scale : 1.0;
    bool dashUsable = !dashes.empty();
    for (double& dash : dashes) {
      dash *= unit;
      if (!std::isfinite(dash) || dash < 0 || dash > CoordinateLimit) dashUsable = false;
    }
    // A pattern whose segments are all 0.05 pixel or shorter, or any unusable segment, leaves the
    // line solid.
    if (dashUsable && std::any_of(dashes.begin(), dashes.end(), [](double d) { return d > 0.05; }))
      cairo_set_dash(cr_, dashes.data(), static_cast<int>(dashes.size()), 0);
    SetColour(cr_, style.colour);
    // A width that is not finite or exceeds CoordinateLimit draws nothing; end() discards the
    // path.
    if (std::isfinite(width) && width <= CoordinateLimit) cairo_stroke(cr_);
  }
  end();
}

void Canvas::image(const DibImage& image, double srcX, double srcY, double srcWidth, double srcHeight,
                   const Affine& sourceToDevice, BlendMode mode, double opacity,
                   const std::vector<ClipItem>& clip) {
  if (image.pixels.empty() || !begin(clip)) return;
  // One map from source units straight to output pixels, so the surface and the rectangle below
  // can both be given in source units.
  const Affine toPixels = Affine::then(sourceToDevice, deviceMap_);
  Path area = RectanglePath({srcX, srcY, srcX + srcWidth, srcY + srcHeight});
  if (toPixels.usable() && area.transformed(toPixels).bounded(CoordinateLimit)) {
    cairo_surface_t* surface = ImageSurface(image, mode == BlendMode::Over);
    const cairo_matrix_t matrix{toPixels.a, toPixels.b, toPixels.c, toPixels.d, toPixels.e, toPixels.f};
    cairo_set_matrix(cr_, &matrix);
    cairo_set_source_surface(cr_, surface, 0, 0);
    // Padding repeats the edge pixels instead of fading to transparent at the image border.
    cairo_pattern_set_extend(cairo_get_source(cr_), CAIRO_EXTEND_PAD);
    // BlendMode::And multiplies, Or keeps the lighter, Over blends by alpha, and every other mode
    // replaces what is beneath.
    cairo_set_operator(cr_, mode == BlendMode::And    ? CAIRO_OPERATOR_MULTIPLY
                            : mode == BlendMode::Or   ? CAIRO_OPERATOR_LIGHTEN
                            : mode == BlendMode::Over ? CAIRO_OPERATOR_OVER
                                                      : CAIRO_OPERATOR_SOURCE);
    cairo_rectangle(cr_, srcX, srcY, srcWidth, srcHeight);
    cairo_clip(cr_);
    cairo_paint_with_alpha(cr_, std::clamp(opacity, 0.0, 1.0));
    cairo_surface_destroy(surface);
  }
  end();
}

void Canvas::text(const TextRun& run, const std::vector<ClipItem>& clip) {
  if (run.text.empty() || !begin(clip)) return;
  const PointD origin = deviceMap_.apply(run.origin);
  // Text size scales by the vertical factor of the device map only; sizes outside 0.1 to 10000
  // pixels are not drawn.
  const double size = run.size * std::fabs(deviceMap_.d);
  if (std::isfinite(origin.x) && std::isfinite(origin.y) && std::fabs(origin.x) < CoordinateLimit &&
      std::fabs(origin.y) < CoordinateLimit && std::isfinite(size) && size > 0.1 && size < 10000 &&
      std::isfinite(run.angle)) {
    cairo_select_font_face(cr_, "sans-serif", run.italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                           run.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr_, size);
    cairo_translate(cr_, origin.x, origin.y);
    // With y growing downward, rotating by the negated angle turns a positive run.angle
    // counterclockwise on the output.
    cairo_rotate(cr_, -run.angle);
    const std::string utf8 = Utf8(run.text);
    cairo_text_extents_t extents;
    cairo_text_extents(cr_, utf8.c_str(), &extents);
    cairo_font_extents_t font;
    cairo_font_extents(cr_, &font);
    double width = extents.x_advance;
    if (!run.advances.empty()) {
      width = 0;
      for (double advance : run.advances) width += advance * std::fabs(deviceMap_.a);
    }
    // Bits 6 choose horizontal placement (6 centre, 2 right, else left) and bits 24 vertical (24
    // baseline at the origin, 8 descent above it, else top so the ascent lies below); for example
    // align 6 | 24 centres the text on its baseline.
    const uint32_t horizontal = run.align & 6, vertical = run.align & 24;
    const double dx = horizontal == 6 ? -width / 2 : horizontal == 2 ? -width : 0;
    const double dy = vertical == 24 ? 0 : vertical == 8 ? -font.descent : font.ascent;
    SetColour(cr_, run.colour);
    if (run.advances.empty()) {
      cairo_move_to(cr_, dx, dy);
      cairo_show_text(cr_, utf8.c_str());
    } else {
      // With given advances each code point is drawn on its own at x; code points past the end of
      // the advance list all start at the last x reached.
      double x = dx;
      for (size_t i = 0; i < run.text.size(); ++i) {
        cairo_move_to(cr_, x, dy);
        cairo_show_text(cr_, Utf8(run.text.substr(i, 1)).c_str());
        if (i < run.advances.size()) x += run.advances[i] * std::fabs(deviceMap_.a);
      }
    }
  }
  end();
}

// The target must hold width × height words. Flushing first makes pending drawing visible in the
// raw data, and rows are flipped, so with height 100 the top cairo row lands in row 99 of the
// bottom-up target.
void Canvas::copyTo(uint32_t* bottomUpPixels) const {
  cairo_surface_flush(surface_);
  const uint8_t* data = cairo_image_surface_get_data(surface_);
  if (!data) return;
  const int stride = cairo_image_surface_get_stride(surface_);
  for (int32_t y = 0; y < height_; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    uint32_t* target = bottomUpPixels + static_cast<size_t>(height_ - 1 - y) * width_;
    for (int32_t x = 0; x < width_; ++x) {
      const uint32_t rgb = row[x];
      // Bytes blue, green, red, 0 whatever the host's byte order.
      auto* bytes = reinterpret_cast<uint8_t*>(target + x);
      bytes[0] = rgb & 0xFF;
      bytes[1] = (rgb >> 8) & 0xFF;
      bytes[2] = (rgb >> 16) & 0xFF;
      bytes[3] = 0;
    }
  }
}

}  // namespace metafile
