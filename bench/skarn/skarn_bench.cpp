// Cleanup and outline extraction on a 4000 x 3000 picture of some 100 000 regions: wavy brick
// cells in eight colours (three of them close to others) with scattered one-pixel speckles.
// Reports nanoseconds per pixel for each call separately.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "skarn/skarn.h"

namespace {

constexpr int32_t Width = 4000;
constexpr int32_t Height = 3000;
constexpr int32_t SpeckleSize = 4;
constexpr int32_t ColourDistance = 30;

// Mixes two coordinates into a deterministic pseudo-random value, so every run builds exactly the
// same picture without a random generator.
uint32_t hash(uint32_t a, uint32_t b) {
  uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  return h ^ (h >> 12);
}

std::vector<uint32_t> makePicture() {
  // The close pairs differ only slightly; for example 0x202020 and 0x242424 differ by 4 in each
  // channel.
  const uint32_t palette[8] = {0x202020, 0xE0E0E0, 0x3060C0, 0xC03020,
                               0x30A040, 0x242424, 0x3262C2, 0xDCDCDC};
  std::vector<uint32_t> pixels(static_cast<size_t>(Width) * Height);
  for (int32_t y = 0; y < Height; ++y) {
    for (int32_t x = 0; x < Width; ++x) {
      // Each wobble is 0 to 2 pixels and stays constant over 3 x 4 pixel blocks, so cell edges
      // come out jagged. Rows are 9 pixels high and columns 11 wide, and odd rows are shifted by 5
      // to make the brick pattern. For example, (x 20, y 10) with no wobble lands in row 1 and
      // column (20 + 5) / 11 = 2.
      const int32_t wobbleX = static_cast<int32_t>(hash(x / 3, y / 4) % 3);
      const int32_t wobbleY = static_cast<int32_t>(hash(y / 3, x / 4 + 7) % 3);
      const int32_t row = (y + wobbleY) / 9;
      const int32_t column = (x + wobbleX + (row % 2) * 5) / 11;
      uint32_t colour = palette[hash(column, row) % 8];
      // About one pixel in 400 gets its own palette colour, roughly 30 000 speckles over the 12
      // 000 000 pixels.
      if (hash(x, y + 1000000) % 400 == 0) colour = palette[hash(x, y) % 8];
      pixels[static_cast<size_t>(y) * Width + x] = colour;
    }
  }
  return pixels;
}

struct Picture {
  // The pixels are kept in a vector so that restore can put the original picture back into the
  // bitmap before each run.
  Picture() : pixels(makePicture()) {
    BitmapInfoHeader header;
    header.width = Width;
    header.height = Height;
    header.bitCount = 32;
    bitmap = CreateDibSection(header, nullptr, &bits);
    restore();
  }
  ~Picture() { DeleteBitmap(bitmap); }
  // Copies 4 bytes per pixel, which matches the 32-bit DIB made in the constructor.
  void restore() { std::memcpy(bits, pixels.data(), pixels.size() * 4); }

  std::vector<uint32_t> pixels;
  HBITMAP bitmap = nullptr;
  void* bits = nullptr;
};

// Built on first use and shared by both benchmarks, so the slow hashing of 12 million pixels runs
// once and always outside the timed loops.
Picture& picture() {
  static Picture shared;
  return shared;
}

// The count covers every iteration, so the value is total time over total pixels. For example, 3
// runs over 0.36 s gives 0.36 / 36 000 000 = 10 ns.
void reportPerPixel(benchmark::State& state) {
  // Seconds per pixel, printed with an SI prefix (n = nanoseconds), from the CPU time.
  state.counters["per_pixel"] = benchmark::Counter(
      static_cast<double>(Width) * Height * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Counts only the direct children of the root, by walking its linked cell list. A null tree gives
// 0.
int regionCount(SkarnHandle handle) {
  PwCtree* tree = skarn_createOutlines(handle, true, nullptr);
  int count = 0;
  for (PwCtreeCell* cell = tree ? tree->children : nullptr; cell; cell = cell->next) ++count;
  freeTree(tree);
  return count;
}

void BM_Cleanup(benchmark::State& state) {
  Picture& p = picture();
  SkarnHandle handle = nullptr;
  for (auto _ : state) {
    // Freeing the previous handle and restoring the pixels are kept out of the timing, so each
    // timed dtclup starts from the original picture and a null handle.
    state.PauseTiming();
    p.restore();
    dtDM(handle);
    handle = nullptr;
    state.ResumeTiming();
    if (!dtclup(&handle, p.bitmap, SpeckleSize, ColourDistance, true)) state.SkipWithError("dtclup failed");
  }
  reportPerPixel(state);
  // The last iteration's handle gives the count after cleanup. A second handle, made with speckle
  // size and distance 0 and cleaning off, gives the count before cleanup for comparison.
  state.counters["regions_after"] = regionCount(handle);
  dtDM(handle);
  handle = nullptr;
  p.restore();
  dtclup(&handle, p.bitmap, 0, 0, false);
  state.counters["regions_before"] = regionCount(handle);
  dtDM(handle);
}

// Extraction as the pipeline runs it: from the handle that cleanup left, or from a fresh
// handle made without cleaning (state.range(0) == 0).
void BM_Extraction(benchmark::State& state) {
  Picture& p = picture();
  p.restore();
  SkarnHandle handle = nullptr;
  const bool afterCleanup = state.range(0) != 0;
  // The handle is built once, outside the loop. Only extraction is timed; freeing each tree is
  // paused.
  dtclup(&handle, p.bitmap, afterCleanup ? SpeckleSize : 0, afterCleanup ? ColourDistance : 0, afterCleanup);
  for (auto _ : state) {
    PwCtree* tree = skarn_createOutlines(handle, true, nullptr);
    if (!tree) state.SkipWithError("extraction failed");
    state.PauseTiming();
    freeTree(tree);
    state.ResumeTiming();
  }
  reportPerPixel(state);
  dtDM(handle);
}

BENCHMARK(BM_Cleanup)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Extraction)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
