#include "app/core.hpp"

#include "app/app_commands.hpp"
#include "common/logger.hpp"
#include "db/database_client.hpp"
#include "platform/app_identity.hpp"
#include "platform/error_reporting.hpp"
#include "platform/export_commands.hpp"

namespace caravell {

Core::Core(CoreOptions options) : options_(std::move(options)) {
  if (!options_.window) options_.window = std::make_shared<NoWindow>();
  if (!options_.saveDialog) options_.saveDialog = std::make_shared<NoSaveDialog>();

  // Error reporting and the logger come first, so everything after can report.
  LogOptions log;
  if (options_.logToFile) log.file = options_.paths.logFile();
  log.consoleToStderr = options_.consoleLogToStderr;
  logging::configure(log);
  if (!options_.config.servers.errors.empty()) {
    reporting_ = std::make_shared<ErrorReportingClient>(ErrorReportingOptions{
        .address = options_.config.servers.errors,
        .release = std::string(kAppVersion),
        .environment = options_.config.buildMode,
        .channel = options_.config.channel,
    });
    logging::setReportingSink(reporting_);
  }

  // The log's user tag names whoever's database is open.
  database_ = std::make_shared<db::DatabaseClient>(options_.paths.localDataDir);
  logging::setUserProvider([database = database_] { return database->currentUsername(); });

  registerAppCommands(commands_, AppCommandDeps{
                                     .config = options_.config,
                                     .opener = options_.opener,
                                     .window = options_.window,
                                     .onFirstPageReady = options_.onFirstPageReady,
                                     .beforeClose = beforeClose_,
                                 });
  // Feature commands: one register call per feature, each from the feature's own commands.cpp.
  registerExportCommands(commands_, options_.saveDialog);

  createLogger("app").info("core started", std::string(kAppVersion), options_.config.channel);
}

Core::~Core() {
  logging::setUserProvider(nullptr);
  database_->closeDatabase();
  logging::setReportingSink(nullptr);
  logging::flush();
}

nlohmann::json Core::invoke(std::string_view command, const nlohmann::json& args) {
  return commands_.invoke(command, args);
}

}  // namespace caravell
