// The whole trace on a small picture: cleanup with the image changed in place, outline
// extraction, the trace builder, curve conversion, the vertical flip and release. Every stage
// must succeed on any picture, and the tree must keep the shape each stage promises.
//
// Input, read from its end: width and height (1 to 64), speckle size, colour distance, Bezier
// tolerance, flags and 2 to 6 palette colours. The bytes left over are the pixels as runs: each
// byte is a palette entry (low three bits) repeated (high five bits + 1) times in storage
// order, the bytes reused cyclically until the picture is full.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <unordered_set>
#include <vector>

#include "morvik/morvik.h"
#include "platform/dib_section.h"
#include "quenby/quenby.h"
#include "skarn/skarn.h"
#include "tree_invariants.h"

namespace {

constexpr int32_t MaxSide = 64;
constexpr size_t MaxPaintedPixels = 32 * 32;
constexpr uint32_t Unpainted = 0xFFFFFFFFu;  // no colour of a picture: the fourth byte is dropped

struct Settings {
  int32_t width = 0;
  int32_t height = 0;
  int32_t speckleSize = 0;
  int32_t colourDistance = 0;
  double tolerance = 0.0;  // pixels
  int32_t fitGroups = 0;
  bool alsoCentres = false;  // convert along the pixel centres as well
};

Settings ReadSettings(FuzzedDataProvider& input) {
  Settings settings;
  settings.width = input.ConsumeIntegralInRange<int32_t>(1, MaxSide);
  settings.height = input.ConsumeIntegralInRange<int32_t>(1, MaxSide);
  settings.speckleSize = input.ConsumeIntegralInRange<int32_t>(-1, 64);
  settings.colourDistance = input.ConsumeIntegralInRange<int32_t>(-1, 2400);
  settings.tolerance = input.ConsumeIntegralInRange<int32_t>(-5, 250) / 10.0;
  settings.fitGroups = input.ConsumeIntegral<int32_t>();
  settings.alsoCentres = input.ConsumeBool();
  return settings;
}

// Palette entries blue | green << 8 | red << 16; the fourth byte is usually 0 but may carry
// anything, as an alpha channel read from a file would.
std::vector<uint32_t> ReadPalette(FuzzedDataProvider& input) {
  const bool keepFourthByte = input.ConsumeBool();
  std::vector<uint32_t> palette(input.ConsumeIntegralInRange<size_t>(2, 6));
  for (uint32_t& colour : palette) {
    colour = input.ConsumeIntegral<uint32_t>();
    if (!keepFourthByte) colour &= 0x00FFFFFFu;
  }
  return palette;
}

void PaintRuns(const std::vector<uint8_t>& runs, const std::vector<uint32_t>& palette,
               uint32_t* pixels, size_t count) {
  size_t next = 0;
  for (size_t at = 0; at < count; ++next) {
    const uint8_t run = runs.empty() ? 0 : runs[next % runs.size()];
    const uint32_t colour = palette[(run & 7u) % palette.size()];
    for (size_t n = (run >> 3) + 1; n > 0 && at < count; --n) pixels[at++] = colour;
  }
}

// A 32-bit bottom-up working bitmap holding the picture; null when it cannot be made.
HBITMAP MakePicture(const Settings& settings, const std::vector<uint32_t>& palette,
                    const std::vector<uint8_t>& runs) {
  BitmapInfoHeader header;
  header.width = settings.width;
  header.height = settings.height;
  header.bitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDibSection(header, nullptr, &bits);
  if (bitmap) {
    PaintRuns(runs, palette, static_cast<uint32_t*>(bits),
              static_cast<size_t>(settings.width) * settings.height);
  }
  return bitmap;
}

// The pixels of a 32-bit bitmap in storage order (row 0 at the bottom, as lattice y runs).
std::vector<uint32_t> PixelsOf(HBITMAP bitmap) {
  BitmapObject object;
  Require(GetBitmapObject(bitmap, object) && object.bitsPixel == 32, "the working bitmap is gone");
  const auto* bits = static_cast<const uint32_t*>(object.bits);
  return std::vector<uint32_t>(bits, bits + static_cast<size_t>(object.width) * object.height);
}

// As extracted: regions under the root, each with its holes below it and nothing deeper, no
// points, every chain closed on the lattice, and the regions less their holes cover every
// pixel exactly once. Returns the region records.
std::vector<PwCtree*> RequireExtracted(PwCtree* root, int32_t width, int32_t height) {
  RequireOwnedOnce(root);
  std::vector<PwCtree*> regions;
  int64_t coveredPixels = 0;
  for (PwCtreeCell* cell = root->children; cell; cell = cell->next) {
    PwCtree* region = cell->record;
    Require(region != nullptr, "extraction left a cell without a region");
    Require(IsClosedOnLattice(*region, width, height), "an outer boundary is not closed on the lattice");
    Require(region->pointCount == 0 && !region->points, "an extracted region has points");
    coveredPixels += std::abs(SignedArea(*region, width));
    regions.push_back(region);
    for (PwCtreeCell* holeCell = region->children; holeCell; holeCell = holeCell->next) {
      const PwCtree* hole = holeCell->record;
      Require(hole != nullptr, "extraction left a cell without a hole");
      Require(IsClosedOnLattice(*hole, width, height), "a hole is not closed on the lattice");
      Require(!hole->children && hole->pointCount == 0 && !hole->points,
              "an extracted hole has children or points");
      coveredPixels -= std::abs(SignedArea(*hole, width));
    }
  }
  Require(coveredPixels == int64_t{width} * height, "regions less holes do not cover the image");
  return regions;
}

// After the trace builder: every region still in the tree once, drawable, top-level regions
// unmarked and moved ones marked, and every other record a group holding two or more regions.
void RequireNested(PwCtree* root, const std::vector<PwCtree*>& regions) {
  const std::vector<PwCtree*> records = RequireOwnedOnce(root);
  const std::unordered_set<const PwCtree*> regionSet(regions.begin(), regions.end());
  std::unordered_set<const PwCtree*> topLevel;
  for (PwCtreeCell* cell = root->children; cell; cell = cell->next) topLevel.insert(cell->record);

  size_t regionsFound = 0;
  for (size_t i = 1; i < records.size(); ++i) {
    const PwCtree* record = records[i];
    if (regionSet.count(record)) {
      ++regionsFound;
      Require(record->isGroup == 0 && record->colour.edgeClass == 1, "a region is not drawable");
      Require(record->pointCount == (topLevel.count(record) ? 0 : MovedMark),
              "a region's moved mark does not match its place");
      continue;
    }
    Require(record->isGroup == 1 && record->chainLength > 0, "a record that is neither region nor group");
    size_t members = 0;
    for (PwCtreeCell* cell = record->children; cell; cell = cell->next)
      members += regionSet.count(cell->record);
    Require(members >= 2, "a group holds fewer than two regions");
  }
  Require(regionsFound == regions.size(), "the trace builder lost a region");
}

// Paints the drawable records as the exporters draw them, depth-first with a record before its
// children, each filling the pixels its chain winds around; the painting must give back the
// cleaned picture. Only for small pictures: the cost is one pass over the picture per record.
void RequirePaintsBack(const std::vector<PwCtree*>& records, const std::vector<uint32_t>& picture,
                       int32_t width, int32_t height) {
  if (picture.size() > MaxPaintedPixels) return;
  const size_t columns = static_cast<size_t>(width) + 1;
  std::vector<uint32_t> canvas(picture.size(), Unpainted);
  std::vector<int32_t> winding(columns * height);
  for (const PwCtree* record : records) {
    if (record->isGroup != 0 || !IsClosedOnLattice(*record, width, height)) continue;
    // An upward step at corner x of row y winds once round every pixel of that row right of
    // x, a downward step unwinds them; summing along each row gives every pixel's winding.
    std::fill(winding.begin(), winding.end(), 0);
    size_t corner = static_cast<size_t>(record->chainStart);
    for (int32_t i = 0; i < record->chainLength; ++i) {
      switch (record->chain[i]) {
        case 0: corner += 1; break;
        case 1: winding[corner] += 1; corner += columns; break;
        case 2: corner -= 1; break;
        default: corner -= columns; winding[corner] -= 1; break;
      }
    }
    const uint32_t colour = record->colour.blue | record->colour.green << 8 | record->colour.red << 16;
    for (size_t y = 0; y < static_cast<size_t>(height); ++y) {
      int32_t sum = 0;
      for (size_t x = 0; x < static_cast<size_t>(width); ++x) {
        sum += winding[y * columns + x];
        if (sum != 0) canvas[y * width + x] = colour;
      }
    }
  }
  for (size_t i = 0; i < picture.size(); ++i)
    Require(canvas[i] == (picture[i] & 0x00FFFFFFu), "the outlines do not paint back the picture");
}

// Closed curves, their segment ends near the image.
void RequireCurves(PwCtree* root, int32_t width, int32_t height) {
  const std::vector<PwCtree*> records = RequireOwnedOnce(root);
  RequireClosedCurves(records);
  for (const PwCtree* record : records) RequireNearImage(*record, width, height);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const Settings settings = ReadSettings(input);
  const std::vector<uint32_t> palette = ReadPalette(input);
  HBITMAP bitmap = MakePicture(settings, palette, input.ConsumeRemainingBytes<uint8_t>());
  Require(bitmap != nullptr, "the working bitmap could not be made");

  SkarnHandle handle = nullptr;
  const bool cleaned = dtclup(&handle, bitmap, settings.speckleSize, settings.colourDistance, true);
  const std::vector<uint32_t> picture = PixelsOf(bitmap);
  DeleteBitmap(bitmap);
  Require(cleaned && handle, "cleanup failed");
  PwCtree* root = skarn_createOutlines(handle, true, nullptr);
  dtDM(handle);
  Require(root != nullptr, "outline extraction failed");

  const int32_t width = settings.width, height = settings.height;
  const std::vector<PwCtree*> regions = RequireExtracted(root, width, height);
  Require(crtr(root, width, height), "the trace builder refused an extracted tree");
  RequireNested(root, regions);
  RequirePaintsBack(RequireOwnedOnce(root), picture, width, height);

  Require(bmbEx(root, settings.tolerance, width, height, settings.fitGroups), "curve conversion failed");
  RequireCurves(root, width, height);
  if (settings.alsoCentres) {
    Require(crvbEx(root, static_cast<int32_t>(settings.tolerance), width, height, settings.fitGroups),
            "centre-line conversion failed");
    RequireCurves(root, width, height);
  }
  flipVertical(root, width + 1, height + 1);
  freeTree(root);
  return 0;
}
