// The DXF writer: the simplified flavour byte for byte, header extents and units, LINE
// entities along the control polygon, the background rule, and a read-back by ezdxf.
#include <gtest/gtest.h>

#include "export/dxf_writer.h"
#include "test_support.h"

namespace {

// Writes the file, counting a failure against the test, and returns the text found at the target
// path.
std::string WriteDxf(const ExportSource& source) {
  std::string error;
  EXPECT_TRUE(DxfWriter(source).Write(error)) << error;
  return ReadFile(source.targetPath);
}

// The value line that follows `code` after the first occurrence of `name`.
std::string ValueAfter(const std::string& dxf, const std::string& name, const std::string& code) {
  size_t at = dxf.find(name + "\r\n");
  at = dxf.find(code + "\r\n", at);
  // The search for code starts at name, so it finds the group inside that entry; adding 2 skips
  // the code's CRLF to reach the value line.
  at += code.size() + 2;
  return dxf.substr(at, dxf.find("\r\n", at) - at);
}

}  // namespace

// Version 1 writes only the ENTITIES section. Each LINE has layer 0, z 0, and six-decimal x and y
// in pixels, with y flipped as 10 − 1 − 2 = 7; three points give two lines, there and back.
TEST(DxfWriter, SimplifiedFlavourIsEntitiesOnlyInPixels) {
  TestTree tree(10, 10);
  tree.Add(tree.Root(), Rgb(1, 2, 3), {{1, 2}, {3.5, 2}, {1, 2}});
  ScratchFolder folder;
  ExportSource source = tree.Source(folder.Path("s.dxf"));
  source.options.dxfVersion = 1;
  const std::string line1 =
      "  0\r\nLINE\r\n  8\r\n0\r\n 10\r\n1.000000\r\n 20\r\n7.000000\r\n 30\r\n0\r\n"
      " 11\r\n3.500000\r\n 21\r\n7.000000\r\n 31\r\n0\r\n";
  const std::string line2 =
      "  0\r\nLINE\r\n  8\r\n0\r\n 10\r\n3.500000\r\n 20\r\n7.000000\r\n 30\r\n0\r\n"
      " 11\r\n1.000000\r\n 21\r\n7.000000\r\n 31\r\n0\r\n";
  EXPECT_EQ(WriteDxf(source), "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n" + line1 + line2 +
                                  "  0\r\nENDSEC\r\n  0\r\nEOF");
}

// The maxima match 199 × 99 pixels at 2834 pixels per metre: 199 / 2834 = 0.070219 m, 7.021877 cm
// or 2.764519 in. LIMMAX repeats EXTMAX, and LUNITS is 3 only for inches.
TEST(DxfWriter, HeaderExtentsAndUnits) {
  struct Case {
    int32_t units;
    const char* xmax;
    const char* ymax;
    const char* ltScale;
    const char* lUnits;
  };
  const Case cases[] = {
      {2, "2.764519", "1.375313", "0.404040", "     3"},  // inches
      {1, "0.070219", "0.034933", "0.001000", "     2"},  // metres
      {0, "7.021877", "3.493296", "0.010000", "     2"},  // centimetres
      {7, "2.764519", "1.375313", "0.404040", "     3"},  // unknown: inches
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.units);
    TestTree tree(200, 100);
    ScratchFolder folder;
    ExportSource source = tree.Source(folder.Path("h.dxf"));
    source.options.dxfUnits = c.units;
    std::string dxf = WriteDxf(source);
    EXPECT_EQ(ValueAfter(dxf, "$EXTMAX", " 10"), c.xmax);
    EXPECT_EQ(ValueAfter(dxf, "$EXTMAX", " 20"), c.ymax);
    EXPECT_EQ(ValueAfter(dxf, "$LIMMAX", " 10"), c.xmax);
    EXPECT_EQ(ValueAfter(dxf, "$EXTMIN", " 10"), "0.000000");
    EXPECT_EQ(ValueAfter(dxf, "$LTSCALE", " 40"), c.ltScale);
    EXPECT_EQ(ValueAfter(dxf, "$LUNITS", " 70"), c.lUnits);
  }
}

