// Enhanced metafiles: the frame and the scale to reference-device pixels, the records of a
// filled and an outline-only drawing, the background rule, writing from several threads at
// once, and renders by Inkscape that show the regions in their colours where they lie.
#include <gtest/gtest.h>

#include <map>
#include <thread>

#include "export/emf_writer.h"
#include "region_picture.h"

namespace {

constexpr uint32_t EmrHeader = 1, EmrPolyBezier16 = 85, EmrCreatePen = 38,
                   EmrCreateBrush = 39, EmrStrokeAndFillPath = 63, EmrStrokePath = 64,
                   EmrBeginPath = 59, EmrEof = 14;

// The records of an enhanced metafile, each size checked against the bytes present.
struct EmfFile {
  std::string bytes;
  struct Record {
    uint32_t type;
    size_t at;
  };
  std::vector<Record> records;
  std::map<uint32_t, int> counts;

  uint32_t U32(size_t at) const {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | uint8_t(bytes.at(at + size_t(i)));
    return value;
  }
  int32_t I32(size_t at) const { return int32_t(U32(at)); }
  int16_t I16(size_t at) const {
    return int16_t(uint8_t(bytes.at(at)) | uint8_t(bytes.at(at + 1)) << 8);
  }
  // Fill colours of the brushes, as 0x00BBGGRR.
  std::vector<uint32_t> BrushColours() const {
    std::vector<uint32_t> colours;
    for (const Record& r : records) {
      if (r.type == EmrCreateBrush) colours.push_back(U32(r.at + 16));
    }
    return colours;
  }
  std::vector<uint32_t> PenColours() const {
    std::vector<uint32_t> colours;
    for (const Record& r : records) {
      if (r.type == EmrCreatePen) colours.push_back(U32(r.at + 24));
    }
    return colours;
  }
};

void ReadEmf(const std::string& path, EmfFile& file) {
  file.bytes = ReadFile(path);
  size_t at = 0;
  while (at < file.bytes.size()) {
    ASSERT_LE(at + 8, file.bytes.size());
    const uint32_t type = file.U32(at), size = file.U32(at + 4);
    ASSERT_GE(size, 8u);
    ASSERT_EQ(size % 4, 0u);
    ASSERT_LE(at + size, file.bytes.size()) << "record past the end";
    file.records.push_back({type, at});
    ++file.counts[type];
    at += size;
  }
  ASSERT_FALSE(file.records.empty());
  EXPECT_EQ(file.records.front().type, EmrHeader);
  EXPECT_EQ(file.records.back().type, EmrEof);
  EXPECT_EQ(file.U32(48), file.bytes.size()) << "header's file size";
  EXPECT_EQ(file.U32(52), file.records.size()) << "header's record count";
}

uint32_t ColourRef(int red, int green, int blue) { return red | green << 8 | blue << 16; }

std::string WriteEmf(const ExportSource& source) {
  std::string error;
  EXPECT_TRUE(EmfWriter(source).Write(error)) << error;
  return source.targetPath;
}

// Renders with Inkscape at 400 pixels wide on white.
bool RenderWithInkscape(const std::string& emf, Raster& raster, std::string& output) {
  const std::string png = emf + ".png";
  const int status = RunCommand("inkscape '" + emf + "' --export-type=png --export-filename='" +
                                    png + "' --export-width=400 --export-background=white "
                                    "--export-background-opacity=1 2>&1",
                                &output);
  return status == 0 && ReadPng(png, raster);
}

}  // namespace

TEST(EmfWriter, FrameAndScaleOfA400By300Picture) {
  // Frame: the picture at 2834 pixels per metre in hundredths of a millimetre. Reference
  // pixels per image pixel: 14114 / (320 mm * 100 * 400 / 1024 pixels) = 1.129.
  TestTree tree(400, 300);
  tree.Add(tree.Root(), Rgb(10, 20, 30), {{100, 50}, {200, 50}, {300, 250.9}, {100, 50}});
  ScratchFolder folder;
  EmfFile emf;
  ReadEmf(WriteEmf(tree.Source(folder.Path("f.emf"))), emf);
  EXPECT_EQ(emf.I32(24), 0);
  EXPECT_EQ(emf.I32(28), 0);
  EXPECT_EQ(emf.I32(32), 400 * 100000 / 2834);
  EXPECT_EQ(emf.I32(36), 300 * 100000 / 2834);
  ASSERT_EQ(emf.counts[EmrPolyBezier16], 1);
  for (const auto& r : emf.records) {
    if (r.type != EmrPolyBezier16) continue;
    ASSERT_EQ(emf.U32(r.at + 24), 4u);
    const double e = 14114.0 / 12500.0;
    const std::pair<double, double> expected[] = {{100, 50}, {200, 50}, {300, 250.9}, {100, 50}};
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(emf.I16(r.at + 28 + 4 * i), int(e * expected[i].first)) << i;
      EXPECT_EQ(emf.I16(r.at + 30 + 4 * i), int(e * expected[i].second)) << i;
    }
  }
  EXPECT_EQ(emf.BrushColours(), (std::vector<uint32_t>{ColourRef(10, 20, 30)}));
}

