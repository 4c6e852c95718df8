// Malformed metafiles: broken record lengths end the play, impossible counts and offsets skip
// their record, and nothing reads outside the file. The fuzz target's saved inputs are replayed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "metafile_bytes.h"

// The fuzz target is linked into the test; FuzzInputsReplay expects it to return 0 for every saved
// input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

constexpr uint32_t Red = 0x0000FF, Blue = 0xFF0000;
constexpr uint32_t RedPixel = 0xFF0000, BluePixel = 0x0000FF, WhitePixel = 0xFFFFFF;

// Red over the left half, then `bad` bytes as a record, then blue over the right half.
Bytes AroundBadRecord(const Bytes& bad) {
  EmfBuilder emf(0, 0, Frame1000, Frame1000);
  SolidBrush(emf, 1, Red);
  emf.record(EmrRectangle, {0, 0, 500, 1000});
  Bytes bytes = emf.finish();
  // The last 20 bytes are the end record written by finish; without removing them, play would stop
  // before the bad record.
  bytes.resize(bytes.size() - 20);  // drop the end record, then add the bad one
  bytes.insert(bytes.end(), bad.begin(), bad.end());
  EmfBuilder tail(0, 0, Frame1000, Frame1000);
  SolidBrush(tail, 2, Blue);
  tail.record(EmrRectangle, {500, 0, 1000, 1000});
  const Bytes rest = tail.finish();
  // Skips the tail's 108-byte header so only its records and end record follow the bad one.
  bytes.insert(bytes.end(), rest.begin() + 108, rest.end());
  // The header's total size covers it all.
  const uint32_t total = static_cast<uint32_t>(bytes.size());
  // The total file size sits at offset 48 of the header; leaving the first builder's total would
  // cut the file short of the tail.
  for (int i = 0; i < 4; ++i) bytes[48 + i] = static_cast<uint8_t>(total >> (8 * i));
  return bytes;
}

// The size is written as given, whatever the parameter count, so a record can claim more or fewer
// bytes than it carries.
Bytes Record(uint32_t type, uint32_t size, const std::vector<uint32_t>& params) {
  Bytes out;
  PutU32(out, type);
  PutU32(out, size);
  for (uint32_t v : params) PutU32(out, v);
  return out;
}

struct BadRecord {
  const char* name;
  Bytes record;
  bool playGoesOn;  // whether the blue half after the record is drawn
};

void PrintTo(const BadRecord& c, std::ostream* os) { *os << c.name; }

class BadRecords : public ::testing::TestWithParam<BadRecord> {};

TEST_P(BadRecords, NeverReadOutsideTheRecord) {
  std::string error;
  const RgbImage image = RenderBytes(std::string(GetParam().name) + ".emf", AroundBadRecord(GetParam().record), &error);
  ASSERT_EQ(image.width, 1000) << error;
  EXPECT_EQ(image.at(250, 500), RedPixel);
  EXPECT_EQ(image.at(750, 500), GetParam().playGoesOn ? BluePixel : WhitePixel);
}

