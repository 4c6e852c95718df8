// Placeable WMF: header fields and checksum, record sizes against the bytes present, the
// polygon approximation and its scale, "File by color" with white holes, failures, and a
// render by libwmf that shows every region in its colour where it lies in the picture.
#include <gtest/gtest.h>

#include <utility>

#include "export/wmf_writer.h"
#include "region_picture.h"

namespace {

using Polygon = std::vector<std::pair<int, int>>;

// A placeable metafile read back record by record, every size checked against the bytes.
struct WmfFile {
  std::string bytes;
  struct Record {
    uint32_t words;
    uint16_t function;
    size_t at;  // offset of the record
  };
  std::vector<Record> records;
  std::vector<Polygon> polygons;
  std::vector<uint32_t> brushColours;  // 0x00BBGGRR, one per brush record

  uint16_t U16(size_t at) const {
    return static_cast<uint16_t>(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8);
  }
  int16_t I16(size_t at) const { return static_cast<int16_t>(U16(at)); }
  uint32_t U32(size_t at) const { return U16(at) | uint32_t(U16(at + 2)) << 16; }
  uint16_t Param(const Record& r, int i) const { return U16(r.at + 6 + 2 * size_t(i)); }
};

void ReadWmf(const std::string& path, WmfFile& file) {
  file.bytes = ReadFile(path);
  ASSERT_GE(file.bytes.size(), 40u);
  ASSERT_EQ(file.U32(0), 0x9AC6CDD7u);
  size_t at = 40;
  for (;;) {
    ASSERT_LE(at + 6, file.bytes.size()) << "record header past the end";
    WmfFile::Record record{file.U32(at), file.U16(at + 4), at};
    ASSERT_GE(record.words, 3u);
    ASSERT_LE(at + 2 * size_t(record.words), file.bytes.size()) << "record past the end";
    file.records.push_back(record);
    if (record.function == 0x0324) {
      const int n = file.U16(at + 6);
      ASSERT_EQ(record.words, 4u + 2u * n);
      Polygon polygon;
      for (int i = 0; i < n; ++i) {
        polygon.emplace_back(file.I16(at + 8 + 4 * size_t(i)), file.I16(at + 10 + 4 * size_t(i)));
      }
      file.polygons.push_back(polygon);
    }
    if (record.function == 0x02FC) {
      file.brushColours.push_back(file.Param(record, 1) | uint32_t(file.Param(record, 2)) << 16);
    }
    at += 2 * size_t(record.words);
    if (record.function == 0x0000) break;
  }
  EXPECT_EQ(at, file.bytes.size()) << "bytes after the end-of-file record";
}

uint32_t ColourRef(int red, int green, int blue) { return red | green << 8 | blue << 16; }

std::string WriteWmf(const ExportSource& source) {
  std::string error;
  EXPECT_TRUE(WmfWriter(source).Write(error)) << error;
  return source.targetPath;
}

}  // namespace

TEST(WmfWriter, HeadersOfA400By300Picture) {
  TestTree tree(400, 300);
  tree.Add(tree.Root(), Rgb(10, 20, 30), StraightBezier({{1, 1}, {101, 1}, {101, 51}}));
  ScratchFolder folder;
  WmfFile wmf;
  ReadWmf(WriteWmf(tree.Source(folder.Path("h.wmf"))), wmf);
  // Placeable header: box 0, 0, 20000, 15000; 50 units per pixel at 2834 pixels per metre.
  EXPECT_EQ(wmf.U16(4), 0);
  EXPECT_EQ(wmf.I16(6), 0);
  EXPECT_EQ(wmf.I16(8), 0);
  EXPECT_EQ(wmf.I16(10), 20000);
  EXPECT_EQ(wmf.I16(12), 15000);
  EXPECT_EQ(wmf.U16(14), 3599);
  EXPECT_EQ(wmf.U32(16), 0u);
  uint16_t checksum = 0;
  for (size_t at = 0; at < 20; at += 2) checksum ^= wmf.U16(at);
  EXPECT_EQ(wmf.U16(20), checksum);
  // Metafile header: size in words is the whole file, the largest record is the polygon.
  EXPECT_EQ(wmf.U16(22), 1);
  EXPECT_EQ(wmf.U16(24), 9);
  EXPECT_EQ(wmf.U16(26), 0x0300);
  EXPECT_EQ(wmf.U32(28), wmf.bytes.size() / 2);
  EXPECT_EQ(wmf.U16(32), 3);
  uint32_t largest = 0;
  for (const auto& r : wmf.records) largest = std::max(largest, r.words);
  EXPECT_EQ(wmf.U32(34), std::max(largest, 12u));
  EXPECT_EQ(wmf.U16(38), 0);
  // Mapping: anisotropic, origin 0, 0, extent height first.
  ASSERT_GE(wmf.records.size(), 3u);
  EXPECT_EQ(wmf.records[0].function, 0x0103);
  EXPECT_EQ(wmf.Param(wmf.records[0], 0), 8);
  EXPECT_EQ(wmf.records[1].function, 0x020B);
  EXPECT_EQ(wmf.records[2].function, 0x020C);
  EXPECT_EQ(wmf.Param(wmf.records[2], 0), 15000);
  EXPECT_EQ(wmf.Param(wmf.records[2], 1), 20000);
  // The shape: pen, select 0, brush, select 1, polygon, delete 0, delete 1, end of file.
  std::vector<uint16_t> functions;
  for (size_t i = 3; i < wmf.records.size(); ++i) functions.push_back(wmf.records[i].function);
  EXPECT_EQ(functions, (std::vector<uint16_t>{0x02FA, 0x012D, 0x02FC, 0x012D, 0x0324, 0x01F0,
                                              0x01F0, 0x0000}));
  const auto& pen = wmf.records[3];
  EXPECT_EQ(pen.words, 9u);
  EXPECT_EQ(wmf.Param(pen, 3), 10 + 256 * 20);
  EXPECT_EQ(wmf.Param(pen, 4), 30);
  EXPECT_EQ(wmf.Param(pen, 5), 0x0022);
  EXPECT_EQ(wmf.brushColours, (std::vector<uint32_t>{ColourRef(10, 20, 30)}));
  EXPECT_EQ(wmf.polygons, (std::vector<Polygon>{{{50, 50}, {5050, 50}, {5050, 2550}, {50, 50}}}));
}

