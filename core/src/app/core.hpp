#pragma once
// The application core: owns the logger set-up, error reporting and what the
// features share (runtime/feature_context.hpp), then installs the features in
// order. The desktop host and serve are thin transports over it.
#include <functional>
#include <memory>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/call_window.hpp"
#include "platform/config.hpp"
#include "platform/desktop.hpp"
#include "platform/paths.hpp"
#include "platform/time_zone.hpp"
#include "runtime/before_close.hpp"
#include "runtime/command_table.hpp"
#include "runtime/event_bus.hpp"
#include "runtime/feature_context.hpp"
#include "runtime/lifecycle.hpp"
#include "runtime/preview_links.hpp"
#include "runtime/seam_registry.hpp"
#include "runtime/session_context.hpp"

namespace caravell {

class AuthModule;
class ErrorReportingClient;
class MaintenanceMode;
namespace db {
class DatabaseClient;
}

struct CoreOptions {
  AppConfig config;
  AppPaths paths;
  std::shared_ptr<Opener> opener;         // required
  std::shared_ptr<WindowControl> window;  // defaults to NoWindow
  std::shared_ptr<SaveDialog> saveDialog;  // defaults to NoSaveDialog
  std::shared_ptr<CallWindow> callWindow;  // nothing where no window can be opened
  std::shared_ptr<OpenFilesDialog> openFilesDialog;  // defaults to NoOpenFilesDialog
  bool logToFile = true;
  bool consoleLogToStderr = false;
  // Reports carry the release channel only from the desktop app; a browser on
  // this machine (serve) is no installed release.
  bool tagReleaseChannel = false;
  // Called once, when the page says its first screen is up (start-up measurements, smoke tests).
  std::function<void()> onFirstPageReady;
};

class Core {
 public:
  explicit Core(CoreOptions options);
  ~Core();
  Core(const Core&) = delete;
  Core& operator=(const Core&) = delete;

  // Thread-safe; answers the envelope. While a restore runs, other commands are
  // answered with MAINTENANCE (app/maintenance_mode.hpp).
  nlohmann::json invoke(std::string_view command, const nlohmann::json& args);

  EventBus& events() { return events_; }
  CommandTable& commands() { return commands_; }
  const AppConfig& config() const { return options_.config; }
  const AppPaths& paths() const { return options_.paths; }
  db::DatabaseClient& database() { return *database_; }
  SessionContext& session() { return session_; }
  // Login, the account-server client, the file key and the typed credentials.
  AuthModule& auth();
  // Decrypted files the transports serve under "/preview/<token>".
  PreviewLinks& previews() { return *host_.previews; }
  // Runs before the window closes, however it is closed.
  BeforeCloseTasks& beforeClose() { return beforeClose_; }

 private:
  CoreOptions options_;
  std::shared_ptr<ErrorReportingClient> reporting_;
  std::shared_ptr<db::DatabaseClient> database_;
  TimeZone timeZone_ = TimeZone::machine();
  HostServices host_;
  SessionContext session_;
  LoginLifecycle lifecycle_;
  BeforeCloseTasks beforeClose_;
  EventBus events_;
  CommandTable commands_{session_};
  std::shared_ptr<MaintenanceMode> maintenance_;
  // Holds the features' long-lived parts; emptied first, while the database and the event bus still stand.
  SeamRegistry seams_;
};

}  // namespace caravell
