// Saving the outline tree by file extension: the one table of vector formats that the engine
// and the command-line tracer share.
#pragma once

#include <string>

#include "export/export_source.h"

// The two Illustrator flavours a ".ai" file can take.
enum class AiFlavour { Rgb, Cmyk };

struct VectorSaveOptions {
  AiFlavour aiFlavour = AiFlavour::Rgb;
  // Folder of the Illustrator templates; empty means the running program's own folder.
  std::string templateFolder;
};

// Whether the extension of `path` (any case) names a vector format.
bool IsVectorFormat(const std::string& path);

// Writes `source`'s tree to `path` with the writer of its extension. False with the reason in
// `error` (an unknown extension included); a failed save leaves an existing file untouched.
bool SaveVector(const std::string& path, const ExportSource& source,
                const VectorSaveOptions& options, std::string& error);

// The folder of the running program (where the templates are installed), or "." if unknown.
std::string ProgramFolder();