TEST(WmfWriter, OutlinesBecomePolygons) {
  // At 400 x 300 one pixel is 50 units; points are rounded to the nearest unit.
  const struct {
    const char* name;
    std::vector<PwPoint> points;
    Polygon polygon;  // empty: no shape at all
  } cases[] = {
      {"flat segment gives its end point only",
       {{0, 0}, {10, 0.49}, {20, -0.49}, {30, 0}}, {{0, 0}, {1500, 0}}},
      {"control half a pixel off the chord keeps the controls",
       {{0, 0}, {10, 0.5}, {20, 0}, {30, 0}}, {{0, 0}, {500, 25}, {1000, 0}, {1500, 0}}},
      {"chord shorter than a pixel keeps the controls",
       {{0, 0}, {0.3, 0}, {0.6, 0}, {0.9, 0}}, {{0, 0}, {15, 0}, {30, 0}, {45, 0}}},
      {"rounding to the nearest unit", {{1.01, 2.009}}, {{51, 100}}},
      {"negative coordinates truncate toward zero", {{-1.01, 0}, {-1, 5}, {-3, 5}, {-1.01, 0}},
       {{-50, 0}, {-49, 250}, {-149, 250}, {-50, 0}}},
      {"count not of the form 3m + 1", {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}, {}},
  };
  ScratchFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestTree tree(400, 300);
    tree.Add(tree.Root(), Rgb(1, 2, 3), c.points);
    WmfFile wmf;
    ReadWmf(WriteWmf(tree.Source(folder.Path("p.wmf"))), wmf);
    if (c.polygon.empty()) {
      EXPECT_TRUE(wmf.polygons.empty());
      EXPECT_TRUE(wmf.brushColours.empty());
      EXPECT_EQ(wmf.records.size(), 4u);
      continue;
    }
    ASSERT_EQ(wmf.polygons.size(), 1u);
    EXPECT_EQ(wmf.polygons[0], c.polygon);
    EXPECT_EQ(wmf.U32(34), std::max(12u, 4 + 2 * uint32_t(c.polygon.size())));
  }
}

TEST(WmfWriter, ScaleKeepsTheLongerSideWithinTheCoordinateRange) {
  // Up to 20000 pixels the scale is the whole number 20000 div the longer side; beyond, a
  // fraction that still spans 20000 units (a whole number would be 0 and collapse the
  // drawing); the far edge of a one-pixel picture stops at the end of the 16-bit range.
  const struct {
    int32_t width, height;
    PwPoint corner;
    int right, bottom, unitsPerInch;
    std::pair<int, int> scaled;
  } cases[] = {
      {400, 300, {401, 300}, 20000, 15000, 3599, {20050, 15000}},
      {20000, 5, {20001, 5}, 20000, 5, 71, {20001, 5}},
      {40000, 10, {40001, 10}, 20000, 5, 35, {20001, 5}},
      {30, 60000, {31, 60000}, 10, 20000, 23, {10, 20000}},
      {1, 1, {2, 1}, 20000, 20000, 65535, {32767, 20000}},
  };
  ScratchFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    TestTree tree(c.width, c.height);
    tree.Add(tree.Root(), Rgb(9, 9, 9), {c.corner});
    WmfFile wmf;
    ReadWmf(WriteWmf(tree.Source(folder.Path("s.wmf"))), wmf);
    EXPECT_EQ(wmf.I16(10), c.right);
    EXPECT_EQ(wmf.I16(12), c.bottom);
    EXPECT_EQ(wmf.U16(14), c.unitsPerInch);
    EXPECT_EQ(wmf.Param(wmf.records[2], 0), c.bottom);
    EXPECT_EQ(wmf.Param(wmf.records[2], 1), c.right);
    ASSERT_EQ(wmf.polygons.size(), 1u);
    EXPECT_EQ(wmf.polygons[0], Polygon{c.scaled});
  }
}

