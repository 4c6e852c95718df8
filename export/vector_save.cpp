// The table from extension to writer.
#include "export/vector_save.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>
#include <unistd.h>

#include "export/ai_writer.h"
#include "export/dxf_writer.h"
#include "export/emf_writer.h"
#include "export/psp_writer.h"
#include "export/svg_writer.h"
#include "export/wmf_writer.h"

namespace {

using SaveFunction = bool (*)(const ExportSource&, const VectorSaveOptions&, std::string&);

// An empty template folder falls back to the running program's folder; the flavour then picks the
// CMYK or the RGB writer.
bool SaveAi(const ExportSource& source, const VectorSaveOptions& options, std::string& error) {
  std::string folder = options.templateFolder.empty() ? ProgramFolder() : options.templateFolder;
  AiWriter writer(source, folder);
  return options.aiFlavour == AiFlavour::Cmyk ? writer.WriteCmyk(error) : writer.WriteRgb(error);
}

// The writers below take everything they need from the source and ignore the options.
bool SaveDxf(const ExportSource& source, const VectorSaveOptions&, std::string& error) {
  return DxfWriter(source).Write(error);
}

bool SaveSvg(const ExportSource& source, const VectorSaveOptions&, std::string& error) {
  return SvgWriter(source).Write(error);
}

bool SaveWmf(const ExportSource& source, const VectorSaveOptions&, std::string& error) {
  return WmfWriter(source).Write(error);
}

bool SaveEmf(const ExportSource& source, const VectorSaveOptions&, std::string& error) {
  return EmfWriter(source).Write(error);
}

bool SavePsp(const ExportSource& source, const VectorSaveOptions&, std::string& error) {
  return PspWriter(source).Write(error);
}

struct VectorFormat {
  std::string_view extension;  // lower case, with its dot
  SaveFunction save;
};

// Looked up by FormatOf in this order; each extension appears once, so the first match is the only
// one.
constexpr std::array VectorFormats{
    VectorFormat{".ai", SaveAi},
    VectorFormat{".dxf", SaveDxf},
    VectorFormat{".svg", SaveSvg},
    VectorFormat{".wmf", SaveWmf},
    VectorFormat{".emf", SaveEmf},
    VectorFormat{".psp", SavePsp},
};

// Takes the last dot only when it follows the last slash, so "shots.v2/logo" gives "" and
// "a.tar.SVG" gives ".svg"; the lower-casing is what lets any case match the table.
std::string LowerExtension(const std::string& path) {
  size_t slash = path.rfind('/');
  size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string extension = path.substr(dot);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

// Null when no entry matches, an empty extension included, since every entry starts with a dot.
const VectorFormat* FormatOf(const std::string& path) {
  const std::string extension = LowerExtension(path);
  for (const VectorFormat& format : VectorFormats) {
    if (format.extension == extension) return &format;
  }
  return nullptr;
}

}  // namespace

bool IsVectorFormat(const std::string& path) { return FormatOf(path) != nullptr; }

bool SaveVector(const std::string& path, const ExportSource& source,
                const VectorSaveOptions& options, std::string& error) {
  const VectorFormat* format = FormatOf(path);
  if (!format) {
    error = "cannot save \"" + path + "\": unexpected file type (use .ai, .dxf, .emf, .psp, .svg or .wmf)";
    return false;
  }
  // A copy carries the target path into the writer, leaving the caller's source unchanged.
  ExportSource target = source;
  target.targetPath = path;
  return format->save(target, options, error);
}

std::string ProgramFolder() {
  std::string path(4096, '\0');
  // readlink does not end the text with a null byte and fills at most the buffer; a result that
  // fills all of it may be cut short, so it counts as unknown.
  ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
  if (length <= 0 || static_cast<size_t>(length) >= path.size()) return ".";
  path.resize(static_cast<size_t>(length));
  // Keeps everything before the last slash, so "/opt/tool/bin/tracer" gives "/opt/tool/bin".
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}
