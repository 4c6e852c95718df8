// Progress reporting to the host's sink: what each call reports, when it stays silent, and what
// the caller's image and palette hold after a cancel in each phase.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "halden/halden.h"
#include "tests/halden/images.h"

namespace {

using halden_test::Image;
using halden_test::photoLike;
using halden_test::spareOf;

// Records the calls and asks to cancel once `cancelAtStep` steps (positions above 0) were made.
struct RecordingSink {
  // Holds every title passed to the open callback, in call order; each reporting call in these
  // tests is expected to add exactly one.
  std::vector<std::string> titles;
  // Every position reported, including the 0 that opens each phase, so it can be compared whole
  // against phaseSteps.
  std::vector<int32_t> positions;
  // Counts only positions above 0, so a cancel target of N means N completed steps and the phase
  // openings at 0 never move it.
  int32_t steps = 0;
  int32_t closes = 0;
  int32_t cancelAtStep = 0;  // 0: never
  // Runs after each position is recorded and counted, which lets a test act at a chosen step from
  // inside a running call.
  void (*onStep)(RecordingSink&) = nullptr;

  void install() {
    // The sink carries this object as its context and four callbacks: one for the title, one for
    // position and range, one for the cancel query and one for close. Each callback casts the
    // context back to a RecordingSink.
    HaldenProgressSink sink{this,
                            [](void* self, const char* title) {
                              static_cast<RecordingSink*>(self)->titles.emplace_back(title);
                            },
                            [](void* self, int32_t position, int32_t range) {
                              auto& sink = *static_cast<RecordingSink*>(self);
                              // Every reporting call in these tests uses a range of 100.
                              EXPECT_EQ(range, 100);
                              sink.positions.push_back(position);
                              // A position of 0 starts a phase and is not a step, so steps is 30
                              // after three full phases of 0, 10, ..., 100.
                              if (position > 0) ++sink.steps;
                              if (sink.onStep) sink.onStep(sink);
                            },
                            [](void* self) {
                              auto& sink = *static_cast<RecordingSink*>(self);
                              // A target of 0 never cancels. Any other target is answered yes from
                              // the moment steps reaches it, and on every later query as well.
                              return sink.cancelAtStep > 0 && sink.steps >= sink.cancelAtStep;
                            },
                            [](void* self) { ++static_cast<RecordingSink*>(self)->closes; }};
    halden_setProgressSink(&sink);
  }
};

class HaldenProgress : public testing::Test {
 protected:
  // Clears the process-wide sink, because the one installed refers to this fixture's RecordingSink
  // and must not be called by a later test.
  void TearDown() override { halden_setProgressSink(nullptr); }
  RecordingSink sink;
};

// Expected positions for the given number of phases, each running 0, 10, ..., 100. That is 11
// entries per phase, so phaseSteps(3) has 33 entries, 30 of them above 0.
std::vector<int32_t> phaseSteps(int32_t phases) {
  std::vector<int32_t> positions;
  for (int32_t phase = 0; phase < phases; ++phase) {
    for (int32_t position = 0; position <= 100; position += 10) positions.push_back(position);
  }
  return positions;
}

TEST_F(HaldenProgress, ShapingReportsThreePhasesOfTenSteps) {
  sink.install();
  Image image = photoLike(30, 25);
  // The last argument is the progress flag, and 1 asks for reporting.
  ASSERT_TRUE(fxrt(image.pixels.data(), image.width, image.height, 0, 600, 1));
  // There is one title for the whole call even though three phases are reported, and close is
  // called once at the end.
  EXPECT_EQ(sink.titles, std::vector<std::string>{"Shaping"});
  EXPECT_EQ(sink.positions, phaseSteps(3));
  EXPECT_EQ(sink.closes, 1);
}

TEST_F(HaldenProgress, PaletteBuildingReportsOnePhase) {
  sink.install();
  const Image image = photoLike(30, 25);
  uint32_t palette[256];
  // pk's result is above 0 on success and 0 after a cancel, as the cancel test below checks.
  ASSERT_GT(pk(palette, 30, image.pixels.data(), image.width, image.height, 1), 0);
  EXPECT_EQ(sink.titles, std::vector<std::string>{"Color reduction"});
  EXPECT_EQ(sink.positions, phaseSteps(1));
  EXPECT_EQ(sink.closes, 1);
}

TEST_F(HaldenProgress, SilentWithoutTheFlagAndForTheHandleForms) {
  sink.install();
  // With a target of 1, any call that reported would be cancelled at its first step, so the true
  // results below also show these calls never ask the sink.
  sink.cancelAtStep = 1;
  Image image = photoLike(30, 25);
  uint32_t palette[256];
  EXPECT_TRUE(fxrt(image.pixels.data(), image.width, image.height, 0, 600, 0));
  // 0x100 has a low byte of 0, so it is treated like flag 0.
  EXPECT_TRUE(fxrt(image.pixels.data(), image.width, image.height, 0, 600, 0x100))
      << "only the low byte of the flag counts";
  EXPECT_GT(pk(palette, 30, image.pixels.data(), image.width, image.height, 0), 0);

  HBITMAP section = halden_test::sectionOf(image);
  ASSERT_NE(section, nullptr);
  // The handle form stays silent even when given flag 1.
  EXPECT_GT(pkh(palette, 30, section, 1), 0);
  DeleteBitmap(section);
  EXPECT_TRUE(sink.titles.empty());
  EXPECT_TRUE(sink.positions.empty());
}

// TearDown has cleared the sink, so flag 1 has nothing to report to and the call must run to the
// end.
TEST_F(HaldenProgress, WithoutASinkNothingIsCancelled) {
  Image image = photoLike(30, 25);
  EXPECT_TRUE(fxrt(image.pixels.data(), image.width, image.height, 0, 600, 1));
}

TEST_F(HaldenProgress, SinkWithoutCallbacksIsHarmless) {
  // A value-initialised sink has a null context and null callbacks, and a reporting call must
  // still complete.
  const HaldenProgressSink empty{};
  halden_setProgressSink(&empty);
  Image image = photoLike(30, 25);
  EXPECT_TRUE(fxrt(image.pixels.data(), image.width, image.height, 0, 600, 1));
}

// Cancel during smoothing (steps 1-10) or classification (11-20): image unchanged. During
// recolouring (21-30): the rows recoloured so far and every flag are kept, the rest keep their
// colour from before recolouring.
TEST_F(HaldenProgress, ShapingCancelInEachPhase) {
  const Image original = photoLike(40, 40, 3);
  // This uncancelled, silent run is the reference for what the partial results should hold.
  Image finished = original;
  ASSERT_TRUE(fxrt(finished.pixels.data(), finished.width, finished.height, 0, 600, 0));

  // The cancel points cover the first, a middle and the last step of both the smoothing and
  // classification phases.
  for (int32_t cancelAt : {1, 5, 10, 11, 15, 20}) {
    // Resetting clears the counts, titles and positions of the previous run before the sink is
    // installed again.
    sink = RecordingSink{};
    sink.cancelAtStep = cancelAt;
    sink.install();
    Image image = original;
    EXPECT_FALSE(fxrt(image.pixels.data(), image.width, image.height, 0, 600, 1)) << cancelAt;
    EXPECT_EQ(image.pixels, original.pixels) << "cancel at step " << cancelAt;
    // The call stops right after the step on which cancel first answers yes, so no further steps
    // are reported.
    EXPECT_EQ(sink.steps, cancelAt);
    // Close is still called exactly once when the call is cancelled.
    EXPECT_EQ(sink.closes, 1);
  }

  for (int32_t tenths : {1, 5, 9}) {
    sink = RecordingSink{};
    // Recolouring is steps 21 to 30, so 20 + tenths cancels after that many tenths of it; tenths 5
    // gives step 25.
    sink.cancelAtStep = 20 + tenths;
    sink.install();
    Image image = original;
    EXPECT_FALSE(fxrt(image.pixels.data(), image.width, image.height, 0, 600, 1));
    // For the 40-row image with tenths 5, 40 * 5 / 10 = 20 rows are done, which is 800 pixels;
    // tenths 1 gives 4 rows, 160 pixels.
    const size_t doneRows = static_cast<size_t>(image.height * tenths / 10);
    const size_t donePixels = doneRows * image.width;
    int32_t notRecoloured = 0;
    for (size_t i = 0; i < image.pixels.size(); ++i) {
      ASSERT_EQ(spareOf(image.pixels[i]), spareOf(finished.pixels[i])) << i;
      if (i < donePixels) {
        ASSERT_EQ(image.pixels[i], finished.pixels[i]) << "recoloured row pixel " << i;
      } else if (image.pixels[i] != finished.pixels[i]) {
        ++notRecoloured;
      }
    }
    // At least one pixel past the finished rows differs from the reference, which shows the cancel
    // really stopped recolouring early.
    EXPECT_GT(notRecoloured, 0) << tenths << " tenths";
  }
}

TEST_F(HaldenProgress, PaletteCancelGivesNoColoursAndLeavesThePalette) {
  const Image image = photoLike(30, 25);
  for (int32_t cancelAt : {1, 6, 10}) {
    sink = RecordingSink{};
    sink.cancelAtStep = cancelAt;
    sink.install();
    // The 0xDEADBEEF fill makes any write to the palette visible.
    std::vector<uint32_t> palette(256, 0xDEADBEEF);
    EXPECT_EQ(pk(palette.data(), 30, image.pixels.data(), image.width, image.height, 1), 0);
    EXPECT_EQ(palette, std::vector<uint32_t>(256, 0xDEADBEEF));
    EXPECT_EQ(sink.closes, 1);
  }
}

// A call made while another holds the progress slot runs silently (and is not cancelled).
TEST_F(HaldenProgress, NestedCallDoesNotTakeTheSlot) {
  // Static, so the captureless callback, a plain function pointer, can store the nested result.
  static uint8_t nestedCount = 0;
  sink.onStep = [](RecordingSink& self) {
    // Acts once, on the outer call's third completed step.
    if (self.steps != 3) return;
    self.cancelAtStep = 1;  // would cancel the nested call if it reported
    const Image inner = photoLike(30, 25);
    uint32_t palette[256];
    nestedCount = pk(palette, 30, inner.pixels.data(), inner.width, inner.height, 1);
    // Restoring 0 keeps the outer call from being cancelled at its next query, since steps is
    // already above 1.
    self.cancelAtStep = 0;
  };
  sink.install();
  Image image = photoLike(30, 25);
  EXPECT_TRUE(fxrt(image.pixels.data(), image.width, image.height, 0, 600, 1));
  // A nested result above 0 means the nested call was not cancelled despite the target of 1.
  EXPECT_GT(nestedCount, 0);
  // Only the outer call's title appears, so the nested call reported nothing.
  EXPECT_EQ(sink.titles, std::vector<std::string>{"Shaping"});
  EXPECT_EQ(sink.closes, 1);
}

}  // namespace