TEST(WmfWriter, BackgroundRuleAndColourOptions) {
  RegionPicture picture;
  ScratchFolder folder;
  ExportSource source = picture.tree.Source(folder.Path("a.wmf"));
  WmfFile all;
  ReadWmf(WriteWmf(source), all);
  EXPECT_EQ(all.brushColours.size(), 5u);

  // Without the background the white ground goes; the drawing is otherwise the same, and
  // the no-colour option does not change a WMF.
  source.options.wmfKeepBackground = false;
  source.options.wmfNoColour = true;
  source.targetPath = folder.Path("b.wmf");
  WmfFile withoutGround;
  ReadWmf(WriteWmf(source), withoutGround);
  EXPECT_EQ(withoutGround.brushColours,
            std::vector<uint32_t>(all.brushColours.begin() + 1, all.brushColours.end()));
  EXPECT_EQ(withoutGround.polygons,
            std::vector<Polygon>(all.polygons.begin() + 1, all.polygons.end()));
}

TEST(WmfWriter, FileByColourPaintsHolesWhite) {
  RegionPicture picture;
  ScratchFolder folder;
  ExportSource source = picture.tree.Source(folder.Path("pic.wmf"));
  source.options.wmfFileByColour = true;
  source.options.wmfKeepBackground = false;
  std::string error;
  ASSERT_TRUE(WmfWriter(source).Write(error)) << error;
  // All regions have the same outline length except the ground, which is dropped.
  const std::vector<std::string> names = folder.Names();
  ASSERT_EQ(names.size(), 5u);
  EXPECT_EQ(names.front(), "pic.txt");
  const std::string index = ReadFile(folder.Path("pic.txt"));
  EXPECT_EQ(index.rfind("        This file supports \"File by color\" output in wmf format. \r\n", 0),
            0u);
  EXPECT_EQ(CountOf(index, ".wmf\r\n"), 4);
  // The blue region's file holds the blue outline and its green hole painted white.
  int blueFiles = 0;
  for (const std::string& name : names) {
    if (name == "pic.txt") continue;
    WmfFile wmf;
    ReadWmf(folder.Path(name), wmf);
    EXPECT_EQ(wmf.U32(28), wmf.bytes.size() / 2) << name;
    if (wmf.brushColours.front() != ColourRef(0, 0, 200)) {
      EXPECT_EQ(wmf.brushColours.size(), 1u) << name;
      continue;
    }
    ++blueFiles;
    EXPECT_EQ(wmf.brushColours, (std::vector<uint32_t>{ColourRef(0, 0, 200),
                                                       ColourRef(255, 255, 255)}));
  }
  EXPECT_EQ(blueFiles, 1);
}

TEST(WmfWriter, FailuresLeaveNoFile) {
  ScratchFolder folder;
  TestTree tree(400, 300);
  std::string error;
  EXPECT_FALSE(WmfWriter(tree.Source(folder.Path("missing/x.wmf"))).Write(error));
  EXPECT_EQ(error.rfind("Cannot open file for writing!", 0), 0u) << error;
  EXPECT_NE(error.find(folder.Path("missing/x.wmf")), std::string::npos) << error;

  // A curved outline whose polygon needs more points than the 16-bit count can hold.
  std::vector<PwPoint> points{{0, 0}};
  for (int i = 0; i < 11000; ++i) {
    points.insert(points.end(), {{i + 0.2, 5.0}, {i + 0.8, 5.0}, {i + 1.0, 0.0}});
  }
  tree.Add(tree.Root(), Rgb(5, 5, 5), points);
  const std::string path = folder.Path("long.wmf");
  WriteFile(path, "old");
  EXPECT_FALSE(WmfWriter(tree.Source(path)).Write(error));
  EXPECT_NE(error.find("32767"), std::string::npos) << error;
  EXPECT_EQ(ReadFile(path), "old");
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"long.wmf"}));
}

TEST(WmfWriter, RendersInTheRegionsColoursWithLibwmfAndImageMagick) {
  RegionPicture picture;
  ScratchFolder folder;
  const std::string wmf = WriteWmf(picture.tree.Source(folder.Path("render.wmf")));
  const struct {
    const char* reader;
    std::string command;
    std::string output;
    bool (*read)(const std::string&, Raster&);
  } readers[] = {
      {"libwmf",
       "wmf2gd --maxwidth=400 --maxheight=300 --maxpect -t png -o '" + wmf + ".png' '" + wmf + "'",
       wmf + ".png", ReadPng},
      {"ImageMagick",
       "/usr/bin/convert -density 288 '" + wmf + "' -background white -flatten -depth 8 '" + wmf +
           ".ppm'",
       wmf + ".ppm", ReadPpm},
  };
  for (const auto& r : readers) {
    SCOPED_TRACE(r.reader);
    std::string messages;
    ASSERT_EQ(RunCommand(r.command + " 2>&1", &messages), 0) << messages;
    Raster raster;
    ASSERT_TRUE(r.read(r.output, raster)) << messages;
    EXPECT_GT(raster.width, 80);
    ExpectRegionColours(raster);
  }
}
