#pragma once
// `backups.*`: the page names backups by catalogue id and never hands the core a
// path; a new full backup's place comes from the save dialog, a file to restore
// from comes from the open dialog and is named to the page by a token.
#include <memory>

#include "features/backups/application/backup_service.hpp"
#include "platform/desktop.hpp"
#include "runtime/command_table.hpp"
#include "runtime/event_bus.hpp"
#include "runtime/maintenance.hpp"
#include "runtime/session_context.hpp"

namespace caravell::backups {

inline constexpr std::string_view kBackupProgressEvent = "backup.progress";
inline constexpr std::string_view kRestoreMaintenanceLabel = "backups.maintenance.restoring";

struct BackupCommandDeps {
  std::shared_ptr<BackupService> service;
  std::shared_ptr<SaveDialog> saveDialog;
  std::shared_ptr<OpenFilesDialog> openDialog;
  std::shared_ptr<Opener> opener;
  SessionContext& session;
  std::shared_ptr<Maintenance> maintenance;  // empty: restores run without blocking other commands
  EventBus& events;
  const Clock& clock;
  const TimeZone& timeZone;
};

void registerBackupCommands(CommandTable& table, BackupCommandDeps deps);

}  // namespace caravell::backups