TEST(EmfWriter, FilledOrOutlinesOnlyAndTheBackgroundRule) {
  RegionPicture picture;
  ScratchFolder folder;
  ExportSource source = picture.tree.Source(folder.Path("filled.emf"));
  EmfFile filled;
  ReadEmf(WriteEmf(source), filled);
  EXPECT_EQ(filled.counts[EmrBeginPath], 5);
  EXPECT_EQ(filled.counts[EmrStrokeAndFillPath], 5);
  EXPECT_EQ(filled.counts[EmrStrokePath], 0);
  const std::vector<uint32_t> colours{ColourRef(255, 255, 255), ColourRef(220, 0, 0),
                                      ColourRef(0, 0, 200), ColourRef(0, 160, 0),
                                      ColourRef(230, 210, 0)};
  EXPECT_EQ(filled.BrushColours(), colours);
  EXPECT_EQ(filled.PenColours(), colours);

  // Outlines only: one black pen, every path stroked, nothing filled; without the
  // background the white ground is left out.
  source.options.emfNoColour = true;
  source.options.emfKeepBackground = false;
  source.targetPath = folder.Path("outlines.emf");
  EmfFile outlines;
  ReadEmf(WriteEmf(source), outlines);
  EXPECT_EQ(outlines.counts[EmrBeginPath], 4);
  EXPECT_EQ(outlines.counts[EmrStrokePath], 4);
  EXPECT_EQ(outlines.counts[EmrStrokeAndFillPath], 0);
  EXPECT_TRUE(outlines.BrushColours().empty());
  EXPECT_EQ(outlines.PenColours(), (std::vector<uint32_t>{ColourRef(0, 0, 0)}));
}

TEST(EmfWriter, SeveralThreadsWriteTheSameFiles) {
  // libEMF keeps its drawing objects in one global table; recordings made at the same time
  // must still each get their own pens and brushes.
  TestTree tree(120, 120);
  for (int i = 0; i < 400; ++i) {
    const int x = i % 20 * 6, y = i / 20 * 6;
    tree.AddRectangle(tree.Root(), Rgb(uint8_t(i), uint8_t(i / 2), 7), x, y, x + 5, y + 5);
  }
  tree.Flip();
  ScratchFolder folder;
  const std::string reference = ReadFile(WriteEmf(tree.Source(folder.Path("one.emf"))));
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 5; ++i) {
        std::string error;
        const std::string path = folder.Path("t" + std::to_string(t) + "-" + std::to_string(i) + ".emf");
        EmfWriter(tree.Source(path)).Write(error);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < 4; ++t) {
    for (int i = 0; i < 5; ++i) {
      const std::string name = "t" + std::to_string(t) + "-" + std::to_string(i) + ".emf";
      EXPECT_EQ(ReadFile(folder.Path(name)), reference) << name;
    }
  }
}

TEST(EmfWriter, FrameBeyondItsRangeIsRefused) {
  TestTree tree(2000000000, 10);
  ScratchFolder folder;
  ExportSource source = tree.Source(folder.Path("big.emf"));
  source.resolution = 1;
  std::string error;
  EXPECT_FALSE(EmfWriter(source).Write(error));
  EXPECT_NE(error.find(source.targetPath), std::string::npos) << error;
  EXPECT_TRUE(folder.Names().empty());
}

TEST(EmfWriter, RendersWithInkscapeInTheRegionsColours) {
  RegionPicture picture;
  ScratchFolder folder;
  Raster raster;
  std::string output;
  ASSERT_TRUE(RenderWithInkscape(WriteEmf(picture.tree.Source(folder.Path("render.emf"))),
                                 raster, output))
      << output;
  ExpectRegionColours(raster);
}

TEST(EmfWriter, OutlinesOnlyRenderAsOutlines) {
  RegionPicture picture;
  ScratchFolder folder;
  ExportSource source = picture.tree.Source(folder.Path("outlines.emf"));
  source.options.emfNoColour = true;
  Raster raster;
  std::string output;
  ASSERT_TRUE(RenderWithInkscape(WriteEmf(source), raster, output)) << output;
  // Region centres stay white; the red region's left edge (column 2, plus the tree's one
  // column offset) is drawn dark.
  for (const auto& probe : RegionPicture::Probes) {
    const uint8_t* pixel = PixelAt(raster, probe);
    EXPECT_GT(pixel[0] + pixel[1] + pixel[2], 3 * 250) << probe.x << ", " << probe.y;
  }
  int darkest = 3 * 255;
  const int y = int(7.0 / 30 * raster.height);
  for (int x = int(2.0 / 40 * raster.width); x <= int(4.0 / 40 * raster.width); ++x) {
    const uint8_t* pixel = raster.At(x, y);
    darkest = std::min(darkest, pixel[0] + pixel[1] + pixel[2]);
  }
  EXPECT_LT(darkest, 3 * 128);
}
