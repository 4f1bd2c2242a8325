#pragma once
// The command line shared by the desktop app and serve: --data-dir and --servers
// (with CARAVELL_DATA_DIR / CARAVELL_SERVERS as fallbacks), plus each program's own options.
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/result.hpp"
#include "platform/config.hpp"
#include "platform/paths.hpp"

namespace caravell {

struct LaunchOptions {
  std::optional<std::filesystem::path> dataDir;
  std::optional<std::string> servers;
  std::map<std::string, std::string> values;  // further "--name value" options
  std::set<std::string> flags;                // further "--name" switches

  std::optional<std::string> value(const std::string& name) const;
  bool flag(const std::string& name) const { return flags.contains(name); }

  AppConfig config() const;
  AppPaths paths() const { return resolveAppPaths(dataDir); }
};

struct LaunchOptionSpec {
  std::set<std::string> valueOptions;  // names without the dashes
  std::set<std::string> flagOptions;
};

Result<LaunchOptions> parseLaunchOptions(const std::vector<std::string>& args, const LaunchOptionSpec& known);

}  // namespace caravell
