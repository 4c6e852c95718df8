// The vector save dispatch of the engine: an export source made from the document, handed to
// the export library's table of writers.
#include "app/vector_output.h"

#include "app/image_processor.h"
#include "export/vector_save.h"

namespace {

ExportOptions exportOptionsOf(const CProcessSettings& s) {
  ExportOptions o;
  o.dxfVersion = s.dxfVersion;
  o.dxfUnits = s.dxfUnits;
  o.dxfKeepBackground = s.dxfKeepBackground != 0;
  o.dxfFileByColour = s.dxfFileByColour != 0;
  o.aiKeepBackground = s.aiKeepBackground != 0;
  o.aiNoColour = s.aiNoColour != 0;
  o.aiLineWidth = s.aiLineWidth;
  o.wmfKeepBackground = s.wmfKeepBackground != 0;
  o.wmfNoColour = s.wmfNoColour != 0;
  o.wmfFileByColour = s.wmfFileByColour != 0;
  o.wmfLineWidth = s.wmfLineWidth;
  o.emfKeepBackground = s.emfKeepBackground != 0;
  o.emfNoColour = s.emfNoColour != 0;
  o.emfLineWidth = s.emfLineWidth;
  // The settings record has no SVG field; SVG follows the Illustrator choice.
  o.svgKeepBackground = s.aiKeepBackground != 0;
  return o;
}

}  // namespace

// The export library's table of writers is the one list of vector formats; an extension with
// its dot reads as a path to it.
bool isVectorExtension(const std::string& extension) {
  return !extension.empty() && extension[0] == '.' && IsVectorFormat(extension);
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
  if (!IsVectorFormat(path)) {
    error = path + ": unsupported format " + extension;
    return false;
  }
  ExportSource source;
  source.options = exportOptionsOf(document.settings());
  source.targetPath = path;
  source.tree = document.outlineTree();
  source.width = document.width();
  source.height = document.height();
  source.resolution = document.resolution();
  const RgbQuad background = document.backgroundColour();
  source.backgroundColour = PwColour{background.blue, background.green, background.red, 0};
  VectorSaveOptions options;
  options.aiFlavour = document.illustratorVariant() == 2 ? AiFlavour::Cmyk : AiFlavour::Rgb;
  return SaveVector(path, source, options, error);
}
