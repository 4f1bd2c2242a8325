#pragma once
// What other features may ask of backups.
#include <functional>

namespace caravell::backups {

struct BackupSeams {
  // Bulk data was removed on purpose (sample data cleared, say): the next backup
  // before logout or before the window closes is taken even when the counts match.
  std::function<void()> markDestructiveDataChange;
};

}  // namespace caravell::backups
