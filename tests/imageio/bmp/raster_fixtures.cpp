// Shared helpers of the raster file tests (see raster_fixtures.h).
#include "tests/imageio/bmp/raster_fixtures.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sys/wait.h>

#include "imageio/dib/dib_toolkit.h"

// The process environment, handed to posix_spawn so the child inherits it.
extern char** environ;

ScratchFolder::ScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "dorn-raster-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place and creates the folder. Tests cannot go on without it, so
  // failure aborts.
  if (!mkdtemp(pattern.data())) std::abort();
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ignored);
}

// The colour index is x / 2 + y * ceil(width / 2), modulo the colour count. For width 5, row 0
// takes indices 0 0 1 1 2 and row 1 starts at 3, so the index keeps counting across rows.
Picture PatternPicture(int32_t width, int32_t height, const std::vector<uint32_t>& colours) {
  Picture picture{width, height, std::vector<uint32_t>(size_t(width) * height)};
  const size_t n = colours.size();
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      // Pairs of equal pixels, so that run-length coders find runs too.
      picture.rgb[size_t(y) * width + x] = colours[(size_t(x) / 2 + size_t(y) * ((width + 1) / 2)) % n];
    }
  }
  return picture;
}

// 97 is odd and so coprime to 256, which makes red, and with it the colour, distinct for counts up
// to 256. For example, i = 0 gives red 13, green 200 and blue 7.
std::vector<uint32_t> DistinctColours(int count) {
  if (count == 2) return {0x000000, 0xFFFFFF};
  std::vector<uint32_t> colours;
  for (int i = 0; i < count; ++i) {
    const uint32_t r = (i * 97 + 13) % 256, g = (i * 57 + 200) % 256, b = (i * 31 + 7) % 256;
    colours.push_back(r << 16 | g << 8 | b);
  }
  return colours;
}

// Writes a binary P6 file with maxval 255: three bytes per pixel in red, green, blue order, top
// row first.
void WritePpm(const std::string& path, const Picture& picture) {
  std::vector<uint8_t> bytes;
  const std::string header =
      "P6\n" + std::to_string(picture.width) + " " + std::to_string(picture.height) + "\n255\n";
  bytes.assign(header.begin(), header.end());
  for (uint32_t c : picture.rgb) {
    bytes.insert(bytes.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
  }
  WriteBytes(path, bytes);
}

// A file that cannot be opened reads as an empty vector.
std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The char pointers point into `words`, which outlives the spawn and the wait. The result is -1
// when spawning or waiting fails or when the child did not exit normally, for example when killed
// by a signal.
int Convert(const std::vector<std::string>& arguments) {
  std::vector<std::string> words{"/usr/bin/convert"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int ConvertTo(const std::string& input, const std::vector<std::string>& options,
              const std::string& coder, const std::string& output) {
  std::vector<std::string> arguments{input};
  arguments.insert(arguments.end(), options.begin(), options.end());
  // An empty coder leaves the output name bare. Otherwise the output is written as coder:output,
  // so the output format does not depend on the file extension.
  arguments.push_back(coder.empty() ? output : coder + ":" + output);
  return Convert(arguments);
}

HBITMAP MakeWorking(const Picture& picture, int32_t resolution, uint32_t** pixels) {
  HBITMAP bitmap = CreateWorkingBitmap(picture.width, picture.height, resolution, pixels);
  // The picture is stored top row first and the working image bottom row first, so picture row y
  // goes to buffer row height - 1 - y.
  for (int32_t y = 0; y < picture.height; ++y) {
    for (int32_t x = 0; x < picture.width; ++x) {
      (*pixels)[size_t(picture.height - 1 - y) * picture.width + x] = picture.at(x, y);
    }
  }
  return bitmap;
}

// Uses DORN_SOURCE_DIR, or the current directory when it is unset. Seeds are listed before
// regressions, and a missing folder is skipped. Within a folder the order is whatever the
// directory iteration yields.
std::vector<std::string> FuzzInputs(const std::string& folder, const std::string& target) {
  const char* source = std::getenv("DORN_SOURCE_DIR");
  const std::filesystem::path root =
      std::filesystem::path(source ? source : ".") / "tests/fuzz" / folder / target;
  std::vector<std::string> paths;
  for (const char* kind : {"seeds", "regressions"}) {
    if (!std::filesystem::exists(root / kind)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(root / kind)) {
      paths.push_back(entry.path().string());
    }
  }
  return paths;
}

// Only the low three bytes are compared. For example, want 0x102030 and got 0x0F2233 differ by 3,
// 2 and 1, so the result is 3.
int MaxDifference(const Picture& picture, const uint32_t* working, int32_t width, int32_t height) {
  if (!working || width != picture.width || height != picture.height) return -1;
  int worst = 0;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t want = picture.at(x, y);
      const uint32_t got = working[size_t(height - 1 - y) * width + x];
      for (int shift = 0; shift < 24; shift += 8) {
        const int d = std::abs(int((want >> shift) & 0xFF) - int((got >> shift) & 0xFF));
        if (d > worst) worst = d;
      }
    }
  }
  return worst;
}

int OpenFileCount() {
  int count = 0;
  // Reads Linux's /proc/self/fd. The directory being iterated may itself hold a descriptor, so
  // compare two calls rather than absolute values.
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    (void)entry;
    ++count;
  }
  return count;
}

// Reads little-endian. at() throws std::out_of_range past the end of the bytes.
uint16_t Le16(const std::vector<uint8_t>& bytes, size_t at) {
  return uint16_t(bytes.at(at) | bytes.at(at + 1) << 8);
}

uint32_t Le32(const std::vector<uint8_t>& bytes, size_t at) {
  return uint32_t(Le16(bytes, at)) | uint32_t(Le16(bytes, at + 2)) << 16;
}
