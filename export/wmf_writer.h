// Placeable Windows metafile writer: the outline tree as 16-bit metafile records written byte
// by byte, every outline a filled polygon that follows the Bezier curves closely enough at the
// file's scale. Needs no graphics library.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/atomic_file.h"
#include "export/background_rule.h"
#include "export/export_source.h"

class WmfWriter {
 public:
  explicit WmfWriter(const ExportSource& source);

  // Writes the target file, or with "File by color" on the per-colour files and their index.
  // False with the reason in `error` ("Cannot open file for writing!" when the target cannot
  // be created); an existing file is then left untouched.
  bool Write(std::string& error);

 private:
  struct Point16 {
    int16_t x;
    int16_t y;
  };

  // One complete file: a measuring pass that finds the file size and the largest record, then
  // the writing pass into `file`. With `currentColour` only the regions of that colour (and
  // their holes, in white) are written.
  bool WriteWholeFile(AtomicFile& file, const PwColour* currentColour, std::string& error);
  void Pass(AtomicFile* file, const PwColour* currentColour);
  void EmitHeaders();
  void EmitShape(const PwCtree& record, PwColour colour);
  void EmitRecord(uint16_t function, std::initializer_list<uint16_t> parameters);
  // Every byte of the file goes through here: counted when measuring, written when writing.
  void Emit(std::string_view bytes);

  std::vector<Point16> Polygon(const PwCtree& record) const;
  Point16 Scaled(const PwPoint& p) const;
  int16_t Scaled(double value) const;
  uint16_t UnitsPerInch() const;

  const ExportSource& source_;
  int32_t resolution_;  // pixels per metre
  double unitsPerPixel_;  // logical units per pixel (the scale k)

  // The state of one file, reset before each.
  uint32_t maxRecord_ = 12;    // largest record in words
  uint64_t totalWords_ = 0;    // file size in words, from the measuring pass
  uint64_t measuredBytes_ = 0;
  uint64_t writtenBytes_ = 0;
  AtomicFile* file_ = nullptr;  // the target in the writing pass, null when measuring
  std::string failure_;         // why the file cannot be written, empty while all is well
};
