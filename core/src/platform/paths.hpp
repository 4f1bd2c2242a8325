#pragma once
#include <filesystem>
#include <optional>

namespace caravell {

struct AppPaths {
  std::filesystem::path localDataDir;  // everything the program stores for its users
  std::filesystem::path logDir;

  std::filesystem::path logFile() const;
};

// The OS local data directory for the application identifier, or `dataDirOverride`
// (tests and development runs keep their data apart with it). Logs live beside the data.
AppPaths resolveAppPaths(const std::optional<std::filesystem::path>& dataDirOverride);

}  // namespace caravell
