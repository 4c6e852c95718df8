// The settings record: defaults, derived values and the ".stg" file format.
#include "app/process_settings.h"

#include <cctype>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/atomic_file.h"

#include <string_view>

namespace {

// The record is read and written as raw bytes, so the file size equals the record size: 120 bytes,
// by the header's assertion.
constexpr size_t RecordBytes = sizeof(CProcessSettings);
constexpr size_t HeaderBytes = 4;

}  // namespace

// Rounds toward zero. For example, the default colourTolerance of 14 gives trunc(765 * 0.14) =
// trunc(107.1) = 107, and a parameter of 0 gives 0.
int32_t derivedValue(int32_t parameter, int32_t fullScale) {
  return static_cast<int32_t>(fullScale * (parameter / 100.0));
}

// Every byte is zeroed first, so the reserved fields and padding that setDefaults leaves alone
// start at zero. This works because the record holds only plain numeric members and has no virtual
// functions.
CProcessSettings::CProcessSettings() {
  std::memset(static_cast<void*>(this), 0, RecordBytes);
  setDefaults();
  recomputeDerived();
}

void CProcessSettings::setDefaults() {
  const uint8_t tag[HeaderBytes] = {0x4C, 0x64, 0x45, 0x00};
  std::memcpy(header, tag, HeaderBytes);
  edgeSensitivity = 50;
  shapingParameter = 3;
  colourTolerance = 14;
  optimize = 1;
  maxColours = 16;
  speckleTolerance = 20;
  cleanupTolerance = 20;
  reserved1[0] = 1;
  reserved1[1] = 1;
  reserved1[2] = 4;
  bezierTolerance = 0.5;
  autoShape = autoReduce = autoCleanup = autoVectorise = 1;
  reserved2 = 1;
  std::memset(padding0, 0, sizeof padding0);
  dxfVersion = 0;
  dxfUnits = 2;
  dxfKeepBackground = 1;
  dxfFileByColour = 0;
  aiKeepBackground = 1;
  aiNoColour = 0;
  aiLineWidth = 10;
  wmfKeepBackground = 1;
  wmfNoColour = 0;
  wmfFileByColour = 0;
  wmfLineWidth = 1;
  emfKeepBackground = 1;
  emfNoColour = 0;
  emfLineWidth = 1;
}

void CProcessSettings::recomputeDerived() {
  // With the defaults, a sensitivity of 50 gives a threshold of trunc(1200 * 0.5) = 600. A higher
  // sensitivity lowers the threshold.
  edgeThreshold = derivedValue(100 - edgeSensitivity, 1200);
  paletteTolerance = derivedValue(colourTolerance, 765);
  // With the defaults, a tolerance of 20 gives a speckle size of 4 pixels and a cleanup distance
  // of 40.
  speckleSize = derivedValue(speckleTolerance, 20);
  cleanupDistance = derivedValue(cleanupTolerance, 200);
}

bool CProcessSettings::writeToFile(const std::string& path) const {
  // Written whole or not at all: a failed write leaves an older settings file as it was.
  AtomicFile file;
  std::string error;
  if (!file.Open(path, error)) return false;
  // The whole record is written, header tag and derived values included, so the file mirrors
  // memory byte for byte.
  file.Write(std::string_view(reinterpret_cast<const char*>(this), RecordBytes));
  return file.Commit(error);
}

bool CProcessSettings::readFromFile(const std::string& path) {
  // Defaults are set first, so fields beyond the end of a short file keep them. This method does
  // not call recomputeDerived, so the derived fields hold whatever the file gave them.
  setDefaults();
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  uint8_t bytes[RecordBytes];
  const size_t got = std::fread(bytes, 1, RecordBytes, file);
  std::fclose(file);
  // A file of 4 bytes or fewer changes nothing, yet the method still returns true. A 50-byte file
  // overwrites bytes 4 to 49 only, and anything past byte 120 is never read.
  if (got > HeaderBytes)
    std::memcpy(reinterpret_cast<uint8_t*>(this) + HeaderBytes, bytes + HeaderBytes,
                got - HeaderBytes);
  return true;
}

// The extension check ignores case. "a.STG" is returned unchanged, "a.txt" becomes "a.stg", and
// "a" becomes "a.stg".
std::string withStgExtension(const std::string& path) {
  std::filesystem::path p(path);
  std::string ext = p.extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == ".stg") return path;
  p.replace_extension(".stg");
  return p.string();
}
