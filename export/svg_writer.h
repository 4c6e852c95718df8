// SVG writer: one filled path of closed cubic Beziers per drawable record, in walk order, on
// a canvas of the image size in pixels with the outlines on the pixel edges.
#pragma once

#include <string>

#include "export/export_source.h"

class SvgWriter {
 public:
  explicit SvgWriter(const ExportSource& source);

  // False with the reason in `error`; an existing target is then left untouched.
  bool Write(std::string& error);

 private:
  void AppendPath(std::string& out, const PwCtree& record) const;

  const ExportSource& source_;
};
