// What the player draws: mapping modes, world transform, saved states, objects, paths, clipping,
// fill rules, pens, embedded bitmaps and text. Pictures are 1000 × 1000 with one device pixel per
// rendered pixel unless a case maps otherwise.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "metafile_bytes.h"

namespace {

// Record colours are written as 0x00BBGGRR and rendered pixels read back as 0x00RRGGBB, so each
// colour needs one constant per order; Red is 0x0000FF in a record but RedPixel is 0xFF0000 in the
// image.
constexpr uint32_t Red = 0x0000FF, Green = 0x00FF00, Blue = 0xFF0000;
constexpr uint32_t RedPixel = 0xFF0000, GreenPixel = 0x00FF00, BluePixel = 0x0000FF, WhitePixel = 0xFFFFFF;

// A frame of Frame1000 on the 96-dpi reference device renders 1000 × 1000, with one logical unit
// per pixel until a case changes the mapping.
EmfBuilder Canvas1000() { return EmfBuilder(0, 0, Frame1000, Frame1000); }

// Finishes the builder, so each builder is rendered once; on failure the width check prints the
// importer's error and the empty image goes on to the callers.
RgbImage Render(const std::string& name, EmfBuilder& emf) {
  std::string error;
  RgbImage image = RenderBytes(name + ".emf", emf.finish(), &error);
  EXPECT_EQ(image.width, 1000) << error;
  return image;
}

// Which quarters (top-left, top-right, bottom-left, bottom-right) hold red, sampled at their centres.
std::vector<bool> RedQuarters(const RgbImage& image) {
  // An empty render gives an empty vector, which never equals a four-flag expectation, so the test
  // fails instead of indexing missing pixels.
  if (image.pixels.empty()) return {};
  return {image.at(250, 250) == RedPixel, image.at(750, 250) == RedPixel, image.at(250, 750) == RedPixel,
          image.at(750, 750) == RedPixel};
}

// Setup records are written in order before the red brush and the box, so they decide how the
// box's logical coordinates reach pixels.
struct MappingCase {
  const char* name;
  std::vector<std::pair<uint32_t, std::vector<int32_t>>> setup;
  std::vector<int32_t> box;  // logical rectangle drawn in red
  std::vector<bool> quarters;
};

// Lets gtest name a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const MappingCase& c, std::ostream* os) { *os << c.name; }

class Mapping : public ::testing::TestWithParam<MappingCase> {};

TEST_P(Mapping, PlacesTheBoxInTheExpectedQuarter) {
  EmfBuilder emf = Canvas1000();
  for (const auto& [type, params] : GetParam().setup) emf.record(type, params);
  SolidBrush(emf, 1, Red);
  emf.record(EmrRectangle, GetParam().box);
  EXPECT_EQ(RedQuarters(Render(GetParam().name, emf)), GetParam().quarters);
}

// Worked cases: a window origin of -500 moves logical 0 to pixel 500, so the box lands top-right;
// 1323 tenths of a millimetre is 132.3 / 25.4 × 96 ≈ 500 pixels; 7500 twips is 7500 / 1440 × 96 =
// 500 pixels, and a viewport origin of 1000 with y up puts it bottom-left; window 100 to viewport
// 1000 by -1000 scales by 10 and flips y, so 50..100 by 0..50 becomes 500..1000 by 1000..500, the
// bottom-right quarter.
INSTANTIATE_TEST_SUITE_P(
    Modes, Mapping,
    ::testing::Values(
        MappingCase{"text", {}, {0, 0, 500, 500}, {true, false, false, false}},
        MappingCase{"text_origins", {{EmrSetWindowOrgEx, {-500, 0}}}, {0, 0, 500, 500}, {false, true, false, false}},
        // Tenths of a millimetre, y up: 132.3 mm is 500 pixels.
        MappingCase{"lometric", {{EmrSetMapMode, {2}}}, {0, 0, 1323, -1323}, {true, false, false, false}},
        MappingCase{"twips_up", {{EmrSetMapMode, {6}}, {EmrSetViewportOrgEx, {0, 1000}}},
                    {0, 0, 7500, 7500}, {false, false, true, false}},
        MappingCase{"anisotropic_flipped",
                    {{EmrSetMapMode, {8}}, {EmrSetWindowExtEx, {100, 100}}, {EmrSetViewportExtEx, {1000, -1000}},
                     {EmrSetViewportOrgEx, {0, 1000}}},
                    {50, 0, 100, 50}, {false, false, false, true}},
        // Isotropic keeps the smaller scale on both axes: 100 units become 500 pixels each way.
        MappingCase{"isotropic",
                    {{EmrSetMapMode, {7}}, {EmrSetWindowExtEx, {100, 100}}, {EmrSetViewportExtEx, {1000, 500}}},
                    {0, 0, 100, 100}, {true, false, false, false}},
        MappingCase{"anisotropic_zero_extent_ignored",
                    {{EmrSetMapMode, {8}}, {EmrSetWindowExtEx, {0, 0}}}, {0, 0, 500, 500},
                    {true, false, false, false}}),
    [](const auto& info) { return std::string(info.param.name); });

Bytes Transform(float a, float b, float c, float d, float e, float f) {
  Bytes out;
  for (float v : {a, b, c, d, e, f}) PutF32(out, v);
  return out;
}

TEST(Player, WorldTransformMovesTheDrawing) {
  EmfBuilder emf = Canvas1000();
  emf.raw(EmrSetWorldTransform, Transform(1, 0, 0, 1, 500, 500));
  SolidBrush(emf, 1, Red);
  emf.record(EmrRectangle, {0, 0, 500, 500});
  EXPECT_EQ(RedQuarters(Render("world", emf)), (std::vector<bool>{false, false, false, true}));
}

// A NaN entry, an all-zero matrix and an infinite offset are each expected to leave the page white
// even under a rectangle covering the whole canvas.
TEST(Player, UnusableWorldTransformsDrawNothing) {
  const float nan = std::nanf("");
  for (const Bytes& transform : {Transform(nan, 0, 0, 1, 0, 0), Transform(0, 0, 0, 0, 0, 0),
                                 Transform(1, 0, 0, 1, INFINITY, 0)}) {
    EmfBuilder emf = Canvas1000();
    emf.raw(EmrSetWorldTransform, transform);
    SolidBrush(emf, 1, Red);
    emf.record(EmrRectangle, {0, 0, 1000, 1000});
    EXPECT_EQ(RedQuarters(Render("bad_world", emf)), (std::vector<bool>{false, false, false, false}));
  }
}

// Trace: red is selected and saved, blue selected, restore -1 brings back red for the top-left
// box; the stray -3 and the 0 restore must both leave red selected, as the red bottom-right box
// shows.
TEST(Player, RestoreReturnsToTheSavedBrush) {
  EmfBuilder emf = Canvas1000();
  SolidBrush(emf, 1, Red);
  emf.record(EmrSaveDc, {});
  SolidBrush(emf, 2, Blue);
  emf.record(EmrRestoreDc, {-1});
  emf.record(EmrRectangle, {0, 0, 500, 500});
  emf.record(EmrRestoreDc, {-3});  // nothing saved any more: ignored
  emf.record(EmrRestoreDc, {0});
  emf.record(EmrRectangle, {500, 500, 1000, 1000});
  EXPECT_EQ(RedQuarters(Render("restore", emf)), (std::vector<bool>{true, false, false, true}));
}

// Only four handles exist, so index 9 can neither be created nor selected, and -1 has the stock
// bit set with no object behind it; red must stay selected through all three.
TEST(Player, ObjectsOutsideTheHandleTableAreIgnored) {
  EmfBuilder emf(0, 0, Frame1000, Frame1000, 4);
  SolidBrush(emf, 1, Red);
  emf.record(EmrCreateBrushIndirect, {9, 0, static_cast<int32_t>(Blue), 0});  // beyond 4 handles
  emf.record(EmrSelectObject, {9});
  emf.record(EmrSelectObject, {-1});  // a stock flag with an index that names nothing
  emf.record(EmrRectangle, {0, 0, 500, 500});
  EXPECT_EQ(RedQuarters(Render("handles", emf)), (std::vector<bool>{true, false, false, false}));
}

TEST(Player, StockNullBrushLeavesShapesUnfilled) {
  EmfBuilder emf = Canvas1000();
  emf.record(EmrSelectObject, {static_cast<int32_t>(StockObject | NullBrush)});
  emf.record(EmrRectangle, {100, 100, 900, 900});
  const RgbImage image = Render("null_brush", emf);
  EXPECT_EQ(image.at(500, 500), WhitePixel);
  EXPECT_NE(image.at(100, 500), WhitePixel) << "the default black pen still outlines it";
}

// The pen's third parameter is its width, here 0.
TEST(Player, ZeroWidthPenDrawsOnePixelWide) {
  EmfBuilder emf = Canvas1000();
  emf.record(EmrCreatePen, {1, 0, 0, 0, 0});
  emf.record(EmrSelectObject, {1});
  emf.record(EmrMoveToEx, {100, 300});
  emf.record(EmrLineTo, {900, 300});
  const RgbImage image = Render("hairline", emf);
  double ink = 0;
  // Sums darkness at x = 500 over rows 290..309; a one-pixel line adds up to about 1.0 whether it
  // lands on one row or is shared between two.
  for (int32_t y = 290; y < 310; ++y) ink += (255 - (image.at(500, y) & 0xFF)) / 255.0;
  EXPECT_NEAR(ink, 1.0, 0.2);
}

TEST(Player, GeometricPenWidthScalesWithTheMapping) {
  EmfBuilder emf = Canvas1000();
  emf.record(EmrSetMapMode, {8});
  emf.record(EmrSetWindowExtEx, {100, 100});
  emf.record(EmrSetViewportExtEx, {1000, 1000});
  // Window 100 to viewport 1000 is a scale of 10, so a 4-unit width is 40 pixels and the line at y
  // = 50 sits at pixel 500, inside the sampled rows 400..599.
  emf.record(EmrCreatePen, {1, 0, 4, 0, 0});  // 4 units: 40 pixels
  emf.record(EmrSelectObject, {1});
  emf.record(EmrMoveToEx, {10, 50});
  emf.record(EmrLineTo, {90, 50});
  const RgbImage image = Render("wide_pen", emf);
  int dark = 0;
  for (int32_t y = 400; y < 600; ++y) dark += (image.at(500, y) & 0xFF) < 128;
  EXPECT_NEAR(dark, 40, 2);
}

// The triangle covers points with x + y below 1000, so the top-left centre (250, 250) with 500 is
// inside.
TEST(Player, PathBracketFillsTheClosedFigure) {
  EmfBuilder emf = Canvas1000();
  SolidBrush(emf, 1, Red);
  emf.record(EmrBeginPath, {});
  emf.record(EmrMoveToEx, {0, 0});
  emf.record(EmrLineTo, {1000, 0});
  emf.record(EmrLineTo, {0, 1000});
  emf.record(EmrCloseFigure, {});
  emf.record(EmrEndPath, {});
  emf.record(EmrFillPath, {0, 0, 1000, 1000});
  EXPECT_EQ(RedQuarters(Render("path", emf)), (std::vector<bool>{true, false, false, false}));
}

TEST(Player, ShapesInAPathStartFiguresOfTheirOwn) {
  EmfBuilder emf = Canvas1000();
  SolidBrush(emf, 1, Red);
  emf.record(EmrBeginPath, {});
  emf.record(EmrMoveToEx, {0, 0});
  emf.record(EmrLineTo, {500, 0});
  // If the rectangle continued this open figure from (0, 500), the fill would take in the space
  // between them, including (200, 520).
  emf.record(EmrLineTo, {0, 500});  // left open
  emf.record(EmrRectangle, {600, 600, 900, 900});
  emf.record(EmrEndPath, {});
  emf.record(EmrFillPath, {0, 0, 1000, 1000});
  const RgbImage image = Render("path_figures", emf);
  EXPECT_EQ(image.at(100, 100), RedPixel);
  EXPECT_EQ(image.at(750, 750), RedPixel);
  EXPECT_EQ(image.at(200, 520), WhitePixel) << "the box is not joined to the open figure";
}

TEST(Player, ClippingLimitsLaterDrawing) {
  struct Case {
    const char* name;
    uint32_t type;
    std::vector<bool> quarters;
  };
  // Both cases clip to 0..500 × 0..500: intersect keeps only the top-left quarter and exclude
  // keeps the other three.
  for (const Case& c : {Case{"intersect", EmrIntersectClipRect, {true, false, false, false}},
                        Case{"exclude", EmrExcludeClipRect, {false, true, true, true}}}) {
    EmfBuilder emf = Canvas1000();
    emf.record(c.type, {0, 0, 500, 500});
    emf.record(EmrSelectObject, {static_cast<int32_t>(StockObject | 8)});  // no pen
    SolidBrush(emf, 1, Red);
    emf.record(EmrRectangle, {0, 0, 1000, 1000});
    EXPECT_EQ(RedQuarters(Render(c.name, emf)), c.quarters) << c.name;
  }
}

// Trace: the clip path is the top-right quarter, so the full-canvas rectangle shows only there;
// the restore drops that clip, and the bottom-left rectangle is then drawn unclipped.
TEST(Player, ClipPathAndRestoredClip) {
  EmfBuilder emf = Canvas1000();
  SolidBrush(emf, 1, Red);
  emf.record(EmrSaveDc, {});
  emf.record(EmrBeginPath, {});
  emf.record(EmrRectangle, {500, 0, 1000, 500});
  emf.record(EmrEndPath, {});
  emf.record(EmrSelectClipPath, {5});  // copy
  emf.record(EmrRectangle, {0, 0, 1000, 1000});
  emf.record(EmrRestoreDc, {-1});  // the clip goes with the saved state
  emf.record(EmrRectangle, {0, 500, 500, 1000});
  EXPECT_EQ(RedQuarters(Render("clip_path", emf)), (std::vector<bool>{false, true, true, false}));
}

TEST(Player, FillModeDecidesWhetherNestedOutlinesLeaveAHole) {
  // Two squares wound the same way, the small one inside the big one.
  auto square = [](Bytes& out, int16_t a, int16_t b) {
    // Writes the corners (a, a), (b, a), (b, b), (a, b) as x, y pairs, so both squares turn the
    // same way.
    for (int16_t v : {a, a, b, a, b, b, a, b}) PutU16(out, static_cast<uint16_t>(v));
  };
  for (const int32_t mode : {1, 2}) {
    EmfBuilder emf = Canvas1000();
    emf.record(EmrSetPolyFillMode, {mode});
    SolidBrush(emf, 1, Red);
    Bytes params;
    for (int i = 0; i < 4; ++i) PutU32(params, 0);  // bounds
    // Two polygons, eight points in all, four in each; the counts must agree with the points that
    // follow.
    PutU32(params, 2);
    PutU32(params, 8);
    PutU32(params, 4);
    PutU32(params, 4);
    square(params, 0, 1000);
    square(params, 250, 750);
    emf.raw(EmrPolyPolygon16, params);
    const RgbImage image = Render("fill_mode", emf);
    // As expected here, mode 1 leaves the inner square as a hole and mode 2 fills it, while the
    // ring outside both squares is red either way.
    EXPECT_EQ(image.at(500, 500), mode == 1 ? WhitePixel : RedPixel) << "mode " << mode;
    EXPECT_EQ(image.at(100, 100), RedPixel);
  }
}

// (60, 60) lies about 622 pixels from the centre, beyond the 500 radius, while (500, 10) lies 490
// away and so inside.
TEST(Player, EllipseFillsItsBoxButNotTheCorners) {
  EmfBuilder emf = Canvas1000();
  SolidBrush(emf, 1, Red);
  emf.record(EmrEllipse, {0, 0, 1000, 1000});
  const RgbImage image = Render("ellipse", emf);
  EXPECT_EQ(image.at(500, 500), RedPixel);
  EXPECT_EQ(image.at(500, 10), RedPixel);
  EXPECT_EQ(image.at(60, 60), WhitePixel);
}

TEST(Player, PieRunsAnticlockwiseUnlessToldOtherwise) {
  // From the ray pointing right to the ray pointing up.
  for (const bool clockwise : {false, true}) {
    EmfBuilder emf = Canvas1000();
    if (clockwise) emf.record(57, {2});  // arc direction
    SolidBrush(emf, 1, Red);
    // Box 0..1000 with start point (1000, 500) on the right and end point (500, 0) at the top;
    // anticlockwise covers only the top-right quarter, clockwise the other three.
    emf.record(47, {0, 0, 1000, 1000, 1000, 500, 500, 0});  // pie
    const std::vector<bool> expected = clockwise ? std::vector<bool>{true, false, true, true}
                                                 : std::vector<bool>{false, true, false, false};
    EXPECT_EQ(RedQuarters(Render("pie", emf)), expected) << (clockwise ? "clockwise" : "anticlockwise");
  }
}

TEST(Player, HatchedBrushLeavesGapsInTheBackgroundColour) {
  EmfBuilder emf = Canvas1000();
  // Index 1 in red; over the 100 × 100 sample below, more than 1000 red and more than 5000 white
  // pixels show both hatch lines and gaps.
  emf.record(EmrCreateBrushIndirect, {1, 2, static_cast<int32_t>(Red), 4});  // cross hatch
  emf.record(EmrSelectObject, {1});
  emf.record(18, {1});  // transparent background
  emf.record(EmrRectangle, {0, 0, 1000, 1000});
  const RgbImage image = Render("hatch", emf);
  size_t red = 0, white = 0;
  for (int32_t y = 100; y < 200; ++y)
    for (int32_t x = 100; x < 200; ++x) {
      red += image.at(x, y) == RedPixel;
      white += image.at(x, y) == WhitePixel;
    }
  EXPECT_GT(red, 1000u);
  EXPECT_GT(white, 5000u);
}

// A 2 × 2 bottom-up bitmap, 24-bit or 16-bit (5 bits a channel): bottom row red, green; top
// row blue, white.
Bytes StretchDiBitsRecord(int32_t x, int32_t y, int32_t width, int32_t height,
                          uint16_t bitCount = 24) {
  // Bottom-up rows padded to four bytes: 8 bytes of pixels for 16 bits and 16 for 24 bits.
  const Bytes rows = bitCount == 16
                         ? Bytes{0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0xFF, 0x7F}
                         : Bytes{0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0};
  Bytes r;
  for (int i = 0; i < 4; ++i) PutU32(r, 0);  // bounds
  for (int32_t v : {x, y, 0, 0, 2, 2}) PutU32(r, static_cast<uint32_t>(v));
  // The bitmap header starts at 80 bytes from the record's start: 8 for type and size, 16 bounds,
  // 24 for the six placement values, 24 for the six offset and mode fields, 8 for width and
  // height; the 40-byte header puts the pixels at 120.
  const uint32_t infoAt = 80, bitsAt = infoAt + 40;
  const auto bitsSize = static_cast<uint32_t>(rows.size());
  for (uint32_t v : {infoAt, 40u, bitsAt, bitsSize, 0u, 0x00CC0020u}) PutU32(r, v);
  PutU32(r, static_cast<uint32_t>(width));
  PutU32(r, static_cast<uint32_t>(height));
  // Information header.
  for (uint32_t v : {40u, 2u, 2u}) PutU32(r, v);
  PutU16(r, 1);
  PutU16(r, bitCount);
  // With size, width, height, planes and depth these six words fill the 40-byte header.
  for (int i = 0; i < 6; ++i) PutU32(r, 0);
  r.insert(r.end(), rows.begin(), rows.end());
  return r;
}

// Stretched to 1000 × 1000, each source pixel covers a 500 × 500 quarter; the first stored row,
// red and green, must appear at the bottom.
TEST(Player, StretchDiBitsKeepsTheBitmapUpright) {
  for (const uint16_t bitCount : {uint16_t{24}, uint16_t{16}}) {
    SCOPED_TRACE(bitCount);
    EmfBuilder emf = Canvas1000();
    emf.raw(EmrStretchDiBits, StretchDiBitsRecord(0, 0, 1000, 1000, bitCount));
    const RgbImage image = Render("dib" + std::to_string(bitCount), emf);
    EXPECT_EQ(image.at(250, 250), BluePixel);
    EXPECT_EQ(image.at(750, 250), WhitePixel);
    EXPECT_EQ(image.at(250, 750), RedPixel);
    EXPECT_EQ(image.at(750, 750), GreenPixel);
  }
}

TEST(Player, BitmapsThatDoNotFitTheirRecordAreSkipped) {
  struct Case {
    const char* name;
    size_t at;
    uint32_t value;
  };
  // Offsets into the record after its 8-byte type and size.
  for (const Case& c : {Case{"huge_width", 80 + 4, 100000}, Case{"bits_beyond_record", 48 + 12, 4096},
                        Case{"info_beyond_record", 48, 1u << 30}, Case{"unknown_depth", 80 + 14, 7}}) {
    Bytes record = StretchDiBitsRecord(0, 0, 1000, 1000);
    // Writes `value` little-endian; the minus 8 turns a record offset into an index into the raw
    // parameters, which lack type and size. 80 + 4 is the header's width, 48 + 12 the bits size,
    // 48 the header offset and 80 + 14 the bit depth.
    for (int i = 0; i < 4; ++i) record[c.at - 8 + i] = static_cast<uint8_t>(c.value >> (8 * i));
    EmfBuilder emf = Canvas1000();
    emf.raw(EmrStretchDiBits, record);
    SolidBrush(emf, 1, Red);
    emf.record(EmrRectangle, {500, 500, 1000, 1000});
    const RgbImage image = Render(c.name, emf);
    EXPECT_EQ(image.at(250, 250), WhitePixel) << c.name;
    // A white top-left shows the bitmap was skipped, a red bottom-right that later records still
    // play.
    EXPECT_EQ(image.at(750, 750), RedPixel) << c.name << ": the play goes on";
  }
}

// An alpha blend of a 2 × 1 32-bit bitmap (opaque red, then fully transparent) over the frame.
Bytes AlphaBlendRecord(uint8_t constantAlpha, uint8_t alphaFormat) {
  Bytes r;
  for (int i = 0; i < 4; ++i) PutU32(r, 0);  // bounds
  for (uint32_t v : {0u, 0u, 1000u, 1000u}) PutU32(r, v);
  r.insert(r.end(), {0, 0, constantAlpha, alphaFormat});
  PutU32(r, 0);  // source x
  PutU32(r, 0);  // source y
  for (float v : {1.f, 0.f, 0.f, 1.f, 0.f, 0.f}) PutF32(r, v);
  PutU32(r, 0);  // background colour
  PutU32(r, 0);  // usage
  // Header at 108 (8 + 16 + 16 + 4 + 8 + 24 + 4 + 4), 40 bytes long, pixels at 148, 8 bytes for
  // the 2 × 1 bitmap of 32-bit pixels.
  for (uint32_t v : {108u, 40u, 148u, 8u, 2u, 1u}) PutU32(r, v);
  for (uint32_t v : {40u, 2u, 1u}) PutU32(r, v);
  PutU16(r, 1);
  PutU16(r, 32);
  for (int i = 0; i < 6; ++i) PutU32(r, 0);
  r.insert(r.end(), {0, 0, 255, 255, 0, 0, 0, 0});
  return r;
}

TEST(Player, AlphaBlendLaysTheBitmapOverThePage) {
  EmfBuilder perPixel = Canvas1000();
  perPixel.raw(114, AlphaBlendRecord(255, 1));
  const RgbImage laid = Render("alpha", perPixel);
  EXPECT_EQ(laid.at(250, 500), RedPixel);
  EXPECT_EQ(laid.at(750, 500), WhitePixel) << "transparent pixels leave the page";

  EmfBuilder constant = Canvas1000();
  constant.raw(114, AlphaBlendRecord(128, 0));
  const RgbImage half = Render("alpha_constant", constant);
  // With constant alpha 128, both pixels are laid at about half strength: the left keeps full red
  // with blue near 127, and the right has blue near 127 too.
  const uint32_t pink = half.at(250, 500), grey = half.at(750, 500);
  EXPECT_EQ(pink >> 16, 0xFFu);
  EXPECT_NEAR(static_cast<int>(pink & 0xFF), 127, 2);
  EXPECT_NEAR(static_cast<int>(grey & 0xFF), 127, 2);
}

TEST(Player, BlockTransferWithoutBitmapFillsWithTheBrush) {
  EmfBuilder emf = Canvas1000();
  SolidBrush(emf, 1, Green);
  // Parameter offsets here exclude the 8-byte type and size; the zero bitmap offsets and sizes
  // mean no bitmap, so the brush fills x 500..1000, y 0..500, the top-right quarter.
  Bytes r(92, 0);
  auto put = [&r](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) r[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  put(16, 500);  // x
  put(24, 500);  // width
  put(28, 500);  // height
  put(32, 0x00F00021);  // pattern copy
  emf.raw(EmrBitBlt, r);
  const RgbImage image = Render("patblt", emf);
  EXPECT_EQ(image.at(750, 250), GreenPixel);
  EXPECT_EQ(image.at(250, 250), WhitePixel);
}

TEST(Player, TextHangsBelowItsReferencePointByDefault) {
  EmfBuilder emf = Canvas1000();
  Bytes font;
  PutU32(font, 1);
  for (int32_t v : {-200, 0, 0, 0, 700}) PutU32(font, static_cast<uint32_t>(v));
  // The rest of the font record stays zero.
  font.resize(font.size() + 8 + 64, 0);
  emf.raw(EmrExtCreateFontIndirectW, font);
  emf.record(EmrSelectObject, {1});
  const std::u16string text = u"MW";
  Bytes r;
  for (int i = 0; i < 4; ++i) PutU32(r, 0);  // bounds
  PutU32(r, 1);                               // graphics mode
  PutF32(r, 1);
  PutF32(r, 1);
  PutU32(r, 100);  // reference point
  PutU32(r, 300);
  PutU32(r, static_cast<uint32_t>(text.size()));
  // The string starts 76 bytes into the record: 8 for type and size, 16 bounds, 4 mode, 8 scales,
  // 8 reference point, 4 count, 4 offset, 4 options, 16 rectangle and 4 spacing offset.
  PutU32(r, 76);  // string offset
  PutU32(r, 0);   // options
  for (int i = 0; i < 4; ++i) PutU32(r, 0);  // rectangle
  PutU32(r, 0);                               // no spacing
  for (char16_t c : text) PutU16(r, c);
  emf.raw(EmrExtTextOutW, r);
  const RgbImage image = Render("text", emf);
  // Top alignment: the glyphs start at the reference point and go down.
  int above = 0;
  // Rows above the reference point at y = 300 must have no dark pixel; rows 300..559 under the
  // string must have more than 2000.
  for (int32_t y = 0; y < 300; ++y)
    for (int32_t x = 0; x < 1000; ++x) above += (image.at(x, y) & 0xFF) < 64;
  EXPECT_EQ(above, 0);
  int below = 0;
  for (int32_t y = 300; y < 560; ++y)
    for (int32_t x = 100; x < 600; ++x) below += (image.at(x, y) & 0xFF) < 64;
  EXPECT_GT(below, 2000);
}

TEST(Player, WindowsMetafileWithUpwardWindowIsUpright) {
  WmfBuilder wmf;
  wmf.record(MetaSetWindowOrg, {1000, 0});   // y, x: top edge at y = 1000
  // A negative height makes y run upward from the top edge at 1000, so logical 0..500 in y maps to
  // the lower half.
  wmf.record(MetaSetWindowExt, {-1000, 1000});
  wmf.raw(MetaCreateBrushIndirect, {0, 0, 0xFF, 0, 0, 0, 0, 0});
  wmf.record(MetaSelectObject, {0});
  wmf.record(MetaRectangle, {0, 500, 500, 0});  // bottom, right, top, left: the lower-left quarter
  // finish with no units per inch gives a file without a placeable header.
  const RgbImage image = RenderBytes("upward.wmf", wmf.finish());
  EXPECT_EQ(RedQuarters(image), (std::vector<bool>{false, false, true, false}));
}

TEST(Player, WindowsObjectsTakeTheLowestFreeSlot) {
  // Only two object slots, so the fourth brush finds none free and selecting slot 0 must pick the
  // blue brush that reused it.
  WmfBuilder wmf(2);
  wmf.record(MetaSetWindowExt, {1000, 1000});
  wmf.raw(MetaCreateBrushIndirect, {0, 0, 0xFF, 0, 0, 0, 0, 0});        // slot 0: red
  wmf.raw(MetaCreateBrushIndirect, {0, 0, 0, 0xFF, 0, 0, 0, 0});        // slot 1: green
  wmf.record(MetaDeleteObject, {0});
  wmf.raw(MetaCreateBrushIndirect, {0, 0, 0, 0, 0xFF, 0, 0, 0});        // slot 0 again: blue
  wmf.raw(MetaCreateBrushIndirect, {0, 0, 0xFF, 0xFF, 0, 0, 0, 0});     // no slot left
  wmf.record(MetaSelectObject, {0});
  wmf.record(MetaRectangle, {1000, 1000, 0, 0});
  const RgbImage image = RenderBytes("slots.wmf", wmf.finish());
  ASSERT_FALSE(image.pixels.empty());
  EXPECT_EQ(image.at(500, 500), BluePixel);
}

}  // namespace
