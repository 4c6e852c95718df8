// The device-context model: state, handle table, path brackets, clipping and the drawing calls.
#include "imageio/metafile/player.h"

#include <cmath>

namespace metafile {

namespace {

// Raster operations the player understands.
constexpr uint32_t RopSrcAnd = 0x008800C6;
constexpr uint32_t RopSrcPaint = 0x00EE0086;
constexpr uint32_t RopPatCopy = 0x00F00021;
constexpr uint32_t RopBlackness = 0x00000042;
constexpr uint32_t RopWhiteness = 0x00FF0062;

// Text alignment flag: draw at, and move, the current position.
constexpr uint32_t AlignUpdateCurrent = 1;

double VectorLength(PointD v) { return std::hypot(v.x, v.y); }

Path Polyline(const std::vector<PointD>& points) {
  Path path;
  for (size_t i = 0; i < points.size(); ++i) i == 0 ? path.moveTo(points[i]) : path.lineTo(points[i]);
  return path;
}

Brush SolidBrush(ColourRef colour) {
  Brush brush;
  brush.colour = colour;
  return brush;
}

}  // namespace

// objects_ starts with handleCount empty slots; every table call refuses indices beyond that
// count.
Player::Player(Canvas& canvas, const ReferenceDevice& device, size_t handleCount)
    : canvas_(canvas), device_(device), objects_(handleCount) {
  // These override the State defaults for the pen style and the brush before any record plays.
  state_.pen.style = 0;
  state_.brush = SolidBrush(0xFFFFFF);
}

Affine Player::logicalToDevice() const {
  // The world transform applies first and the reference device's page mapping second; every
  // drawing call rebuilds this map from the current state.
  return Affine::then(state_.world, PageTransform(state_, device_));
}

void Player::save() {
  // States past MaxSavedStates are not recorded, so a matching restore finds fewer entries.
  if (saved_.size() < MaxSavedStates) saved_.push_back(state_);
}

void Player::restore(int32_t which) {
  // A restore that names no saved state changes nothing.
  const int64_t count = static_cast<int64_t>(saved_.size());
  // A negative which counts back from the newest save; a positive one counts from the oldest,
  // starting at 1. With three saves, -1 and 3 both pick index 2, and the restore drops that entry
  // and every later one, leaving two.
  const int64_t target = which < 0 ? count + which : int64_t{which} - 1;
  if (which == 0 || target < 0 || target >= count) return;
  state_ = std::move(saved_[static_cast<size_t>(target)]);
  saved_.resize(static_cast<size_t>(target));
}

bool Player::store(size_t index, GdiObject object) {
  if (index >= objects_.size()) return false;
  objects_[index] = std::move(object);
  return true;
}

// The lowest empty slot is filled; when none is empty the result is size_t's maximum, which store,
// select, brushAt and remove all treat as out of range.
size_t Player::storeInFreeSlot(GdiObject object) {
  for (size_t i = 0; i < objects_.size(); ++i) {
    if (std::holds_alternative<std::monostate>(objects_[i])) {
      objects_[i] = std::move(object);
      return i;
    }
  }
  return static_cast<size_t>(-1);
}

// Only a pen, brush or font slot changes the state; an empty slot or any other object does
// nothing.
void Player::select(size_t index) {
  if (index >= objects_.size()) return;
  const GdiObject& object = objects_[index];
  if (const Pen* pen = std::get_if<Pen>(&object)) state_.pen = *pen;
  if (const Brush* brush = std::get_if<Brush>(&object)) state_.brush = *brush;
  if (const Font* font = std::get_if<Font>(&object)) state_.font = *font;
}

void Player::selectStock(uint32_t stockIndex) {
  // Indices 0 to 4 give solid brushes from white to black, 5 a null brush, 6 to 8 pens (white,
  // black, null), 10 to 17 the default font, 18 a white brush and 19 the default pen. Index 9 and
  // anything above 19 are ignored.
  static constexpr ColourRef brushColours[] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0x000000};
  if (stockIndex < 5) {
    state_.brush = SolidBrush(brushColours[stockIndex]);
  } else if (stockIndex == 5) {
    state_.brush.style = BrushNull;
  } else if (stockIndex == 6 || stockIndex == 7 || stockIndex == 8) {
    state_.pen = Pen{};
    state_.pen.colour = stockIndex == 6 ? 0xFFFFFF : 0;
    if (stockIndex == 8) state_.pen.style = PenNull;
  } else if (stockIndex >= 10 && stockIndex <= 17) {
    state_.font = Font{};
  } else if (stockIndex == 18) {
    state_.brush = SolidBrush(0xFFFFFF);
  } else if (stockIndex == 19) {
    state_.pen = Pen{};
  }
}

