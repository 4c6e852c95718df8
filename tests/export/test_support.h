// Shared helpers of the export tests: hand-built outline trees, scratch folders, reading
// files back and running the independent tools that check the written files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "export/export_source.h"
#include "outline/pwctree.h"

// An outline tree owned by the test, with the image size the writers need.
class TestTree {
 public:
  TestTree(int32_t width, int32_t height);
  ~TestTree();
  TestTree(const TestTree&) = delete;
  TestTree& operator=(const TestTree&) = delete;

  PwCtree* Root() { return root_; }
  // Appends a region record (isGroup 0) with the given points and chain length.
  PwCtree* Add(PwCtree* parent, PwColour colour, const std::vector<PwPoint>& points,
               int32_t chainLength = 4);
  // Appends a region covering pixel columns [left, right) and rows [top, bottom) (rows counted
  // from the top), as the pipeline leaves it: fitted in lattice units, lattice y upwards.
  // Call Flip() once all regions are in.
  PwCtree* AddRectangle(PwCtree* parent, PwColour colour, int left, int top, int right,
                        int bottom);
  // The pipeline's vertical flip into the frame the writers expect.
  void Flip();

  ExportSource Source(const std::string& targetPath) const;

 private:
  PwCtree* root_;
  int32_t width_;
  int32_t height_;
};

// A closed outline through the corners, each side one straight cubic segment (control points
// at a third and two thirds), so there are 3 * corners + 1 points.
std::vector<PwPoint> StraightBezier(const std::vector<PwPoint>& corners);

constexpr PwColour Rgb(uint8_t red, uint8_t green, uint8_t blue) {
  return PwColour{blue, green, red, 0};
}

// A fresh empty folder under the build tree, removed at the end of the test.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  std::string Path(const std::string& name) const { return (folder_ / name).string(); }
  // Names of the files in the folder, sorted.
  std::vector<std::string> Names() const;

 private:
  std::filesystem::path folder_;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
// Number of times `needle` occurs in `text`.
int CountOf(const std::string& text, const std::string& needle);

// Folder of the installed Illustrator templates (beside the programs of the build).
std::string TemplateFolder();

// Runs a shell command; returns its exit status and puts its standard output in `output`.
int RunCommand(const std::string& command, std::string* output = nullptr);

// An RGB raster read back from a rendered file.
struct Raster {
  int width = 0;
  int height = 0;
  int channels = 0;  // 3 (RGB) or 4 (RGBA)
  std::vector<uint8_t> bytes;
  const uint8_t* At(int x, int y) const { return &bytes[(size_t(y) * width + x) * channels]; }
};
bool ReadPpm(const std::string& path, Raster& raster);
bool ReadPng(const std::string& path, Raster& raster);
