// The Illustrator writer: the layer byte for byte, CMYK and RGB colours, scaling and the y
// flip, the templates and their limits, and a render of each flavour by Ghostscript.
#include <gtest/gtest.h>

#include "export/ai_writer.h"
#include "test_support.h"

namespace {

enum class Flavour { Cmyk, Rgb };

// Writes either flavour with a fresh AiWriter; templates names the folder holding the template
// files, so a test can pass a scratch folder with its own files or with none.
bool WriteAi(const ExportSource& source, Flavour flavour, std::string& error,
             const std::string& templates = TemplateFolder()) {
  AiWriter writer(source, templates);
  return flavour == Flavour::Cmyk ? writer.WriteCmyk(error) : writer.WriteRgb(error);
}

// Writes the file, counting a failure against the test, and returns whatever ends up at the target
// path.
std::string AiText(const ExportSource& source, Flavour flavour) {
  std::string error;
  EXPECT_TRUE(WriteAi(source, flavour, error)) << error;
  return ReadFile(source.targetPath);
}

// The text from "%AI5_BeginLayer" up to the end of the layer.
std::string Layer(const std::string& ai) {
  size_t begin = ai.find("%AI5_BeginLayer");
  size_t end = ai.find("%AI5_EndLayer--");
  // 15 is the length of "%AI5_EndLayer--", so the closing marker is part of the result.
  return ai.substr(begin, end + 15 - begin);
}

}  // namespace

// At one point per pixel, y is flipped as 50 − 1 − y, so y 0 and 2 become 49 and 47; 128 / 255
// prints as 0.5020; the fill Xa and stroke XA repeat one colour; and b closes the path.
TEST(AiWriter, RgbLayerByteForByte) {
  TestTree tree(100, 50);
  tree.Add(tree.Root(), Rgb(255, 128, 0), {{0, 0}, {1.5, 0}, {1.5, 2}, {0, 0}});
  ScratchFolder folder;
  std::string ai = AiText(tree.Source(folder.Path("l.ai")), Flavour::Rgb);
  EXPECT_EQ(Layer(ai),
            "%AI5_BeginLayer\r\n1 1 1 1 0 0 0 79 128 255 Lb\r\n(Layer 1) Ln\r\n0 A\r\n"
            "0 0 0 XA\r\nu\r300 Ar\r\n0 O\r\n0 R\r\n2 J 0 j 1.000000 w 10 M []0 d\r1 XR\r\n"
            "1.0000 0.5020 0.0000  Xa\r\n1.0000 0.5020 0.0000  XA\r\n"
            "0.0000 49.0000 m\r\n1.5000 49.0000 1.5000 47.0000 0.0000 49.0000 c\r\n"
            "b\rU\rLB\r\n%AI5_EndLayer--");
  EXPECT_NE(ai.find("%AI5_EndLayer--\r\n%%PageTrailer"), std::string::npos);
  // The image's bounding box replaces the template's, with nothing of the old line left.
  EXPECT_NE(ai.find("%%BoundingBox: 0 0 100 50 \r\n%%DocumentProcessColors:"), std::string::npos);
  EXPECT_EQ(CountOf(ai, "%%BoundingBox:"), 1);
}

// With no regions, the CMYK file is the hai.tmp template with an empty layer inserted just before
// its first %%PageTrailer; unlike the RGB layer, this one has no XA line.
TEST(AiWriter, CmykSplicesTheLayerBeforeThePageTrailer) {
  TestTree tree(10, 10);
  ScratchFolder folder;
  std::string ai = AiText(tree.Source(folder.Path("c.ai")), Flavour::Cmyk);
  std::string tmpl = ReadFile(TemplateFolder() + "/hai.tmp");
  size_t marker = tmpl.find("%%PageTrailer");
  EXPECT_EQ(ai, tmpl.substr(0, marker) +
                    "%AI5_BeginLayer\r\n1 1 1 1 0 0 0 79 128 255 Lb\r\n(Layer 1) Ln\r\n0 A\r\n"
                    "u\r300 Ar\r\n0 O\r\n0 R\r\n2 J 0 j 1.000000 w 10 M []0 d\r1 XR\r\n"
                    "U\rLB\r\n%AI5_EndLayer--\r\n" +
                    tmpl.substr(marker));
}

// The expected values fit K = 1 − max/256 and C, M, Y = (1 − channel/256 − K) / (1 − K). For
// example, (128, 64, 0) gives K 0.5, M (1 − 0.25 − 0.5) / 0.5 = 0.5 and Y 1, while white keeps K
// 1/256 = 0.0039.
TEST(AiWriter, CmykColours) {
  struct Case {
    PwColour colour;
    const char* values;
  };
  const Case cases[] = {
      {Rgb(255, 255, 255), "0.0000 0.0000 0.0000 0.0039"},
      {Rgb(0, 0, 0), "0.0000 0.0000 0.0000 1.0000"},
      {Rgb(255, 0, 0), "0.0000 1.0000 1.0000 0.0039"},
      {Rgb(128, 64, 0), "0.0000 0.5000 1.0000 0.5000"},
      {Rgb(2, 2, 2), "0.0000 0.0000 0.0000 0.9922"},  // K just above 0.99 leaves C, M, Y at 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.values);
    TestTree tree(10, 10);
    tree.Add(tree.Root(), c.colour, {{1, 1}, {2, 1}, {2, 2}, {1, 1}});
    ScratchFolder folder;
    std::string ai = AiText(tree.Source(folder.Path("k.ai")), Flavour::Cmyk);
    EXPECT_NE(ai.find(std::string(c.values) + " k\r\n" + c.values + " K\r\n"), std::string::npos);
  }
}