const Brush* Player::brushAt(size_t index) const {
  return index < objects_.size() ? std::get_if<Brush>(&objects_[index]) : nullptr;
}

void Player::fillRects(const std::vector<Box>& logicalRects, const Brush& brush) {
  const Affine map = logicalToDevice();
  if (!map.usable()) return;
  Path area;
  for (const Box& box : logicalRects) area.append(RectanglePath(box));
  // This fills with the nonzero rule and the brush passed in, not the selected one.
  canvas_.fill(area.transformed(map), brush, true, state_.backColour, state_.opaqueBackground, state_.clip);
}

void Player::remove(size_t index) {
  if (index < objects_.size()) objects_[index] = std::monostate{};
}

void Player::setWorldTransform(const Affine& transform) { state_.world = transform; }

void Player::modifyWorldTransform(const Affine& transform, uint32_t mode) {
  switch (mode) {
    case 1: state_.world = Affine{}; break;
    // As logicalToDevice uses it, then(a, b) applies a and then b. Mode 2 applies the new
    // transform before the current world transform and mode 3 after it; 1 resets, 4 replaces and
    // other modes are ignored.
    case 2: state_.world = Affine::then(transform, state_.world); break;
    case 3: state_.world = Affine::then(state_.world, transform); break;
    case 4: state_.world = transform; break;
    default: break;
  }
}

bool Player::positiveArcSweep() const {
  // Arcs run anticlockwise on the page unless told otherwise; a mapping that mirrors the
  // logical space reverses the sense of the logical angles.
  const bool mirrored = logicalToDevice().determinant() < 0;
  // The two flags combine by exclusive or: a clockwise setting with no mirroring, or the default
  // setting under a mirroring map, gives a positive sweep.
  return state_.clockwiseArcs != mirrored;
}

void Player::emit(const Path& logicalFigure, bool closed, bool fromCurrent) {
  const Affine map = logicalToDevice();
  // An unusable map or an empty figure draws and adds nothing, so the record is dropped.
  if (!map.usable() || logicalFigure.empty()) return;
  const Path figure = logicalFigure.transformed(map);
  // Outside a path bracket a figure is drawn at once: a closed one is filled and stroked, an open
  // one only stroked.
  if (!pathOpen_) {
    draw(figure, closed ? FillRole::FillAndStroke : FillRole::Stroke);
    return;
  }
  // A figure drawn from the current position continues the path's open figure.
  const bool continues = fromCurrent && !path_.empty() && path_.ops().back().kind != PathOp::Close &&
                         figure.ops().front().kind == PathOp::Move;
  // Any other figure joins the path as a new subpath with its own Move.
  if (!continues) {
    path_.append(figure);
    return;
  }
  const PointD start = figure.ops().front().p[0];
  const PathOp& last = path_.ops().back();
  const PointD end = last.kind == PathOp::Curve ? last.p[2] : last.p[0];
  // The figure's leading Move is dropped; a line bridges any gap larger than 1e-9 from the path's
  // last point, and the remaining ops are copied in.
  if (std::fabs(start.x - end.x) > 1e-9 || std::fabs(start.y - end.y) > 1e-9) path_.lineTo(start);
  for (size_t i = 1; i < figure.ops().size(); ++i) {
    const PathOp& op = figure.ops()[i];
    switch (op.kind) {
      case PathOp::Move: path_.moveTo(op.p[0]); break;
      case PathOp::Line: path_.lineTo(op.p[0]); break;
      case PathOp::Curve: path_.curveTo(op.p[0], op.p[1], op.p[2]); break;
      case PathOp::Close: path_.close(); break;
    }
  }
}

void Player::draw(const Path& deviceFigure, FillRole role) {
  if (role != FillRole::Stroke)
    canvas_.fill(deviceFigure, state_.brush, state_.windingFill, state_.backColour, state_.opaqueBackground,
                 state_.clip);
  // Fill-only roles and invisible pens stop after the fill.
  if (role == FillRole::Fill || !state_.pen.visible()) return;
  const Affine map = logicalToDevice();
  // The square root of the determinant's magnitude is the map's mean scale: a page scale of 2 by 8
  // gives 4, so a 3-unit pen strokes 12 pixels wide. Cosmetic pens keep width 0.
  const double scale = std::sqrt(std::fabs(map.determinant()));
  StrokeStyle style;
  style.colour = state_.pen.colour;
  style.penStyle = state_.pen.style;
  style.width = state_.pen.cosmetic() ? 0 : state_.pen.width * scale;
  // Dash lengths are expressed in multiples of the stroke width, or of one pixel for a zero-width
  // pen; a dash of 6 logical units at scale 4 with a 12-pixel pen becomes 2.
  style.dashUnit = style.width > 0 ? style.width : 1;
  for (double dash : state_.pen.dashes) style.userDashes.push_back(dash * scale / style.dashUnit);
  style.miterLimit = state_.miterLimit;
  canvas_.stroke(deviceFigure, style, state_.clip);
}

