#pragma once
// What a feature may use. Each feature has one entry, `install(FeatureContext&)`
// in features/<feature>/module.hpp, which registers its commands, adds its
// lifecycle participants and provides or gets seams; the core calls the installs
// in order and owns everything referenced here for longer than any feature.
//
// - database, session, events, clock, timeZone, config, paths: the shared services.
// - commands: the one command table (with the session, so `addForUser` works).
// - lifecycle: after login / before logout / on data reset (runtime/lifecycle.hpp).
// - beforeClose: work before the window goes, bounded (runtime/before_close.hpp).
// - seams: what features publish for each other, keyed by type (runtime/seam_registry.hpp).
// - host: the parts the desktop host implements; absent ones are the "no window" forms.
// - reporting: the error-reporting client, empty when no reporting address is configured.
//
// Features reach each other only through `seams` and the lifecycle lists, never
// by the core or another feature naming their internals.
#include <memory>

#include "db/database_client.hpp"
#include "platform/call_window.hpp"
#include "platform/clock.hpp"
#include "platform/config.hpp"
#include "platform/desktop.hpp"
#include "platform/error_reporting.hpp"
#include "platform/paths.hpp"
#include "platform/time_zone.hpp"
#include "runtime/before_close.hpp"
#include "runtime/command_table.hpp"
#include "runtime/event_bus.hpp"
#include "runtime/lifecycle.hpp"
#include "runtime/preview_links.hpp"
#include "runtime/seam_registry.hpp"
#include "runtime/session_context.hpp"

namespace caravell {

struct HostServices {
  std::shared_ptr<Opener> opener;          // never empty
  std::shared_ptr<WindowControl> window;   // never empty (NoWindow without a window)
  std::shared_ptr<SaveDialog> saveDialog;  // never empty (NoSaveDialog without one)
  std::shared_ptr<CallWindow> callWindow;  // empty where no window can be opened (serve)
  std::shared_ptr<OpenFilesDialog> openFilesDialog;  // never empty (NoOpenFilesDialog without one)
  std::shared_ptr<PreviewLinks> previews;            // never empty
};

struct FeatureContext {
  db::DatabaseClient& database;
  SessionContext& session;
  EventBus& events;
  const Clock& clock;
  const TimeZone& timeZone;
  const AppConfig& config;
  const AppPaths& paths;
  CommandTable& commands;
  LoginLifecycle& lifecycle;
  BeforeCloseTasks& beforeClose;
  SeamRegistry& seams;
  const HostServices& host;
  std::shared_ptr<ErrorReportingClient> reporting = nullptr;
};

}  // namespace caravell
