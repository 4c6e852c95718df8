// Replays the fuzzer's seeds and the inputs that once broke the reader: each must load or fail
// cleanly (the sanitizer build catches any bad read or leak).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/imageio/bmp/bmp_test_support.h"

TEST(BmpFuzzInputs, LoadOrFailCleanly) {
  const char* source = std::getenv("DORN_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  const std::filesystem::path root = std::filesystem::path(source) / "tests/fuzz/bmp/bmp_reader";
  int replayed = 0;
  for (const char* kind : {"seeds", "regressions"}) {
    if (!std::filesystem::exists(root / kind)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(root / kind)) {
      SCOPED_TRACE(entry.path().string());
      LoadedBmp bmp;
      Load(entry.path().string(), bmp);
      EXPECT_EQ(bmp.ok, bmp.error.empty()) << bmp.error;
      ProbeBmpSize(entry.path().string());
      ++replayed;
    }
  }
  EXPECT_GT(replayed, 0);
}
