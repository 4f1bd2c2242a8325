#pragma once
// The core as the page sees it, over a temporary data folder, its servers pointed
// at an in-process devstack (or left as built) and no desktop window.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/core.hpp"

namespace caravell::testing {

class NoOpener : public Opener {
 public:
  Result<> openUrl(const std::string&) override { return {}; }
};

struct TestCoreOptions {
  std::optional<std::string> serversOrigin;  // every server at this devstack origin
  bool errorReports = false;                 // keep the error-reporting address
  bool logToFile = false;
};

inline std::unique_ptr<Core> makeTestCore(const std::filesystem::path& dataDir, TestCoreOptions options = {}) {
  AppConfig config = buildTimeConfig();
  if (options.serversOrigin) pointServersAt(config, *options.serversOrigin);
  if (!options.errorReports) config.servers.errors.clear();
  return std::make_unique<Core>(CoreOptions{.config = config,
                                            .paths = resolveAppPaths(dataDir),
                                            .opener = std::make_shared<NoOpener>(),
                                            .logToFile = options.logToFile});
}

}  // namespace caravell::testing
