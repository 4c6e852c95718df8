// Loading and saving "last.stg" in the configuration folder.
#include "app/last_settings.h"

#include <filesystem>
#include <system_error>

#include "app/user_folders.h"

namespace {

// An unknown configuration folder gives an empty path, which both callers treat as no file.
std::string lastSettingsPath() {
  std::string folder = userConfigFolder();
  if (folder.empty()) return {};
  return (std::filesystem::path(folder) / "last.stg").string();
}

}  // namespace

void loadLastSettings(CProcessSettings& settings) {
  const std::string path = lastSettingsPath();
  std::error_code error;
  // An empty path, a missing file or a filesystem error, reported through error_code and not
  // thrown, all lead to the defaults.
  if (path.empty() || !std::filesystem::is_regular_file(path, error)) {
    settings.setDefaults();
    return;
  }
  settings.readFromFile(path);
}

bool saveLastSettings(const CProcessSettings& settings) {
  const std::string path = lastSettingsPath();
  if (path.empty()) return false;
  std::error_code error;
  // A failure to create the folder is not checked here; the write result alone decides the return
  // value.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
  return settings.writeToFile(path);
}