void Player::moveTo(PointD p) {
  state_.currentPosition = p;
  const Affine map = logicalToDevice();
  // Inside a bracket a move starts a new subpath at the mapped point; outside one, only the
  // position changes.
  if (pathOpen_ && map.usable()) path_.moveTo(map.apply(p));
}

void Player::lineTo(PointD p) {
  polyline({p}, true);
}

void Player::polyline(const std::vector<PointD>& points, bool fromCurrent) {
  if (points.empty()) return;
  std::vector<PointD> all;
  // When drawing from the current position, the figure starts there and the position moves to the
  // last point; otherwise the position is untouched.
  if (fromCurrent) all.push_back(state_.currentPosition);
  all.insert(all.end(), points.begin(), points.end());
  emit(Polyline(all), false, fromCurrent);
  if (fromCurrent) state_.currentPosition = points.back();
}

void Player::polygon(const std::vector<std::vector<PointD>>& polygons) {
  Path figure;
  // Every ring is closed and all rings go into one figure, so the fill rule acts across them;
  // empty rings are skipped.
  for (const auto& points : polygons) {
    if (points.empty()) continue;
    figure.append(Polyline(points));
    figure.close();
  }
  emit(figure, true);
}

void Player::polyPolyline(const std::vector<std::vector<PointD>>& lines) {
  for (const auto& points : lines) polyline(points, false);
}

void Player::polyBezier(const std::vector<PointD>& points, bool fromCurrent) {
  std::vector<PointD> all;
  if (fromCurrent) all.push_back(state_.currentPosition);
  all.insert(all.end(), points.begin(), points.end());
  // A start point and one three-point segment are the minimum; points left over after the last
  // full segment are ignored.
  if (all.size() < 4) return;
  Path figure;
  figure.moveTo(all[0]);
  for (size_t i = 1; i + 2 < all.size(); i += 3) figure.curveTo(all[i], all[i + 1], all[i + 2]);
  emit(figure, false, fromCurrent);
  // The position becomes the end of the last full segment: with 8 points in all, 3 * (7 / 3) = 6,
  // so all[6].
  if (fromCurrent) state_.currentPosition = all[3 * ((all.size() - 1) / 3)];
}

void Player::polyDraw(const std::vector<PointD>& points, const std::vector<uint8_t>& types) {
  constexpr uint8_t Close = 1, LineTo = 2, BezierTo = 4, MoveTo = 6;
  Path figure;
  figure.moveTo(state_.currentPosition);
  PointD current = state_.currentPosition;
  for (size_t i = 0; i < points.size() && i < types.size(); ++i) {
    // Masking off the close bit gives the kind; unknown kinds are skipped without moving current.
    const uint8_t kind = types[i] & ~Close;
    if (kind == MoveTo) {
      figure.moveTo(points[i]);
    } else if (kind == LineTo) {
      figure.lineTo(points[i]);
    } else if (kind == BezierTo && i + 2 < points.size()) {
      figure.curveTo(points[i], points[i + 1], points[i + 2]);
      i += 2;
    } else {
      continue;
    }
    current = points[i];
    if (types[i] & Close) figure.close();
  }
  // The figure begins with a move to the current position, so emit can continue an open path
  // figure from there.
  emit(figure, false, true);
  state_.currentPosition = current;
}

void Player::rectangle(const Box& box) { emit(RectanglePath(box), true); }

void Player::roundRect(const Box& box, double cornerWidth, double cornerHeight) {
  emit(RoundRectPath(box, cornerWidth, cornerHeight), true);
}

void Player::ellipse(const Box& box) { emit(EllipsePath(box), true); }

