// Tree building, files and tool runs for the export tests.
#include "test_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <png.h>
#include <random>
#include <sstream>
#include <unistd.h>

// The tree owns root_ from newRecord and frees all of it in the destructor.
TestTree::TestTree(int32_t width, int32_t height)
    : root_(newRecord()), width_(width), height_(height) {}

TestTree::~TestTree() { freeTree(root_); }

PwCtree* TestTree::Add(PwCtree* parent, PwColour colour, const std::vector<PwPoint>& points,
                       int32_t chainLength) {
  // appendChild supplies the record; points are copied only when given, so an empty list leaves
  // its points as appendChild made them.
  PwCtreeCell* cell = appendChild(parent);
  PwCtree* record = cell->record;
  record->isGroup = 0;
  record->colour = colour;
  record->chainLength = chainLength;
  if (!points.empty()) {
    // Allocates before copying; pointCount is set last.
    allocPoints(record, static_cast<int32_t>(points.size()));
    std::copy(points.begin(), points.end(), record->points);
    record->pointCount = static_cast<int32_t>(points.size());
  }
  return record;
}

PwCtree* TestTree::AddRectangle(PwCtree* parent, PwColour colour, int left, int top, int right,
                                int bottom) {
  // Lattice y grows upwards from the bottom edge; the curve converter adds 1 to both axes.
  auto corner = [this](int x, int y) {
    return PwPoint{x + 1.0, (height_ - y) + 1.0};
  };
  std::vector<PwPoint> corners{corner(left, top), corner(left, bottom), corner(right, bottom),
                               corner(right, top)};
  // The chain length is the rectangle's perimeter: (2, 2, 14, 12) gives 2 × (12 + 10) = 44.
  int32_t perimeter = 2 * ((right - left) + (bottom - top));
  return Add(parent, colour, StraightBezier(corners), perimeter);
}

// Uses the same plus-one sizes as the corners; tests call it once after the last Add.
void TestTree::Flip() { flipVertical(root_, width_ + 1, height_ + 1); }

ExportSource TestTree::Source(const std::string& targetPath) const {
  ExportSource source;
  source.targetPath = targetPath;
  source.tree = root_;
  source.width = width_;
  source.height = height_;
  // 2834 pixels per metre, the resolution the EMF frame and PSP dots-per-inch checks assume unless
  // a test sets its own.
  source.resolution = 2834;
  return source;
}

// Straight cubic Béziers: for each edge a to b, control points at one and two thirds along it,
// then b; the last edge returns to the first corner. Four corners give 1 + 4 × 3 = 13 points, the
// last equal to the first.
std::vector<PwPoint> StraightBezier(const std::vector<PwPoint>& corners) {
  std::vector<PwPoint> points{corners.front()};
  for (size_t i = 0; i < corners.size(); ++i) {
    PwPoint a = corners[i];
    PwPoint b = corners[(i + 1) % corners.size()];
    points.push_back({a.x + (b.x - a.x) / 3, a.y + (b.y - a.y) / 3});
    points.push_back({a.x + 2 * (b.x - a.x) / 3, a.y + 2 * (b.y - a.y) / 3});
    points.push_back(b);
  }
  return points;
}

ScratchFolder::ScratchFolder() {
  // Tests run in build/tests; scratch files stay inside the build tree.
  const std::filesystem::path base = std::filesystem::current_path() / "scratch";
  std::random_device random;
  // The process id and a random number keep the folders of concurrent test runs apart.
  folder_ = base / ("export-" + std::to_string(getpid()) + "-" + std::to_string(random()));
  std::filesystem::create_directories(folder_);
}

ScratchFolder::~ScratchFolder() {
  // The error code form keeps the destructor from throwing when removal fails.
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

std::vector<std::string> ScratchFolder::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
    names.push_back(entry.path().filename().string());
  }
  // Sorted, since directory order is unspecified and tests compare with sorted lists.
  std::sort(names.begin(), names.end());
  return names;
}

// A file that cannot be opened reads as an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

int CountOf(const std::string& text, const std::string& needle) {
  int count = 0;
  // Searching again from at + 1 counts overlapping matches: "aa" occurs twice in "aaa".
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) {
    ++count;
  }
  return count;
}

std::string TemplateFolder() {
  // Tests run in build/tests; the build copies the templates next to the programs in build/bin.
  return (std::filesystem::current_path().parent_path() / "bin").string();
}

// Returns the command's exit code, or -1 when popen fails or the shell did not exit normally; only
// standard output is captured, so callers add 2>&1. All output is read before pclose waits for the
// process.
int RunCommand(const std::string& command, std::string* output) {
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
    if (output) output->append(buffer, n);
  }
  int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

namespace {

// The next header number of a PPM file, passing over white space and "#" comment lines.
bool PpmNumber(std::istream& in, int& value) {
  in >> std::ws;
  // A comment runs to the end of its line and may be followed by further comment lines.
  while (in.peek() == '#') {
    std::string comment;
    std::getline(in, comment);
    in >> std::ws;
  }
  return static_cast<bool>(in >> value);
}

}  // namespace

bool ReadPpm(const std::string& path, Raster& raster) {
  std::ifstream in(path, std::ios::binary);
  char magic[2] = {};
  int maxValue = 0;
  in.read(magic, 2);
  if (!in || magic[0] != 'P' || magic[1] != '6' || !PpmNumber(in, raster.width) ||
      !PpmNumber(in, raster.height) || !PpmNumber(in, maxValue)) {
    return false;
  }
  // Consumes the single white-space byte after the maximum value; pixel data starts right after
  // it.
  in.get();
  // Only 8-bit samples and positive sizes are accepted.
  if (maxValue != 255 || raster.width <= 0 || raster.height <= 0) return false;
  raster.channels = 3;
  raster.bytes.resize(size_t(raster.width) * raster.height * 3);
  in.read(reinterpret_cast<char*>(raster.bytes.data()),
          static_cast<std::streamsize>(raster.bytes.size()));
  // A short file fails: fewer bytes than width × height × 3.
  return static_cast<size_t>(in.gcount()) == raster.bytes.size();
}

bool ReadPng(const std::string& path, Raster& raster) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // Asks libpng for 8-bit RGBA whatever the file holds, so every raster has 4 channels and
  // PNG_IMAGE_SIZE, computed after the format is set, is width × height × 4.
  image.format = PNG_FORMAT_RGBA;
  raster.width = static_cast<int>(image.width);
  raster.height = static_cast<int>(image.height);
  raster.channels = 4;
  raster.bytes.resize(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means rows are packed one after another.
  bool ok = png_image_finish_read(&image, nullptr, raster.bytes.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return ok;
}
