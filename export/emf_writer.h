// Enhanced metafile writer: every outline drawn as a closed Bezier path into a metafile
// recording context, so the file keeps true curves and the picture's physical size.
#pragma once

#include <string>

#include "export/export_source.h"

class EmfWriter {
 public:
  explicit EmfWriter(const ExportSource& source);

  // False with the reason in `error`; an existing file is then left untouched. Safe to call
  // from several threads: recordings are made one at a time.
  bool Write(std::string& error);

 private:
  const ExportSource& source_;
};
