// The vector save dispatch of the engine.
#include "app/vector_output.h"

#include "app/image_processor.h"

bool isVectorExtension(const std::string& extension) {
  for (const char* known : {".svg", ".ai", ".dxf", ".wmf", ".emf", ".psp"})
    if (extension == known) return true;
  return false;
}

bool isRasterExtension(const std::string& extension) {
  for (const char* known : {".bmp", ".jpg", ".jpeg", ".png"})
    if (extension == known) return true;
  return false;
}

bool saveVectorFile(const CImageProcessor& document, const std::string& path,
                    const std::string& extension, std::string& error) {
  if (!document.outlineTree()) {
    error = path + ": there is no vectorised image to save";
    return false;
  }
  error = path + ": unsupported format " + extension;
  return false;
}
