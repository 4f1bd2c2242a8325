/*
 * Decides where the program keeps its data and logs: an override made absolute, otherwise the OS
 * data root under the application identifier, with logs in its "logs" subfolder.
 */
#include "platform/paths.hpp"

#include <cstdlib>
#include <string>

#include "platform/app_identity.hpp"

namespace caravell {
namespace {

std::filesystem::path osLocalDataRoot() {
  // An empty variable counts as unset; without HOME either, the system temp folder is used.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return xdg;
  if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / ".local" / "share";
  return std::filesystem::temp_directory_path();
}

}  // namespace

std::filesystem::path AppPaths::logFile() const { return logDir / (std::string(kProductName) + ".log"); }

AppPaths resolveAppPaths(const std::optional<std::filesystem::path>& dataDirOverride) {
  AppPaths paths;
  // absolute() resolves a relative override against the current working folder at the time of the
  // call.
  paths.localDataDir = dataDirOverride ? std::filesystem::absolute(*dataDirOverride)
                                       : osLocalDataRoot() / std::string(kAppIdentifier);
  paths.logDir = paths.localDataDir / "logs";
  return paths;
}

}  // namespace caravell