void Player::arc(const Box& box, PointD start, PointD end, ArcShape shape, bool fromCurrent) {
  // An empty figure comes from a flat box and leaves the position where it was.
  Path figure = ArcPath(box, start, end, positiveArcSweep(), shape);
  if (figure.empty()) return;
  // When drawing from the current position, a line runs from it to the arc start and only the
  // curves follow; the shape's other Move and Close ops are dropped, and the position moves to the
  // last op's point.
  if (fromCurrent) {
    Path joined;
    joined.moveTo(state_.currentPosition);
    for (size_t i = 0; i < figure.ops().size(); ++i) {
      const PathOp& op = figure.ops()[i];
      if (i == 0) joined.lineTo(op.p[0]);
      else if (op.kind == PathOp::Curve) joined.curveTo(op.p[0], op.p[1], op.p[2]);
    }
    const PathOp& last = figure.ops().back();
    state_.currentPosition = last.kind == PathOp::Curve ? last.p[2] : last.p[0];
    figure = joined;
  }
  emit(figure, shape != ArcShape::Open, fromCurrent);
}

void Player::angleArc(PointD centre, double radius, double startDegrees, double sweepDegrees) {
  // The angles count anticlockwise with y pointing up, so they are negated in logical space.
  const Box box{centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius};
  // The degrees are negated so they count the other way round in logical space. Non-finite angles
  // and sweeps beyond 32 turns are refused, which bounds the number of Bezier pieces.
  const double from = -startDegrees * Pi / 180, sweep = -sweepDegrees * Pi / 180;
  if (!std::isfinite(from) || !std::isfinite(sweep) || std::fabs(sweep) > 64 * Pi) return;
  Path figure;
  figure.moveTo(state_.currentPosition);
  // A line always joins the current position to the arc start, and the position ends on the circle
  // at from + sweep.
  AppendEllipticArc(figure, box, from, sweep, true);
  emit(figure, false, true);
  state_.currentPosition = {centre.x + radius * std::cos(from + sweep), centre.y + radius * std::sin(from + sweep)};
}

void Player::patternFill(const Box& box, uint32_t rasterOperation) {
  const Affine map = logicalToDevice();
  if (!map.usable()) return;
  Brush brush = state_.brush;
  if (rasterOperation == RopBlackness) brush = SolidBrush(0);
  else if (rasterOperation == RopWhiteness) brush = SolidBrush(0xFFFFFF);
  else if (rasterOperation != RopPatCopy) return;  // inverting operations have no effect on white paper
  canvas_.fill(RectanglePath(box).transformed(map), brush, false, state_.backColour, state_.opaqueBackground,
               state_.clip);
}

void Player::placeBitmap(const DibImage& image, double srcX, double srcY, double srcWidth, double srcHeight,
                         const Box& destination, BlendMode mode, double opacity) {
  // A zero source extent would divide by zero, so nothing is placed.
  if (srcWidth == 0 || srcHeight == 0) return;
  const double sx = (destination.right - destination.left) / srcWidth;
  const double sy = (destination.bottom - destination.top) / srcHeight;
  // This maps the source rectangle onto the destination: a 100 by 50 source at 0,0 placed in a box
  // from (10, 20) to (210, 120) gives scale 2 both ways and offset (10, 20). Negative destination
  // sizes mirror the image.
  const Affine sourceToLogical =
      Affine::scaleTranslate(sx, sy, destination.left - srcX * sx, destination.top - srcY * sy);
  canvas_.image(image, srcX, srcY, srcWidth, srcHeight, Affine::then(sourceToLogical, logicalToDevice()), mode,
                opacity, state_.clip);
}

void Player::bitmap(const DibImage& image, double srcX, double srcY, double srcWidth, double srcHeight,
                    const Box& destination, uint32_t rasterOperation) {
  // Every other operation with a source copies it.
  const BlendMode mode = rasterOperation == RopSrcAnd    ? BlendMode::And
                         : rasterOperation == RopSrcPaint ? BlendMode::Or
                                                          : BlendMode::Copy;
  placeBitmap(image, srcX, srcY, srcWidth, srcHeight, destination, mode, 1.0);
}

void Player::blendBitmap(const DibImage& image, double srcX, double srcY, double srcWidth, double srcHeight,
                         const Box& destination, bool perPixelAlpha, uint8_t constantAlpha) {
  // The work happens on a copy, so the caller's image keeps its alpha.
  DibImage laid = image;
  // Without per-pixel alpha every pixel is opaque.
  if (!perPixelAlpha)
    for (uint32_t& pixel : laid.pixels) pixel |= 0xFF000000;
  // The constant alpha becomes an opacity from 0 to 1; 128 gives about 0.5.
  placeBitmap(laid, srcX, srcY, srcWidth, srcHeight, destination, BlendMode::Over, constantAlpha / 255.0);
}