// Without dxfVersion set, the full flavour is written: the text must start with the HEADER section
// and AC1009, place TABLES before ENTITIES, define layer 0 with colour 7, and end with EOF without
// a trailing line break.
TEST(DxfWriter, FullFlavourLayoutAndEnding) {
  TestTree tree(4, 4);
  ScratchFolder folder;
  std::string dxf = WriteDxf(tree.Source(folder.Path("f.dxf")));
  EXPECT_EQ(dxf.rfind("  0\r\nSECTION\r\n  2\r\nHEADER\r\n  9\r\n$ACADVER\r\n  1\r\nAC1009\r\n", 0),
            0u);
  EXPECT_LT(dxf.find("TABLES"), dxf.find("ENTITIES"));
  EXPECT_NE(dxf.find("  0\r\nLAYER\r\n  2\r\n0\r\n 70\r\n     0\r\n 62\r\n     7\r\n"),
            std::string::npos);
  const std::string ending = "  0\r\nENDSEC\r\n  0\r\nEOF";
  ASSERT_GE(dxf.size(), ending.size());
  EXPECT_EQ(dxf.substr(dxf.size() - ending.size()), ending);
}

// Lines follow the control polygon from point to point, so four points give three lines, starting
// at (1, 1) and ending back there, which becomes y 10 − 1 − 1 = 8.
TEST(DxfWriter, FourPointsGiveThreeLinesFromFirstToLastPoint) {
  TestTree tree(10, 10);
  tree.Add(tree.Root(), Rgb(1, 2, 3), {{1, 1}, {2, 1}, {2, 2}, {1, 1}});
  ScratchFolder folder;
  ExportSource source = tree.Source(folder.Path("p.dxf"));
  source.options.dxfVersion = 1;
  std::string dxf = WriteDxf(source);
  EXPECT_EQ(CountOf(dxf, "LINE\r\n"), 3);
  EXPECT_EQ(ValueAfter(dxf, "LINE", " 10"), "1.000000");
  EXPECT_EQ(ValueAfter(dxf, "LINE", " 20"), "8.000000");
  size_t last = dxf.rfind("LINE\r\n");
  EXPECT_EQ(ValueAfter(dxf.substr(last), "LINE", " 11"), "1.000000");
  EXPECT_EQ(ValueAfter(dxf.substr(last), "LINE", " 21"), "8.000000");
}

TEST(DxfWriter, BackgroundRuleDropsOnlyTheFirstMatch) {
  TestTree tree(10, 10);
  PwCtree* first = tree.Add(tree.Root(), PwColour{255, 255, 255, 1}, StraightBezier({{1, 1}, {5, 1}, {5, 5}}));
  tree.Add(first, Rgb(255, 255, 255), StraightBezier({{2, 2}, {3, 2}, {3, 3}, {2, 3}}));
  tree.Add(tree.Root(), Rgb(255, 0, 0), StraightBezier({{6, 6}, {7, 6}, {7, 7}}));
  ScratchFolder folder;
  ExportSource source = tree.Source(folder.Path("b.dxf"));
  source.options.dxfVersion = 1;
  // With the background kept, every record is written: 9 LINEs for each three-corner outline and
  // 12 for the four-corner child.
  EXPECT_EQ(CountOf(WriteDxf(source), "LINE\r\n"), 9 + 12 + 9);
  source.options.dxfKeepBackground = false;
  // The first white record (edge class 1 still matches) is dropped; its white child is not.
  EXPECT_EQ(CountOf(WriteDxf(source), "LINE\r\n"), 12 + 9);
}

TEST(DxfWriter, IndependentReaderCountsEveryLine) {
  TestTree tree(30, 20);
  PwCtree* outer = tree.AddRectangle(tree.Root(), Rgb(200, 0, 0), 0, 0, 30, 20);
  tree.AddRectangle(outer, Rgb(0, 200, 0), 5, 5, 15, 15);
  tree.AddRectangle(tree.Root(), Rgb(0, 0, 200), 20, 2, 28, 6);
  tree.Flip();
  ScratchFolder folder;
  for (int32_t version : {0, 1}) {
    SCOPED_TRACE(version);
    ExportSource source = tree.Source(folder.Path("ezdxf" + std::to_string(version) + ".dxf"));
    source.options.dxfVersion = version;
    WriteDxf(source);
    std::string count;
    // python3 with ezdxf reads each flavour on its own and prints the number of LINE entities in
    // modelspace; stderr is merged, so a parse error shows up in count.
    int status = RunCommand(
        "/usr/bin/python3 -c \"import sys, ezdxf; "
        "print(len(ezdxf.readfile(sys.argv[1]).modelspace().query('LINE')))\" " +
            source.targetPath + " 2>&1",
        &count);
    ASSERT_EQ(status, 0) << "python3-ezdxf could not read the file: " << count;
    EXPECT_EQ(count, "36\n");  // three outlines of 13 points
  }
}
