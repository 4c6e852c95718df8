// Paint Shop Pro writer: the outline tree as an image file of format version 5.0 holding one
// vector layer and no raster data, every outline one closed Bezier polyline shape stroked and
// filled in its region's colour.
#pragma once

#include <cstdint>
#include <string>

#include "platform/atomic_file.h"
#include "export/export_source.h"

class PspWriter {
 public:
  explicit PspWriter(const ExportSource& source);

  // False with the reason in `error`; an existing file is then left untouched.
  bool Write(std::string& error);

 private:
  void AppendShape(std::string& out, const PwCtree& record);
  void Put(AtomicFile& file, std::string& bytes);  // writes and empties `bytes`

  const ExportSource& source_;
  int32_t shapeIdentifier_ = 0;
  int32_t shapeCount_ = 0;
  uint64_t position_ = 0;  // bytes written so far
};