// With no colour and a zero line width, neither flavour writes a colour operator, and each of the
// two paths ends in s instead of b.
TEST(AiWriter, LineWidthAndNoColour) {
  TestTree tree(10, 10);
  tree.Add(tree.Root(), Rgb(1, 2, 3), {{1, 1}, {2, 1}, {2, 2}, {1, 1}});
  tree.Add(tree.Root(), Rgb(4, 5, 6), {{3, 3}, {4, 3}, {4, 4}, {3, 3}});
  ScratchFolder folder;
  ExportSource source = tree.Source(folder.Path("n.ai"));
  source.options.aiLineWidth = 0;
  source.options.aiNoColour = true;
  for (Flavour flavour : {Flavour::Cmyk, Flavour::Rgb}) {
    std::string layer = Layer(AiText(source, flavour));
    EXPECT_NE(layer.find("2 J 0 j 0.000000 w 10 M []0 d\r"), std::string::npos);
    EXPECT_EQ(CountOf(layer, " k\r\n") + CountOf(layer, " K\r\n") + CountOf(layer, "  Xa\r\n"), 0);
    EXPECT_EQ(CountOf(layer, "  XA\r\n"), 0);
    EXPECT_EQ(CountOf(layer, " c\r\ns\r"), 2);
    EXPECT_EQ(CountOf(layer, "\r\nb\r"), 0);
  }
}

// 72 / (1417 × 0.0254) ≈ 2.0004 points per pixel, so 100 × 50 pixels give a 200 × 100 box, and
// pixel y 0 and 1 land at (50 − 1 − y) × 2 = 98 and 96.
TEST(AiWriter, ScalesToPointsByResolution) {
  // 1417 pixels per metre: two points per pixel.
  TestTree tree(100, 50);
  tree.Add(tree.Root(), Rgb(0, 0, 0), {{0, 0}, {1, 0}, {1, 1}, {0, 0}});
  ScratchFolder folder;
  ExportSource source = tree.Source(folder.Path("s.ai"));
  source.resolution = 1417;
  std::string ai = AiText(source, Flavour::Rgb);
  EXPECT_NE(ai.find("%%BoundingBox: 0 0 200 100 \r\n"), std::string::npos);
  EXPECT_NE(ai.find("0.0000 98.0000 m\r\n2.0000 98.0000 2.0000 96.0000 0.0000 98.0000 c\r\n"),
            std::string::npos);
}

// With the background dropped, the first white record is removed even though it has no points. If
// the empty-point check ran first, that record would be skipped and the second white record
// dropped instead, leaving no m at all.
TEST(AiWriter, BackgroundRuleComesBeforeThePointCheck) {
  TestTree tree(10, 10);
  tree.Add(tree.Root(), Rgb(255, 255, 255), {});  // dropped although it has nothing to draw
  tree.Add(tree.Root(), Rgb(255, 255, 255), {{1, 1}, {2, 1}, {2, 2}, {1, 1}});
  ScratchFolder folder;
  ExportSource source = tree.Source(folder.Path("b.ai"));
  source.options.aiKeepBackground = false;
  EXPECT_EQ(CountOf(AiText(source, Flavour::Rgb), " m\r\n"), 1);
}

// Six points hold the start, one complete triple and two leftovers, so only one curve is written;
// the single-point record still gets its m but no c.
TEST(AiWriter, IncompleteSegmentsAreNotWritten) {
  TestTree tree(10, 10);
  tree.Add(tree.Root(), Rgb(1, 1, 1), {{1, 1}, {2, 1}, {2, 2}, {1, 1}, {1, 2}, {1, 3}});
  tree.Add(tree.Root(), Rgb(1, 1, 1), {{5, 5}});
  ScratchFolder folder;
  std::string layer = Layer(AiText(tree.Source(folder.Path("i.ai")), Flavour::Cmyk));
  EXPECT_EQ(CountOf(layer, " m\r\n"), 2);
  EXPECT_EQ(CountOf(layer, " c\r\n"), 1);
}

