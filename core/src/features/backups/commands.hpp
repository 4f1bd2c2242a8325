#pragma once
// `backups.*`: the page names backups by catalogue id and never hands the core a
// path; a new full backup's place comes from the save dialog.
#include <memory>

#include "features/backups/application/backup_service.hpp"
#include "platform/desktop.hpp"
#include "runtime/command_table.hpp"
#include "runtime/event_bus.hpp"

namespace caravell::backups {

inline constexpr std::string_view kBackupProgressEvent = "backup.progress";

struct BackupCommandDeps {
  std::shared_ptr<BackupService> service;
  std::shared_ptr<SaveDialog> saveDialog;
  EventBus& events;
  const Clock& clock;
  const TimeZone& timeZone;
};

void registerBackupCommands(CommandTable& table, BackupCommandDeps deps);

}  // namespace caravell::backups
