#include "app/core.hpp"

#include "app/app_commands.hpp"
#include "common/logger.hpp"
#include "db/database_client.hpp"
#include "features/auth/auth_module.hpp"
#include "features/auth/commands.hpp"
#include "features/auth/reporting_user.hpp"
#include "features/billing/application/billing_use_cases.hpp"
#include "features/billing/commands.hpp"
#include "features/profiles/commands.hpp"
#include "features/service_templates/commands.hpp"
#include "features/services/commands.hpp"
#include "platform/app_identity.hpp"
#include "platform/call_window_commands.hpp"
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

  // Login opens the user's database; other features hook into it
  // (`setEnsureBillingAccount` below, `setPreLogoutBackup` once backups exist).
  AuthModuleOptions authOptions;
  authOptions.rootDir = options_.paths.localDataDir;
  authOptions.coreBaseUrl = options_.config.servers.core;
  auth_ = std::make_unique<AuthModule>(std::move(authOptions), *database_, session_, events_);

  registerAppCommands(commands_, AppCommandDeps{
                                     .config = options_.config,
                                     .opener = options_.opener,
                                     .window = options_.window,
                                     .onFirstPageReady = options_.onFirstPageReady,
                                     .beforeClose = beforeClose_,
                                 });
  // Feature commands: one register call per feature, each from the feature's own commands.cpp.
  // Every login makes sure the user has a billing account to number bills from;
  // a failure does not stop the login, the billing screen says why invoicing is blocked.
  auto billingBootstrapFailures = std::make_shared<billing::BootstrapFailures>();
  auth_->controller().setEnsureBillingAccount(
      [database = database_, billingBootstrapFailures](const std::string& userId, const std::string& country) {
        auto ensured = billing::ensureBillingAccount(*database, userId, country);
        if (ensured) billingBootstrapFailures->clear(userId);
        else billingBootstrapFailures->record(userId, ensured.error().message);
        return ensured;
      });
  if (reporting_) {
    auth_->controller().setStateChanged(
        [reporting = reporting_](const AuthState& state) { reporting->setUser(reportingUserOf(state)); });
  }
  registerAuthCommands(commands_, auth_->controller());
  registerBillingCommands(commands_, BillingCommandDeps{.database = *database_,
                                                        .session = session_,
                                                        .clock = systemClock(),
                                                        .bootstrapFailures = billingBootstrapFailures});
  registerExportCommands(commands_, options_.saveDialog);
  registerCallWindowCommands(commands_, CallWindowCommandDeps{.window = options_.callWindow,
                                                              .credentials = auth_->credentials(),
                                                              .makerDomain = options_.config.makerDomain});
  // The service dialog offers the billing account's VAT rates (the standard ones when it lists none).
  auto billingRates = std::make_shared<billing::BillingUseCases>(*database_);
  registerServicesCommands(
      commands_,
      ServicesCommandDeps{.database = *database_, .session = session_, .events = events_, .clock = systemClock(),
                          .allowedVatPercentages = [billingRates](const std::string& userId) {
                            return billingRates->allowedVatPercentages(userId);
                          }});
  registerServiceTemplatesCommands(commands_, ServiceTemplatesCommandDeps{.database = *database_, .session = session_,
                                                                          .clock = systemClock()});
  // Profile templates, the delete clean-up of documents and appointments, and diagnosis labels
  // join through `profileSeams` as those features land.
  auto profileSeams = std::make_shared<profiles::ProfileSeams>();
  registerProfilesCommands(commands_, ProfilesCommandDeps{.database = *database_, .session = session_,
                                                          .clock = systemClock(), .seams = profileSeams});

  createLogger("app").info("core started", std::string(kAppVersion), options_.config.channel);
}

Core::~Core() {
  // Background login work ends before the database closes.
  auth_.reset();
  logging::setUserProvider(nullptr);
  database_->closeDatabase();
  logging::setReportingSink(nullptr);
  logging::flush();
}

nlohmann::json Core::invoke(std::string_view command, const nlohmann::json& args) {
  return commands_.invoke(command, args);
}

}  // namespace caravell
