#pragma once
// Replacing the user's `data` folder so that a crash at any moment leaves either
// the old folder or the new one, never a mix and never nothing:
//
//   1. the new tree is built in `data.restore-new` beside `data` and flushed;
//   2. the journal `restore.journal` says "swapping" (written atomically);
//   3. `data` is renamed to `data.restore-old`, `data.restore-new` to `data`;
//   4. once the new database opened, the journal says "committed", the old
//      folder goes, the journal goes.
//
// `recoverInterruptedRestore` runs at login before the database opens: a journal
// that is not "committed" puts the old folder back; a committed one finishes the
// clean-up. The user's `backups` folder is never touched.
#include <filesystem>
#include <functional>
#include <string_view>

#include "common/result.hpp"

namespace caravell::backups {

inline constexpr std::string_view kStagedDataFolder = "data.restore-new";
inline constexpr std::string_view kPreviousDataFolder = "data.restore-old";
inline constexpr std::string_view kRestoreJournal = "restore.journal";

// The named moments a crash test may stop at, in order.
inline constexpr std::string_view kKillAfterJournal = "after-journal";
inline constexpr std::string_view kKillAfterLiveAside = "after-live-aside";
inline constexpr std::string_view kKillAfterStagedIn = "after-staged-in";
inline constexpr std::string_view kKillAfterCommitMark = "after-commit-mark";
inline constexpr std::string_view kKillAfterOldRemoved = "after-old-removed";

// Called at each named moment; empty in the program, a crash test's hook in tests.
using KillPoint = std::function<void(std::string_view)>;

class RestoreSwap {
 public:
  explicit RestoreSwap(std::filesystem::path userRoot, KillPoint killPoint = {});

  // An empty private staging folder (a leftover of an earlier attempt is removed).
  Result<std::filesystem::path> prepareStaging();
  std::filesystem::path stagingFolder() const;

  // Steps 1–3. On failure everything is as before (the staging folder stays for the caller).
  Result<> swapIn();
  // Step 4. After it the old data is gone.
  Result<> commit();
  // Undoes swapIn (the new tree is deleted) and removes the staging folder.
  Result<> rollBack();

 private:
  void kill(std::string_view point) const;

  std::filesystem::path root_;
  KillPoint killPoint_;
};

enum class RecoveryOutcome { NothingToDo, RolledBack, Finished };

Result<RecoveryOutcome> recoverInterruptedRestore(const std::filesystem::path& userRoot);

}  // namespace caravell::backups
