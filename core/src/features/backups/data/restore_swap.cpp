/*
 * Replaces the user's data folder with a restored one so a crash at any step can be recovered.
 * Restored files are staged in a sibling folder; swapIn writes a "swapping" journal, renames the
 * live folder aside and the staged one into place; commit writes "committed" and deletes the old
 * copy, while rollBack puts it back. Calls must run in the order prepareStaging, filling the
 * staging folder, swapIn, then commit or rollBack. recoverInterruptedRestore reads the journal at
 * the next start: committed is finished, anything else is rolled back. An optional callback is
 * called with a named point after each step.
 */
#include "features/backups/data/restore_swap.hpp"

#include <string>

#include "crypto/bytes.hpp"
#include "db/file_modes.hpp"
#include "platform/private_file.hpp"

namespace caravell::backups {
namespace fs = std::filesystem;
namespace {

// Recovery treats only an exact match of kCommitted as committed; unreadable or other content
// rolls back.
constexpr std::string_view kSwapping = "swapping\n";
constexpr std::string_view kCommitted = "committed\n";

// All four paths are derived from the user root, so every method and recovery agree on the same
// names.
struct Folders {
  fs::path live, staged, previous, journal;
  explicit Folders(const fs::path& root)
      : live(root / "data"),
        staged(root / kStagedDataFolder),
        previous(root / kPreviousDataFolder),
        journal(root / kRestoreJournal) {}
};

Failure restoreFailure(std::string message) { return makeFailure(FailureKind::Backup, std::move(message)); }

Result<> writeJournal(const fs::path& journal, std::string_view state) {
  if (auto written = writeFileAtomically(journal, crypto::asBytes(state)); !written) {
    return err(restoreFailure("Cannot write the restore journal: " + written.error()));
  }
  return {};
}

// Every file and folder of the tree reaches the disk before it is published by a rename.
bool syncTree(const fs::path& folder) {
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const auto status = it->symlink_status(ec);
    if (ec) return false;
    if ((fs::is_regular_file(status) || fs::is_directory(status)) && !db::syncToDisk(it->path())) return false;
  }
  return !ec && db::syncToDisk(folder);
}

// symlink_status makes a dangling link count as present, so it is still removed or renamed.
bool present(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

Result<> removeTree(const fs::path& path) {
  std::error_code ec;
  fs::remove_all(path, ec);
  if (ec) return err(restoreFailure("Cannot remove " + path.filename().string() + ": " + ec.message()));
  return {};
}

Result<> renameFolder(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::rename(from, to, ec);
  if (ec) return err(restoreFailure("Cannot rename " + from.filename().string() + ": " + ec.message()));
  // Syncing the parent makes the rename survive a crash; its result is ignored.
  db::syncToDisk(from.parent_path());
  return {};
}

// The old folder back in place, whatever step the swap reached.
Result<> putPreviousBack(const Folders& f) {
  if (present(f.previous)) {
    if (present(f.live)) {
      if (auto removed = removeTree(f.live); !removed) return removed;
    }
    if (auto back = renameFolder(f.previous, f.live); !back) return back;
  }
  if (present(f.staged)) {
    if (auto removed = removeTree(f.staged); !removed) return removed;
  }
  std::error_code ec;
  fs::remove(f.journal, ec);
  if (ec) return err(restoreFailure("Cannot remove the restore journal: " + ec.message()));
  db::syncToDisk(f.journal.parent_path());
  return {};
}

// The journal is removed last; a crash before that leaves "committed", and recovery runs this
// again. remove_all on an already missing folder is not an error, so repeating it is harmless.
Result<> finishCommitted(const Folders& f, const KillPoint& kill) {
  if (auto removed = removeTree(f.previous); !removed) return removed;
  if (kill) kill(kKillAfterOldRemoved);
  if (auto removed = removeTree(f.staged); !removed) return removed;
  std::error_code ec;
  fs::remove(f.journal, ec);
  if (ec) return err(restoreFailure("Cannot remove the restore journal: " + ec.message()));
  db::syncToDisk(f.journal.parent_path());
  return {};
}

}  // namespace

RestoreSwap::RestoreSwap(fs::path userRoot, KillPoint killPoint)
    : root_(std::move(userRoot)), killPoint_(std::move(killPoint)) {}

void RestoreSwap::kill(std::string_view point) const {
  if (killPoint_) killPoint_(point);
}

fs::path RestoreSwap::stagingFolder() const { return Folders(root_).staged; }

Result<fs::path> RestoreSwap::prepareStaging() {
  const Folders f(root_);
  // A journal means the live folder may be mid-swap, so staging is refused; a leftover staging
  // folder is cleared.
  if (present(f.journal)) return err(restoreFailure("An earlier restore was interrupted; log in again to finish it"));
  if (auto removed = removeTree(f.staged); !removed) return err(removed.error());
  if (auto made = createPrivateDirectories(f.staged); !made) {
    return err(restoreFailure("Cannot create the restore folder: " + made.error()));
  }
  return f.staged;
}

Result<> RestoreSwap::swapIn() {
  const Folders f(root_);
  // Staged files are flushed before the journal exists, so after a crash following the rename the
  // new contents are on disk.
  if (!syncTree(f.staged)) return err(restoreFailure("Cannot flush the restored files to the disk"));
  if (auto journal = writeJournal(f.journal, kSwapping); !journal) return journal;
  kill(kKillAfterJournal);
  // With no live folder the aside step is skipped; rolling back then leaves no live folder.
  if (present(f.live)) {
    if (auto aside = renameFolder(f.live, f.previous); !aside) {
      (void)putPreviousBack(f);
      return aside;
    }
  }
  kill(kKillAfterLiveAside);
  if (auto in = renameFolder(f.staged, f.live); !in) {
    (void)putPreviousBack(f);
    return in;
  }
  kill(kKillAfterStagedIn);
  return {};
}

Result<> RestoreSwap::commit() {
  const Folders f(root_);
  // Once "committed" is written, recovery finishes instead of rolling back, so the restored data
  // becomes final.
  if (auto journal = writeJournal(f.journal, kCommitted); !journal) return journal;
  kill(kKillAfterCommitMark);
  return finishCommitted(f, killPoint_);
}

Result<> RestoreSwap::rollBack() { return putPreviousBack(Folders(root_)); }

Result<RecoveryOutcome> recoverInterruptedRestore(const fs::path& userRoot) {
  const Folders f(userRoot);
  // A journal write cut short leaves its temporary file; the journal itself is whole or absent.
  std::error_code ec;
  for (fs::directory_iterator it(userRoot, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().filename().string().starts_with(std::string(kRestoreJournal) + ".tmp-")) fs::remove(it->path(), ec);
  }
  // No journal means no folder was moved: the live folder is untouched.
  if (!present(f.journal)) {
    // A crash while staging, before anything moved: only the staging folder is left.
    if (present(f.staged)) {
      if (auto removed = removeTree(f.staged); !removed) return err(removed.error());
    }
    return RecoveryOutcome::NothingToDo;
  }
  auto bytes = readWholeFile(f.journal);
  // An unreadable journal counts as not committed and is rolled back.
  const bool committed = bytes && crypto::asText(*bytes) == kCommitted;
  if (committed) {
    if (auto done = finishCommitted(f, {}); !done) return err(done.error());
    return RecoveryOutcome::Finished;
  }
  if (auto back = putPreviousBack(f); !back) return err(back.error());
  return RecoveryOutcome::RolledBack;
}

}  // namespace caravell::backups
