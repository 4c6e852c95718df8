// Replays the fuzzer's seeds and the inputs that once broke the reader: each must load or fail
// cleanly (the sanitizer build catches any bad read or leak).
#include <gtest/gtest.h>

#include "tests/imageio/bmp/bmp_test_support.h"

TEST(BmpFuzzInputs, LoadOrFailCleanly) {
  const std::vector<std::string> inputs = FuzzInputs("bmp", "bmp_reader");
  ASSERT_FALSE(inputs.empty());
  for (const std::string& path : inputs) {
    SCOPED_TRACE(path);
    LoadedBmp bmp;
    Load(path, bmp);
    EXPECT_EQ(bmp.ok, bmp.error.empty()) << bmp.error;
    ProbeBmpSize(path);
  }
}
