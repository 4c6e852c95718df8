// DXF writer: the outline tree as an ASCII drawing of the R12 generation ("AC1009"), every
// outline a run of LINE entities along its control polygon on layer "0".
#pragma once

#include <string>

#include "platform/atomic_file.h"
#include "export/background_rule.h"
#include "export/export_source.h"

class DxfWriter {
 public:
  explicit DxfWriter(const ExportSource& source);

  // Writes the target file, or with "File by color" on the per-colour files and their index.
  // False with the reason in `error`; an existing file is then left untouched.
  bool Write(std::string& error);

 private:
  struct Units {
    double factor;     // drawing units per pixel
    double ltScale;
    int lUnits;
  };
  static Units UnitsFor(const ExportOptions& options, int32_t resolution);

  void WriteWholeFile(AtomicFile& file, const PwColour* currentColour);
  void AppendHeader(std::string& out) const;
  void AppendTables(std::string& out) const;
  // Writes `out` and the entities record by record; leaves the section end in `out`.
  void WriteEntities(AtomicFile& file, std::string& out, const PwColour* currentColour);
  void AppendOutline(std::string& out, const PwCtree& record) const;

  const ExportSource& source_;
  Units units_;
  BackgroundRule background_;
};
