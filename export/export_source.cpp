// Checks shared by every vector writer on its inputs.
#include "export/export_source.h"

// The first failing check wins, so with no tree the size and path are never looked at; `error` is
// assigned only on failure.
bool CheckExportSource(const ExportSource& source, std::string& error) {
  if (!source.tree) {
    error = "there is no outline tree to export; vectorise the image first";
    return false;
  }
  // Either dimension at zero or below fails, e.g. 0 x 480.
  if (source.width < 1 || source.height < 1) {
    error = "the image size " + std::to_string(source.width) + " x " +
            std::to_string(source.height) + " pixels is not a valid size";
    return false;
  }
  if (source.targetPath.empty()) {
    error = "no file name was given";
    return false;
  }
  return true;
}
