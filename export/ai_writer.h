// Illustrator writer: the outline tree as one layer of closed Bezier paths spliced into a
// template document ("hai.tmp" for the CMYK flavour, "hai7.tmp" for the RGB flavour).
#pragma once

#include <string>

#include "platform/atomic_file.h"
#include "export/export_source.h"

class AiWriter {
 public:
  // `templateFolder` holds the two templates (the program's own folder in an installation).
  AiWriter(const ExportSource& source, std::string templateFolder);

  // Illustrator 5 with CMYK colours; false with the reason in `error`, and an existing
  // target is then left untouched.
  bool WriteCmyk(std::string& error);
  // Illustrator 7 with RGB colours and the bounding box of the image.
  bool WriteRgb(std::string& error);

 private:
  enum class Flavour { Cmyk, Rgb };
  std::string TemplatePath(const char* name) const;
  bool LoadTemplate(const char* name, std::string& text, std::string& error) const;
  bool WriteParts(const std::string& before, Flavour flavour, const std::string& after,
                  std::string& error) const;
  void WriteLayer(AtomicFile& file, Flavour flavour) const;
  void AppendPath(std::string& out, const PwCtree& record, Flavour flavour) const;

  const ExportSource& source_;
  std::string templateFolder_;
  double scale_;  // points per pixel
};

// Illustrator's CMYK values for an RGB colour (cyan, magenta, yellow, black in 0 to 1).
struct CmykColour {
  double cyan, magenta, yellow, black;
};
CmykColour ToCmyk(PwColour colour);