void Player::text(const std::u32string& text, PointD reference, const std::vector<double>& advances,
                  const Box* opaqueBox) {
  const Affine map = logicalToDevice();
  if (!map.usable()) return;
  // The opaque box is filled with the background colour before the text, with the opaque
  // background option off.
  if (opaqueBox)
    canvas_.fill(RectanglePath(*opaqueBox).transformed(map), SolidBrush(state_.backColour), false, 0, false,
                 state_.clip);
  const bool atCurrent = state_.textAlign & AlignUpdateCurrent;
  TextRun run;
  run.text = text;
  // With the update-current flag set, the reference point is ignored and the text is drawn at the
  // current position.
  run.origin = map.apply(atCurrent ? state_.currentPosition : reference);
  const double height = state_.font.height == 0 ? 12 : std::fabs(state_.font.height);
  // A positive height is the cell height; the character height is about 80 % of it.
  run.size = height * VectorLength(map.applyVector({0, 1})) * (state_.font.height > 0 ? 0.8 : 1.0);
  // Escapement is divided by 10 and then converted from degrees to radians.
  run.angle = state_.font.escapement / 10 * Pi / 180;
  run.align = state_.textAlign;
  const double advanceScale = VectorLength(map.applyVector({1, 0}));
  // Advances are logical widths, scaled by the length of the mapped x unit vector.
  for (double advance : advances) run.advances.push_back(advance * advanceScale);
  run.colour = state_.textColour;
  run.bold = state_.font.weight >= 600;
  run.italic = state_.font.italic;
  canvas_.text(run, state_.clip);
}

void Player::beginPath() {
  // A new bracket discards any path not yet drawn and starts at the mapped current position.
  path_.clear();
  pathOpen_ = true;
  const Affine map = logicalToDevice();
  if (map.usable()) path_.moveTo(map.apply(state_.currentPosition));
}

void Player::abortPath() {
  path_.clear();
  pathOpen_ = false;
}

void Player::closeFigure() {
  if (pathOpen_ && !path_.empty()) path_.close();
}

void Player::drawPath(FillRole role) {
  // Drawing waits until the bracket is closed; the path is then consumed, so a second draw paints
  // nothing.
  if (pathOpen_) return;  // only a finished path can be drawn
  draw(path_, role);
  path_.clear();
}

void Player::addClip(ClipItem item, uint32_t mode) {
  switch (mode) {
    // Copy replaces the clip; an empty outline leaves no clip at all, so everything is drawn.
    case RegionCopy:
      state_.clip.clear();
      if (!item.outline.empty()) state_.clip.push_back(std::move(item));
      break;
    // Each item narrows the clip: a difference item is marked to exclude its outline, and an
    // intersection keeps only its inside. Items past MaxClipItems are dropped, which leaves the
    // area wider.
    case RegionDiff:
      item.exclude = true;
      [[fallthrough]];
    case RegionAnd:
      if (state_.clip.size() < MaxClipItems) state_.clip.push_back(std::move(item));
      break;
    default:
      // A union can only widen the area; drawing too much beats losing parts of the picture.
      state_.clip.clear();
      break;
  }
}

void Player::selectClipPath(uint32_t mode) {
  if (pathOpen_) return;
  // The bracket must be closed; the path becomes the clip and is consumed, with its fill setting
  // taken from the current winding flag.
  addClip({path_, !state_.windingFill, false}, mode);
  path_.clear();
}

void Player::intersectClipRect(const Box& box) {
  const Affine map = logicalToDevice();
  if (map.usable()) addClip({RectanglePath(box).transformed(map), false, false}, RegionAnd);
}

void Player::excludeClipRect(const Box& box) {
  const Affine map = logicalToDevice();
  if (map.usable()) addClip({RectanglePath(box).transformed(map), false, false}, RegionDiff);
}

void Player::selectClipRegion(const std::vector<Box>& deviceRects, uint32_t mode) {
  ClipItem item;
  // Region rectangles are already in device units, so they are used without the logical mapping.
  for (const Box& box : deviceRects) item.outline.append(RectanglePath(box));
  addClip(std::move(item), mode);
}

void Player::offsetClip(PointD logicalOffset) {
  // The offset is mapped as a vector, so only scale and rotation apply to it; each outline is then
  // moved in device space.
  const PointD offset = logicalToDevice().applyVector(logicalOffset);
  if (!std::isfinite(offset.x) || !std::isfinite(offset.y)) return;
  for (ClipItem& item : state_.clip)
    item.outline = item.outline.transformed(Affine::scaleTranslate(1, 1, offset.x, offset.y));
}

}  // namespace metafile
