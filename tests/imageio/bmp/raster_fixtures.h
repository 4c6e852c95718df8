// Helpers shared by the raster file tests: a scratch folder, known pictures, files written by
// ImageMagick from them, and comparison with a loaded working image.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dib_section.h"

// A fresh folder removed with everything in it when the test ends.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// A picture with its pixels as 0xRRGGBB, top row first.
struct Picture {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> rgb;
  uint32_t at(int32_t x, int32_t y) const { return rgb[size_t(y) * width + x]; }
};

// A width x height picture of pixel pairs cycling through the colours (all of them when the
// picture has at least twice as many pixels as colours).
Picture PatternPicture(int32_t width, int32_t height, const std::vector<uint32_t>& colours);
// `count` distinct colours spread over the colour cube (with 2 they are black and white).
std::vector<uint32_t> DistinctColours(int count);

void WritePpm(const std::string& path, const Picture& picture);
std::vector<uint8_t> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// Runs /usr/bin/convert with the arguments (no shell); its exit status.
int Convert(const std::vector<std::string>& arguments);
// Runs /usr/bin/convert on `input` with `options`, writing `coder:output` (coder may be "").
int ConvertTo(const std::string& input, const std::vector<std::string>& options,
              const std::string& coder, const std::string& output);

// A working image holding the picture (fourth bytes 0); the caller deletes it.
HBITMAP MakeWorking(const Picture& picture, int32_t resolution, uint32_t** pixels);

// The fuzz target's seeds and the inputs that once broke it (tests/fuzz/*/TARGET/...).
std::vector<std::string> FuzzInputs(const std::string& folder, const std::string& target);

// Largest channel difference between the picture and a bottom-up working image (fourth byte
// ignored), or -1 when the sizes differ.
int MaxDifference(const Picture& picture, const uint32_t* working, int32_t width, int32_t height);

// Number of open file descriptors of this process.
int OpenFileCount();

uint16_t Le16(const std::vector<uint8_t>& bytes, size_t at);
uint32_t Le32(const std::vector<uint8_t>& bytes, size_t at);
