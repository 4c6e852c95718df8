// Colour analysis of a freshly opened image (few flat colours in long runs can be vectorised at
// once) and the normal and dimmed display palettes of the indexed copy.
#include <bit>
#include <cstring>
#include <vector>

#include "app/image_processor.h"
#include "imageio/dib/dib_toolkit.h"

namespace {

constexpr size_t MaxAnalysedColours = 100;
constexpr int64_t MinRunsForStrictTest = 5000;

bool sameColour(uint32_t a, uint32_t b) { return ((a ^ b) & 0x00FFFFFFu) == 0; }

// The distinct colours of `pixels` in order of first appearance and the number of runs of equal
// colour; false when there are more than 100 colours.
bool countColours(const uint32_t* pixels, int64_t count, std::vector<uint32_t>& colours,
                  int64_t& runs) {
  runs = 0;
  uint32_t runColour = 0;
  for (int64_t i = 0; i < count; ++i) {
    const uint32_t pixel = pixels[i];
    if (runs > 0 && sameColour(pixel, runColour)) continue;
    ++runs;
    runColour = pixel;
    bool known = false;
    for (uint32_t colour : colours)
      if (sameColour(colour, pixel)) {
        known = true;
        break;
      }
    if (known) continue;
    if (colours.size() == MaxAnalysedColours) return false;
    colours.push_back(pixel);
  }
  return true;
}

}  // namespace

bool CImageProcessor::AnalyseColours(bool strict) {
  const int64_t count = int64_t{width_} * height_;
  std::vector<uint32_t> colours;
  int64_t runs = 0;
  bool few = pixels_ && count > 0 && countColours(pixels_, count, colours, runs);
  if (few && strict && runs >= MinRunsForStrictTest) {
    const double meanRun = static_cast<double>(count) / static_cast<double>(runs);
    if (meanRun <= 2.0 || width_ / meanRun > 50.0) few = false;
  }
  if (!few) {
    colourCount_ = 0;
    indexedOnLoad_ = false;
    return false;
  }
  colourCount_ = static_cast<int32_t>(colours.size());
  for (size_t i = 0; i < colours.size(); ++i) palette_[i] = std::bit_cast<RgbQuad>(colours[i]);
  backgroundColour_ = palette_[0];
  indexedOnLoad_ = true;
  releaseHandle();
  return finishCleaning(obtainHandle());
}

bool CImageProcessor::ApplyDimmedPalette() {
  if (!outlineTree_) return true;
  if (!indexedBitmap_ && !makeIndexed()) return false;
  for (int i = 0; i < 256; ++i) {
    RgbQuad& d = dimmedPalette_[i];
    const RgbQuad& c = palette_[i];
    d.blue = static_cast<uint8_t>(255 - (255 - c.blue) / 3);
    d.green = static_cast<uint8_t>(255 - (255 - c.green) / 3);
    d.red = static_cast<uint8_t>(255 - (255 - c.red) / 3);
    d.reserved = 0;
    displayPalette_[i] = d;
  }
  return SetIndexedColours(indexedBitmap_, dimmedPalette_, colourCount_);
}

bool CImageProcessor::ApplyNormalPalette() {
  if (!indexedBitmap_) return false;
  const bool ok = SetIndexedColours(indexedBitmap_, palette_, colourCount_);
  for (int i = 0; i < 256; ++i) {
    displayPalette_[i].blue = palette_[i].blue;
    displayPalette_[i].green = palette_[i].green;
    displayPalette_[i].red = palette_[i].red;
  }
  return ok;
}