// Sizes below 8, not a multiple of 4, or past the file end stop play, so the blue half stays
// white. The polygon record is 36 bytes (8 + 16 bounds + 4 count + one 8-byte point) but claims
// 0x40000000 points; the polypolygon counts 1 + 1 disagree with its total of 3; the truncated
// rectangle carries one parameter of four.
INSTANTIATE_TEST_SUITE_P(
    Records, BadRecords,
    ::testing::Values(
        BadRecord{"size_below_eight", Record(EmrSaveDc, 4, {0}), false},
        BadRecord{"size_not_multiple_of_four", Record(EmrSaveDc, 10, {0, 0}), false},
        BadRecord{"size_beyond_file", Record(EmrSaveDc, 0x7FFFFFF0, {}), false},
        // Point counts that the record cannot hold: skipped, nothing allocated for them.
        BadRecord{"polygon_count_too_large", Record(EmrPolygon, 36, {0, 0, 0, 0, 0x40000000, 1, 1}), true},
        BadRecord{"polypolygon_counts_disagree",
                  Record(91, 48, {0, 0, 0, 0, 2, 3, 1, 1, 0, 0}), true},
        BadRecord{"polypolygon_polygon_count_huge",
                  Record(91, 40, {0, 0, 0, 0, 0xFFFFFFFF, 0xFFFFFFFF, 0, 0}), true},
        BadRecord{"text_offsets_outside", Record(EmrExtTextOutW, 76,
                                                 {0, 0, 0, 0, 1, 0, 0, 10, 10, 1000, 0xFFFFFF00, 0, 0, 0, 0, 0,
                                                  0xFFFFFFF0}),
                  true},
        BadRecord{"region_count_huge", Record(75, 48, {32, 5, 32, 1, 0x10000000, 0, 0, 0, 0, 0}), true},
        BadRecord{"truncated_parameters", Record(EmrRectangle, 12, {0}), true},
        BadRecord{"bitblt_offsets_outside",
                  Record(EmrBitBlt, 100, {0, 0, 0, 0, 0, 0, 10, 10, 0xCC0020, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                          0xFFFFFFF0, 40, 0xFFFFFFF0, 4}),
                  true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Robustness, DeepSavesAndStrayRestores) {
  EmfBuilder emf(0, 0, Frame1000, Frame1000);
  SolidBrush(emf, 1, Red);
  // 3000 nested saves, then restores far out of range on both sides and one of 1; none may stop
  // play, and red was selected before the saves, so the full-canvas rectangle is red.
  for (int i = 0; i < 3000; ++i) emf.record(EmrSaveDc, {});
  emf.record(EmrRestoreDc, {-2000000000});
  emf.record(EmrRestoreDc, {2000000000});
  emf.record(EmrRestoreDc, {1});
  emf.record(EmrRectangle, {0, 0, 1000, 1000});
  const RgbImage image = RenderBytes("deep_saves.emf", emf.finish());
  ASSERT_EQ(image.width, 1000);
  EXPECT_EQ(image.at(500, 500), RedPixel);
}

TEST(Robustness, FarAwayCoordinatesAreDropped) {
  EmfBuilder emf(0, 0, Frame1000, Frame1000);
  SolidBrush(emf, 1, Red);
  emf.record(EmrSetMapMode, {8});
  emf.record(EmrSetViewportExtEx, {1000000, 1000000});
  // Scaled by the huge viewport, this ellipse lies far beyond any pixel range; the white
  // bottom-right shows it drew nothing, while the red top-left shows play went on after mode 1 was
  // set again.
  emf.record(EmrEllipse, {-2000000000, -2000000000, 2000000000, 2000000000});
  emf.record(EmrSetMapMode, {1});
  emf.record(EmrRectangle, {0, 0, 500, 500});
  const RgbImage image = RenderBytes("far_away.emf", emf.finish());
  ASSERT_EQ(image.width, 1000);
  EXPECT_EQ(image.at(250, 250), RedPixel);
  EXPECT_EQ(image.at(750, 750), WhitePixel);
}

TEST(Robustness, WindowsRecordWithBrokenLengthEndsThePlay) {
  // The rectangle record below needs 7 words (4-byte size, 2-byte function, four 2-byte
  // parameters); 0 and 2 are too small and 0x7FFFFFFF runs past the file.
  for (const uint32_t words : {0u, 2u, 0x7FFFFFFFu}) {
    WmfBuilder wmf;
    wmf.record(MetaSetWindowExt, {1000, 1000});
    wmf.raw(MetaCreateBrushIndirect, {0, 0, 0xFF, 0, 0, 0, 0, 0});
    wmf.record(MetaSelectObject, {0});
    // Parameters run bottom, right, top, left, so this fills the left half; the broken record
    // after it would fill the right half.
    wmf.record(MetaRectangle, {1000, 500, 0, 0});
    Bytes bytes = wmf.finish();
    // The last 6 bytes are the end record, removed so the broken record comes last.
    bytes.resize(bytes.size() - 6);  // the end record
    PutU32(bytes, words);
    PutU16(bytes, MetaRectangle);
    for (int16_t v : {1000, 1000, 0, 500}) PutU16(bytes, static_cast<uint16_t>(v));
    const RgbImage image = RenderBytes("broken_length.wmf", bytes);
    ASSERT_EQ(image.width, 1000) << words;
    EXPECT_EQ(image.at(250, 500), RedPixel);
    EXPECT_EQ(image.at(750, 500), WhitePixel) << words;
  }
}

// Every input the fuzz target keeps (starting corpus and inputs that once failed) plays cleanly.
TEST(Robustness, FuzzInputsReplay) {
  // Counts replayed inputs so that a missing or empty inputs folder fails the test instead of
  // passing with nothing run.
  size_t replayed = 0;
  for (const char* folder : {"seeds", "regressions"}) {
    const std::filesystem::path dir = std::filesystem::path(METAFILE_FUZZ_INPUTS) / folder;
    // A missing folder is skipped; only the total has to be above zero.
    if (!std::filesystem::exists(dir)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      std::ifstream in(entry.path(), std::ios::binary);
      const Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      SCOPED_TRACE(entry.path().string());
      EXPECT_EQ(LLVMFuzzerTestOneInput(bytes.data(), bytes.size()), 0);
      ++replayed;
    }
  }
  EXPECT_GT(replayed, 0u) << "no fuzz inputs found under " << METAFILE_FUZZ_INPUTS;
}

}  // namespace
