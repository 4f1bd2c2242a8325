/*
 * Sets up the application core and routes page commands through it. The constructor fills each
 * missing window or dialog service with a No* default and sets up logging. When an errors server
 * is configured, it also starts error reporting and tracing. It then opens the database client,
 * builds one FeatureContext from Core's own members, registers maintenance mode as a seam, and
 * installs the app commands and every feature in a fixed order. invoke passes every command
 * through maintenance mode before the command table. The destructor takes these down in the
 * reverse order of their dependencies.
 */
#include "app/core.hpp"

#include "app/app_commands.hpp"
#include "app/maintenance_mode.hpp"
#include "common/logger.hpp"
#include "db/database_client.hpp"
#include "features/account_element/module.hpp"
#include "features/auth/auth_module.hpp"
#include "features/auth/module.hpp"
#include "features/auth/reporting_user.hpp"
#include "features/backups/module.hpp"
#include "features/billing/module.hpp"
#include "features/calendar/module.hpp"
#include "features/clinical/module.hpp"
#include "features/connect/module.hpp"
#include "features/diagnostics/module.hpp"
#include "features/documents/module.hpp"
#include "features/export/module.hpp"
#include "features/feature_toggles/module.hpp"
#include "features/holidays/module.hpp"
#include "features/profiles/module.hpp"
#include "features/protocol_templates/module.hpp"
#include "features/service_templates/module.hpp"
#include "features/services/module.hpp"
#include "features/sessions/module.hpp"
#include "platform/app_identity.hpp"
#include "platform/error_reporting.hpp"
#include "platform/tracing.hpp"

namespace caravell {

Core::Core(CoreOptions options) : options_(std::move(options)) {
  if (!options_.window) options_.window = std::make_shared<NoWindow>();
  if (!options_.saveDialog) options_.saveDialog = std::make_shared<NoSaveDialog>();
  if (!options_.openFilesDialog) options_.openFilesDialog = std::make_shared<NoOpenFilesDialog>();
  host_ = HostServices{.opener = options_.opener,
                       .window = options_.window,
                       .saveDialog = options_.saveDialog,
                       .callWindow = options_.callWindow,
                       .openFilesDialog = options_.openFilesDialog,
                       .previews = std::make_shared<PreviewLinks>(systemClock())};

  // Error reporting and the logger come first, so everything after can report.
  LogOptions log;
  // With logToFile off, log.file stays at its default and nothing is written to the log file.
  if (options_.logToFile) log.file = options_.paths.logFile();
  log.consoleToStderr = options_.consoleLogToStderr;
  logging::configure(log);
  // An empty errors address leaves reporting_ null: no reporting sink or tracing is set, the
  // context carries a null reporting pointer, and the login-state hook below is skipped.
  if (!options_.config.servers.errors.empty()) {
    reporting_ = std::make_shared<ErrorReportingClient>(ErrorReportingOptions{
        .address = options_.config.servers.errors,
        .release = std::string(kAppVersion),
        .environment = options_.config.buildMode,
        .channel = options_.tagReleaseChannel ? options_.config.channel : std::string(),
    });
    logging::setReportingSink(reporting_);
    tracing::configure(reporting_, {.sampleRate = tracing::sampleRateFor(options_.config.buildMode),
                                    .makerDomain = options_.config.makerDomain});
  }

  // The log's user tag names whoever's database is open.
  database_ = std::make_shared<db::DatabaseClient>(options_.paths.localDataDir);
  // The provider keeps its own shared_ptr to the database client; the destructor removes it before
  // closeDatabase, so no log line asks a closed database for its user.
  logging::setUserProvider([database = database_] { return database->currentUsername(); });

  FeatureContext ctx{.database = *database_,
                     .session = session_,
                     .events = events_,
                     .clock = systemClock(),
                     .timeZone = timeZone_,
                     .config = options_.config,
                     .paths = options_.paths,
                     .commands = commands_,
                     .lifecycle = lifecycle_,
                     .beforeClose = beforeClose_,
                     .seams = seams_,
                     .host = host_,
                     .reporting = reporting_};

  // This must come before registerAppCommands, because window.close looks up the Maintenance seam
  // once, when it is registered; a later provide would leave it null and the close would not wait
  // for a restore.
  maintenance_ = std::make_shared<MaintenanceMode>(events_);
  seams_.provide<Maintenance>(maintenance_);

  // A feature installs after the features whose seams it uses.
  registerAppCommands(ctx, options_.onFirstPageReady);
  diagnostics::install(ctx);
  auth::install(ctx);
  billing::install(ctx);
  exports::install(ctx);
  connect::install(ctx);
  services::install(ctx);
  service_templates::install(ctx);
  profiles::install(ctx);
  sessions::install(ctx);
  account_element::install(ctx);
  calendar::install(ctx);
  clinical::install(ctx);
  feature_toggles::install(ctx);
  holidays::install(ctx);
  protocol_templates::install(ctx);
  documents::install(ctx);
  backups::install(ctx);

  // Error reports name whoever is logged in.
  if (reporting_) {
    // auth() dereferences the AuthModule seam, so this needs auth::install to have run above; each
    // login state change sets the reporting user through reportingUserOf.
    auth().controller().setStateChanged(
        [reporting = reporting_](const AuthState& state) { reporting->setUser(reportingUserOf(state)); });
  }

  createLogger("app").info("core started", std::string(kAppVersion), options_.config.channel);
}

// Tracing and the reporting sink are detached after the database closes, so failures during close
// can still be reported; the final flush writes out whatever teardown logged.
Core::~Core() {
  // The features' parts (background login work first of all) end before the database closes.
  seams_.clear();
  logging::setUserProvider(nullptr);
  database_->closeDatabase();
  tracing::configure(nullptr, {});
  logging::setReportingSink(nullptr);
  logging::flush();
}

// There is no null check: this must not be called before auth::install has provided the seam.
AuthModule& Core::auth() { return *seams_.get<AuthModule>(); }

nlohmann::json Core::invoke(std::string_view command, const nlohmann::json& args) {
  // Every name goes through maintenance_->run, unknown ones included, so during a restore an
  // unknown command gets the maintenance error rather than the table's refusal.
  return maintenance_->run(command, [&] { return commands_.invoke(command, args); });
}

}  // namespace caravell