// Every case must fail with its reason in the error while the target keeps its earlier content, so
// a failing template never replaces the target; the RGB flavour reads hai7.tmp.
TEST(AiWriter, TemplateProblemsFailAndKeepTheExistingFile) {
  const std::string good = ReadFile(TemplateFolder() + "/hai7.tmp");
  const size_t trailer = good.find("%%PageTrailer");
  struct Case {
    const char* name;
    std::string tmpl;  // empty: no template file at all
    const char* reason;
  };
  // The oversized case pads before the trailer and drops the template's last two bytes: trailer +
  // (70000 − size) + 2 + (size − trailer − 2) is exactly 70000 bytes. The NUL case expects a
  // trailer after a NUL byte not to be found.
  const Case cases[] = {
      {"missing", "", "cannot open the template"},
      {"70000 bytes", good.substr(0, trailer) + std::string(70000 - good.size(), '%') + "\r\n" +
                          good.substr(trailer, good.size() - trailer - 2),
       "too large"},
      {"no page trailer", good.substr(0, trailer), "%%PageTrailer"},
      {"no bounding box", good.substr(good.find("%%DocumentProcessColors:")), "%%BoundingBox:"},
      {"trailer after a NUL", good.substr(0, trailer) + '\0' + good.substr(trailer),
       "%%PageTrailer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    if (!c.tmpl.empty()) WriteFile(folder.Path("hai7.tmp"), c.tmpl);
    TestTree tree(10, 10);
    ExportSource source = tree.Source(folder.Path("out.ai"));
    WriteFile(source.targetPath, "previous drawing");
    std::string error;
    EXPECT_FALSE(WriteAi(source, Flavour::Rgb, error, folder.Path("")));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(ReadFile(source.targetPath), "previous drawing");
  }
}

// 1 + (69999 − size − 3) + 2 + size = 69999 bytes, one under the 70000 that fails above; the
// padding is a %-prefixed line placed ahead of the CMYK template hai.tmp.
TEST(AiWriter, TemplateJustUnderTheLimitIsUsed) {
  const std::string good = ReadFile(TemplateFolder() + "/hai.tmp");
  ScratchFolder folder;
  WriteFile(folder.Path("hai.tmp"), "%" + std::string(69999 - good.size() - 3, 'x') + "\r\n" + good);
  TestTree tree(10, 10);
  ExportSource source = tree.Source(folder.Path("out.ai"));
  std::string error;
  EXPECT_TRUE(WriteAi(source, Flavour::Cmyk, error, folder.Path(""))) << error;
}

TEST(AiWriter, GhostscriptRendersShapesInTheirColours) {
  // A white page-filling region with a red square holding a green hole, and a blue square.
  TestTree tree(40, 30);
  PwCtree* page = tree.AddRectangle(tree.Root(), Rgb(255, 255, 255), 0, 0, 40, 30);
  PwCtree* red = tree.AddRectangle(page, Rgb(255, 0, 0), 4, 4, 16, 16);
  tree.AddRectangle(red, Rgb(0, 255, 0), 8, 8, 12, 12);
  tree.AddRectangle(page, Rgb(0, 0, 255), 22, 10, 36, 26);
  tree.Flip();
  struct Probe {
    int x, y;  // image pixel
    int red, green, blue;
  };
  // The writer maps a pixel corner (x, y) to (x + 1, y + 1) of the page (one point per pixel).
  const Probe probes[] = {{1, 1, 255, 255, 255}, {6, 6, 255, 0, 0},   {10, 10, 0, 255, 0},
                          {14, 13, 255, 0, 0},   {29, 18, 0, 0, 255}, {20, 20, 255, 255, 255}};
  ScratchFolder folder;
  for (Flavour flavour : {Flavour::Cmyk, Flavour::Rgb}) {
    SCOPED_TRACE(flavour == Flavour::Cmyk ? "CMYK" : "RGB");
    ExportSource source = tree.Source(folder.Path("render.ai"));
    std::string error;
    ASSERT_TRUE(WriteAi(source, flavour, error)) << error;
    // One point per pixel; the plain CMYK to RGB formula (no press profile) so that the
    // expected screen colours hold for both flavours.
    std::string log;
    // -g40x30 at 72 dpi renders the page into a 40 × 30 raster, one pixel per point, written as
    // binary PPM.
    int status = RunCommand("gs -q -dSAFER -dBATCH -dNOPAUSE -dUseFastColor -sDEVICE=ppmraw "
                            "-r72 -g40x30 -sOutputFile=" + folder.Path("render.ppm") + " " +
                                source.targetPath + " 2>&1",
                            &log);
    ASSERT_EQ(status, 0) << "Ghostscript failed: " << log;
    EXPECT_EQ(log, "");
    Raster raster;
    ASSERT_TRUE(ReadPpm(folder.Path("render.ppm"), raster));
    // Probe (14, 13) lies in the red square outside the green hole, and (20, 20) lies in the gap
    // between the squares where the white page shows; 8 levels per channel absorb rounding.
    for (const Probe& p : probes) {
      const uint8_t* pixel = raster.At(p.x + 1, p.y + 1);
      EXPECT_NEAR(pixel[0], p.red, 8) << p.x << "," << p.y;
      EXPECT_NEAR(pixel[1], p.green, 8) << p.x << "," << p.y;
      EXPECT_NEAR(pixel[2], p.blue, 8) << p.x << "," << p.y;
    }
  }
}
