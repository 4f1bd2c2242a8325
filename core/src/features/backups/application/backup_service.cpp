/*
 * Creates, lists, restores, adopts and deletes encrypted backups of one login's database and
 * documents. Each public operation first captures an Operation through begin(): the session
 * generation, user, key, database name and folders. Most operations also hold lane_, so only one
 * backup operation runs at a time. An auto backup snapshots the database into an envelope in the
 * auto folder and is skipped when the fingerprint is unchanged; if the login ended meanwhile, it
 * leaves an adoption note that the next login's adoptLateBackups turns into a row. A full backup
 * zips the documents, a snapshot and a manifest, then encrypts the archive. A restore verifies and
 * checks the snapshot, takes a forced safety auto backup, then swaps a staged data folder in and
 * carries the old backup catalogue over. runBoundedAutoBackup runs an auto backup on its own
 * thread under a time limit and keeps any run that outlives it in late_ until waitForLateWork
 * joins it.
 */
#include "features/backups/application/backup_service.hpp"

#include <condition_variable>
#include <fstream>
#include <set>

#include "common/logger.hpp"
#include "common/text.hpp"
#include "crypto/envelope.hpp"
#include "crypto/random.hpp"
#include "db/file_modes.hpp"
#include "db/migrations.hpp"
#include "db/snapshot_copy.hpp"
#include "features/backups/data/envelope_files.hpp"
#include "features/backups/data/payload_tree.hpp"
#include "features/backups/data/zip_archive.hpp"
#include "features/backups/domain/backup_names.hpp"
#include "features/backups/domain/manifest.hpp"
#include "platform/app_directories.hpp"
#include "platform/private_file.hpp"

namespace caravell::backups {
namespace fs = std::filesystem;
namespace {

// Built once, on the first call, as a function-local static.
const Logger& log() {
  static const Logger logger = createLogger("backups");
  return logger;
}

// Workspaces and the plain auto-backup snapshot are named with this prefix in the backups folder,
// so sweepStaleWorkspaces also clears a leftover snapshot once it is older than
// kStaleWorkspaceAge.
constexpr std::string_view kWorkspacePrefix = "_temp_import_";
constexpr auto kStaleWorkspaceAge = std::chrono::minutes(10);
// Head room kept free beyond what a restore writes: the database must still grow afterwards.
constexpr std::uintmax_t kSpareBytes = 64ull * 1024 * 1024;

// A failure that carries a code is marked expected; a failure without a code is not.
Failure backupFailure(std::string message, std::optional<std::string_view> code = {}) {
  auto failure = makeFailure(FailureKind::Backup, std::move(message), code ? std::optional<std::string>(*code) : std::nullopt);
  if (code) failure.expected = true;
  return failure;
}

// Whole seconds since the clock's epoch, truncated.
std::int64_t secondsOf(TimePoint t) {
  return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}

// Lowercases only the copy of text, so `end` must already be lowercase: "Backup.CVBACKUP" with
// ".cvbackup" gives true.
bool endsWithLower(std::string text, std::string_view end) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

Result<> ensureFolder(const fs::path& folder) {
  if (auto made = createPrivateDirectories(folder); !made) {
    // The message names only the folder's last component.
    return err(backupFailure("Cannot create folder " + folder.filename().string() + ": " + made.error()));
  }
  return {};
}

// Errors are ignored, including for a path that does not exist.
void removeQuietly(const fs::path& path) {
  std::error_code ec;
  fs::remove_all(path, ec);
}

// Moves the payload files of `from` below `to` (same volume: renames; else copies).
Result<> movePayloadTree(const fs::path& from, const fs::path& to) {
  // A rename that fails, such as across volumes, falls back to an overwriting copy and leaves the
  // source in place for the workspace clean-up.
  for (const auto& relative : listPayloadFiles(from)) {
    const fs::path target = to / fs::path(relative);
    if (auto made = ensureFolder(target.parent_path()); !made) return made;
    std::error_code ec;
    fs::rename(from / fs::path(relative), target, ec);
    if (ec) {
      ec.clear();
      fs::copy_file(from / fs::path(relative), target, fs::copy_options::overwrite_existing, ec);
      if (ec) return err(backupFailure("Cannot restore " + relative + ": " + ec.message()));
    }
  }
  return {};
}

// The live documents join the staged tree as hard links: no copy, and the old tree keeps its own names.
Result<> linkPayloadTree(const fs::path& from, const fs::path& to) {
  // When linking fails, the file is copied instead, so the staged tree still gets every payload
  // file.
  for (const auto& relative : listPayloadFiles(from)) {
    const fs::path target = to / fs::path(relative);
    if (auto made = ensureFolder(target.parent_path()); !made) return made;
    std::error_code ec;
    fs::create_hard_link(from / fs::path(relative), target, ec);
    if (ec) {
      ec.clear();
      fs::copy_file(from / fs::path(relative), target, fs::copy_options::overwrite_existing, ec);
      if (ec) return err(backupFailure("Cannot keep " + relative + ": " + ec.message()));
    }
  }
  return {};
}

// A note sits beside its backup file under the file's full name plus this suffix, for example
// "x.enc" and "x.enc.adopt".
constexpr std::string_view kAdoptionNoteSuffix = ".adopt";

nlohmann::json optionalJson(const std::optional<std::int64_t>& value) {
  return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}
// A missing key, null or non-integer number gives no value, which mirrors optionalJson's null.
std::optional<std::int64_t> optionalFrom(const nlohmann::json& value) {
  return value.is_number_integer() ? std::optional(value.get<std::int64_t>()) : std::nullopt;
}

// The row a late auto backup could not write, kept beside its file until the next login.
std::string adoptionNote(const Backup& b) {
  // adoptLateBackups reads these keys back, and it accepts the note only when "fileName" equals
  // the name of the file beside it.
  return nlohmann::json{{"createdAt", b.createdAt},
                        {"fileName", b.encryptedFileName},
                        {"sha256", b.encryptedSha256},
                        {"sizeBytes", b.encryptedSizeBytes},
                        {"profileCount", optionalJson(b.snapshot.profileCount)},
                        {"sessionCount", optionalJson(b.snapshot.sessionCount)},
                        {"accElementCount", optionalJson(b.snapshot.accElementCount)},
                        {"lastActivityAt", optionalJson(b.snapshot.lastActivityAt)},
                        {"changeCount", optionalJson(b.snapshot.changeCount)}}
      .dump();
}

// Without a gate, returns an empty lock that guards nothing; otherwise the freeze lasts until the
// returned lock is destroyed.
std::unique_lock<std::shared_mutex> shut(const std::shared_ptr<FileStoreGate>& gate) {
  if (!gate) return {};
  return gate->freeze();
}

Result<std::string> readText(const fs::path& file) {
  auto bytes = readWholeFile(file);
  // Every read failure is reported as a missing manifest, because metadata.json is the only file
  // read through here.
  if (!bytes) return err(backupFailure("Backup manifest (metadata.json) not found"));
  return std::string(crypto::asText(*bytes));
}

}  // namespace

// Captured once per operation, so later steps compare against the login that started it rather
// than whatever is current.
struct BackupService::Operation {
  crypto::SecretString key;
  SessionUser user;
  std::string databaseUser;  // the sanitised name the database was opened under
  // Compared with session.isCurrent to detect that the login ended during the operation.
  std::uint64_t generation = 0;
  fs::path userRoot, dataDir, backupsDir;
};

// State shared by runBoundedAutoBackup's waiting caller and its worker thread; mutex guards done,
// created and end, and changed signals their update.
struct BackupService::LateRun {
  std::mutex mutex;
  std::condition_variable changed;
  bool done = false;
  bool created = false;
  LateBackupEnd end = LateBackupEnd::None;
  std::stop_source halt;  // the bound: stops the snapshot
  // Members are destroyed in reverse order, so the jthread is joined first while the mutex and
  // condition variable it uses still exist.
  std::jthread thread;    // last: joined before the rest goes
};

// Halts and joins any late run, so no worker thread touches this service after it is gone.
BackupService::~BackupService() { stopLateWork(); }

// The default freeSpace reports 0 when the filesystem query fails, so checkFreeSpace then refuses
// the restore.
BackupService::BackupService(BackupServiceDeps deps) : d_(std::move(deps)), repository_(d_.database) {
  if (!d_.freeSpace) {
    d_.freeSpace = [](const fs::path& path) -> std::uintmax_t {
      std::error_code ec;
      const auto space = fs::space(path, ec);
      return ec ? 0 : space.available;
    };
  }
}

// Fails when there is no user, no key function, an empty key, no database user name, or an
// uninitialised database. The generation is read first, and later isCurrent checks compare against
// it.
Result<BackupService::Operation> BackupService::begin() {
  Operation op;
  op.generation = d_.session.generation();
  auto user = d_.session.requireUser();
  if (!user) return err(user.error());
  op.user = *user;
  auto key = d_.databaseKey ? d_.databaseKey() : std::nullopt;
  const auto databaseUser = d_.database.currentUsername();
  if (!key || key->empty() || !databaseUser || !d_.database.isDbInitialized()) {
    return err(backupFailure(
        "No encryption key available \xE2\x80\x94 user must be authenticated to create/restore backups"));
  }
  op.key = std::move(*key);
  op.databaseUser = *databaseUser;
  // The folders come from the database's user name, not from the session user.
  op.userRoot = resolveUserRootDir(d_.appRoot, op.databaseUser);
  op.dataDir = resolveUserDataDir(d_.appRoot, op.databaseUser);
  op.backupsDir = resolveUserBackupsDir(d_.appRoot, op.databaseUser);
  return op;
}

void BackupService::report(int step, int total, std::string_view key) const {
  // Without a progress callback, progress is simply dropped.
  if (d_.progress) d_.progress(BackupProgress{step, total, key});
}

Result<fs::path> BackupService::backupsFolder() {
  auto op = begin();
  if (!op) return err(op.error());
  return op->backupsDir;
}

Result<std::vector<Backup>> BackupService::list() {
  // Holding the lane keeps a listing from interleaving with a running operation's catalogue
  // changes.
  std::lock_guard lane(lane_);
  return repository_.list();
}

Result<fs::path> BackupService::makeWorkspace(const Operation& op) {
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(d_.clock.now().time_since_epoch()).count();
  // The name is the prefix, the milliseconds since the clock's epoch, an underscore and
  // randomHex(3), so two workspaces made in the same millisecond still differ.
  const fs::path workspace = op.backupsDir / (std::string(kWorkspacePrefix) + std::to_string(millis) + "_" + randomHex(3));
  if (auto made = ensureFolder(workspace); !made) return err(made.error());
  return workspace;
}

// Runs begin() before taking the lane. It removes workspaces and the temporal folder when they are
// older than ten minutes or their time cannot be read, and leaves younger ones alone.
void BackupService::sweepStaleWorkspaces() {
  auto op = begin();
  if (!op) return;
  std::lock_guard lane(lane_);
  std::error_code ec;
  const auto now = fs::file_time_type::clock::now();
  for (fs::directory_iterator it(op->backupsDir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with(kWorkspacePrefix) && name != AppDirectoryConstants::BACKUPS_TEMPORAL) continue;
    std::error_code timeError;
    const auto modified = fs::last_write_time(it->path(), timeError);
    if (timeError || now - modified > kStaleWorkspaceAge) removeQuietly(it->path());
  }
  // An auto backup cut off while it was being written leaves its partial file.
  const fs::path autoFolder = op->backupsDir / AppDirectoryConstants::BACKUPS_AUTO;
  for (fs::directory_iterator it(autoFolder, ec), end; !ec && it != end; it.increment(ec)) {
    // A partial file is recognised by ".partial-" anywhere in its name, and it gets the same age
    // rule.
    if (it->path().filename().string().find(".partial-") == std::string::npos) continue;
    std::error_code timeError;
    const auto modified = fs::last_write_time(it->path(), timeError);
    if (timeError || now - modified > kStaleWorkspaceAge) removeQuietly(it->path());
  }
}

// A direct call is never interrupted: the predicate always answers false.
Result<std::optional<Backup>> BackupService::createAutoBackup(bool force) {
  std::lock_guard lane(lane_);
  auto op = begin();
  if (!op) return err(op.error());
  return createAutoBackupLocked(*op, force, [] { return false; });
}

// The caller must hold lane_. The end starts as Failed, so every early error return reports Failed
// unless a later step sets another end.
Result<std::optional<Backup>> BackupService::createAutoBackupLocked(const Operation& op, bool force,
                                                                    const std::function<bool()>& interrupted,
                                                                    LateBackupEnd* end) {
  auto ended = [&](LateBackupEnd how) {
    if (end) *end = how;
  };
  ended(LateBackupEnd::Failed);
  SnapshotFingerprint fingerprint;
  std::optional<SnapshotFingerprint> newest;
  {
    // Reads go to this login's database only: a logout cannot close it (nor the
    // next login open its own) while the lane is held.
    auto lane = d_.database.database().holdLane();
    // After a logout and a new login, for example, the open database's user name differs from
    // op.databaseUser, and the run ends as Interrupted with the snapshot-interrupted code.
    if (interrupted() || !d_.session.isCurrent(op.generation) || !d_.database.isDbInitialized() ||
        d_.database.currentUsername() != op.databaseUser) {
      ended(LateBackupEnd::Interrupted);
      return err(backupFailure("The automatic backup was stopped before it began", db::kSnapshotInterruptedCode));
    }
    fingerprint = repository_.currentFingerprint(op.user.id);
    // The list is newest first, so the first auto row holds the newest auto fingerprint.
    if (auto all = repository_.list()) {
      for (const auto& b : *all) {
        if (b.backupType == kBackupTypeAuto) {
          newest = b.snapshot;
          break;
        }
      }
    }
  }
  // Unless forced, a fingerprint that shouldSkipAutoBackup finds unchanged ends the run with an
  // empty result rather than an error.
  if (!force && shouldSkipAutoBackup(newest, fingerprint)) {
    log().info("Skipping auto backup \xE2\x80\x94 no user-data changes since the latest snapshot.");
    ended(LateBackupEnd::Skipped);
    return std::optional<Backup>{};
  }
  const fs::path folder = op.backupsDir / AppDirectoryConstants::BACKUPS_AUTO;
  if (auto made = ensureFolder(folder); !made) return err(made.error());
  const TimePoint now = d_.clock.now();
  const std::string name = autoBackupFileName(now, d_.timeZone, randomHex(3));
  const fs::path sealed = folder / name;
  const fs::path plain = op.backupsDir / (std::string(kWorkspacePrefix) + "snapshot-" + randomHex(4) + ".db");

  // The copy runs on a connection of its own to this login's file: nothing else waits for it.
  report(1, 3, "backups.progress.exporting_db_snapshot");
  // The kill point fires once, on the first callback; each callback passes interrupted()'s answer
  // back to snapshotCopy.
  bool announced = false;
  auto snapshot = db::snapshotCopy(op.dataDir / AppDirectoryConstants::DB_FILENAME, op.key.view(), plain, [&] {
    if (!announced) {
      announced = true;
      if (d_.killPoint) d_.killPoint(kAutoSnapshotRunning);
    }
    return interrupted();
  });
  if (!snapshot) {
    removeQuietly(plain);
    // An interrupted snapshot keeps its code so that callers can tell it apart; any other error is
    // wrapped as a VACUUM INTO failure.
    if (snapshot.error().code == db::kSnapshotInterruptedCode) {
      ended(LateBackupEnd::Interrupted);
      return err(snapshot.error());
    }
    return err(backupFailure("VACUUM INTO failed: " + snapshot.error().message));
  }
  if (d_.killPoint) d_.killPoint(kAutoSnapshotWritten);
  report(2, 3, "backups.progress.encrypting_backup");
  auto written = encryptFileToEnvelope(op.key, plain, sealed);
  // The unencrypted snapshot is removed whether or not encryption succeeded.
  removeQuietly(plain);
  if (!written) return err(written.error());

  report(3, 3, "backups.progress.saving_metadata");
  Backup backup;
  backup.backupType = kBackupTypeAuto;
  backup.createdAt = secondsOf(now);
  backup.path = sealed.string();
  backup.encryptedFileName = name;
  backup.encryptedSha256 = written->sha256Hex;
  backup.encryptedSizeBytes = static_cast<std::int64_t>(written->size);
  backup.snapshot = fingerprint;
  auto recorded = recordOrLeaveForAdoption(op, backup);
  // If neither the row nor the note could be written, the sealed file is removed as well.
  if (!recorded) {
    removeQuietly(sealed);
    return err(backupFailure("Failed to save backup metadata: " + recorded.error().message));
  }
  // False means the login ended: the file stays with its note, and no pruning runs against another
  // login's catalogue.
  if (!*recorded) {
    ended(LateBackupEnd::LeftForAdoption);
    return std::optional<Backup>{};
  }
  pruneAutoBackups();
  ended(LateBackupEnd::Created);
  return std::optional<Backup>(backup);
}

// Returns true after inserting the row and setting backup.id. Returns false after leaving an
// adoption note instead, when the session, database or user name no longer match op.
Result<bool> BackupService::recordOrLeaveForAdoption(const Operation& op, Backup& backup) {
  {
    // Holding the database's lane: a logout may end the session meanwhile, but it
    // cannot close this database (or let the next login open its own) until the row is in.
    auto lane = d_.database.database().holdLane();
    if (d_.session.isCurrent(op.generation) && d_.database.isDbInitialized() &&
        d_.database.currentUsername() == op.databaseUser) {
      auto id = repository_.insert(backup);
      if (!id) return err(id.error());
      backup.id = *id;
      return true;
    }
  }
  const fs::path note = fs::path(backup.path).string() + std::string(kAdoptionNoteSuffix);
  if (auto saved = writeFileAtomically(note, crypto::asBytes(adoptionNote(backup))); !saved) {
    return err(backupFailure("Cannot leave the backup for the next login: " + saved.error()));
  }
  log().info("an automatic backup finished after its login ended; the next login adopts it");
  return false;
}

// Notes are collected before any is handled, so the folder is not changed while it is being
// listed.
void BackupService::adoptLateBackups() {
  auto op = begin();
  if (!op) return;
  std::lock_guard lane(lane_);
  const fs::path folder = op->backupsDir / AppDirectoryConstants::BACKUPS_AUTO;
  std::vector<fs::path> notes;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().filename().string().ends_with(kAdoptionNoteSuffix)) notes.push_back(it->path());
  }
  if (notes.empty()) return;
  // Identity keys of existing rows stop a note from adding a second row for a backup already in
  // the catalogue.
  std::set<std::string> known;
  if (auto all = repository_.list()) {
    for (const auto& b : *all) known.insert(backupIdentityKey(b));
  }
  for (const auto& note : notes) {
    const std::string noteName = note.filename().string();
    // The backup file's name is the note's name without the suffix: "a.enc.adopt" gives "a.enc".
    const fs::path file = folder / noteName.substr(0, noteName.size() - kAdoptionNoteSuffix.size());
    auto text = readWholeFile(note);
    // Parsed without exceptions; unreadable or malformed text is not an object, so b keeps an
    // empty type.
    const auto json = text ? nlohmann::json::parse(crypto::asText(*text), nullptr, false) : nlohmann::json();
    Backup b;
    if (json.is_object() && json.value("fileName", std::string()) == file.filename().string()) {
      b.backupType = kBackupTypeAuto;
      b.createdAt = json.value("createdAt", std::int64_t{0});
      b.path = file.string();
      b.encryptedFileName = file.filename().string();
      b.encryptedSha256 = json.value("sha256", std::string());
      b.encryptedSizeBytes = json.value("sizeBytes", std::int64_t{0});
      b.snapshot.profileCount = optionalFrom(json["profileCount"]);
      b.snapshot.sessionCount = optionalFrom(json["sessionCount"]);
      b.snapshot.accElementCount = optionalFrom(json["accElementCount"]);
      b.snapshot.lastActivityAt = optionalFrom(json["lastActivityAt"]);
      b.snapshot.changeCount = optionalFrom(json["changeCount"]);
    }
    // Only a file that is still exactly what was written joins the catalogue.
    auto hash = sha256OfFile(file);
    // A rejected note or a changed file is not intact; its note is still removed below, and the
    // file stays on disk outside the catalogue.
    const bool intact = !b.backupType.empty() && hash && *hash == b.encryptedSha256;
    if (intact && !known.contains(backupIdentityKey(b))) {
      if (auto id = repository_.insert(b); !id) {
        log().warn("could not adopt a late automatic backup: " + id.error().message);
        continue;  // the note stays for the next login
      }
      known.insert(backupIdentityKey(b));
    }
    removeQuietly(note);
  }
  pruneAutoBackups();
}

// Forces the next bounded auto backup past the unchanged-fingerprint skip.
void BackupService::markDestructiveDataChange() { destructiveChange_ = true; }

// Reads and clears the flag in one atomic step, so only one later run is forced.
bool BackupService::consumeDestructiveDataChange() { return destructiveChange_.exchange(false); }

// Waits at most `bound` for an auto backup on a worker thread. A failed begin() counts as finished
// in time with nothing created. When the wait ends early, the run is kept in late_ for
// waitForLateWork.
BoundedBackupOutcome BackupService::runBoundedAutoBackup(std::string_view context, std::chrono::milliseconds bound,
                                                         std::stop_token stop) {
  const std::string name(context);
  const bool force = consumeDestructiveDataChange();
  // Key, paths and login are taken now, on the caller's thread, while they are surely this login's.
  auto op = begin();
  if (!op) {
    log().warn("pre-" + name + " auto backup failed; continuing.", op.error().message);
    return {.finishedInTime = true, .created = false};
  }
  auto run = std::make_shared<LateRun>();
  // A stop from outside (the window's own limit) counts as the bound: it reaches the
  // snapshot at once. Registered before the work starts, so no stop is missed.
  std::stop_callback onStop(stop, [run = run.get()] {
    // If the stop was already requested, this runs at once inside the stop_callback's constructor.
    run->halt.request_stop();
    std::lock_guard lock(run->mutex);
    run->changed.notify_all();
  });
  // The thread holds no share of its run: whoever drops the last one joins it first.
  run->thread = std::jthread([this, run = run.get(), force, name, op = std::move(*op)] {
    const std::stop_token halt = run->halt.get_token();
    LateBackupEnd end = LateBackupEnd::Interrupted;
    bool created = false;
    try {
      // Another backup operation may hold the lane; stop waiting once the bound has passed.
      std::unique_lock lane(lane_, std::defer_lock);
      // Polls every 50 ms so that halting is noticed while another operation holds the lane.
      while (!halt.stop_requested() && !lane.try_lock_for(std::chrono::milliseconds(50))) {
      }
      if (lane.owns_lock()) {
        auto made = createAutoBackupLocked(op, force, [&halt] { return halt.stop_requested(); }, &end);
        created = made && made->has_value();
        // Interrupted runs are expected once the bound passes, so they are not logged.
        if (!made && end != LateBackupEnd::Interrupted) {
          log().warn("pre-" + name + " auto backup failed; continuing.", made.error().message);
        }
      }
    } catch (const std::exception& e) {
      end = LateBackupEnd::Failed;
      log().error("pre-" + name + " auto backup threw", e);
    }
    // The results are published under the mutex before the notify, so the waiter never sees a
    // half-written result.
    std::lock_guard lock(run->mutex);
    run->done = true;
    run->created = created;
    run->end = end;
    run->changed.notify_all();
  });
  std::unique_lock lock(run->mutex);
  // Wakes on completion, on an outside stop (the stop callback notifies), or when the bound
  // passes.
  run->changed.wait_for(lock, bound, [&] { return run->done || stop.stop_requested(); });
  // Stopped from outside counts as the bound even when the work ended just then (interrupted).
  if (run->done && !stop.stop_requested()) return {.finishedInTime = true, .created = run->created};
  lock.unlock();
  // Only asks the worker to stop; the caller goes on without waiting for it.
  run->halt.request_stop();
  log().warn("pre-" + name + " auto backup timed out; continuing.");
  std::lock_guard late(lateMutex_);
  // Finished runs are dropped here, and their destruction joins threads that have already ended.
  std::erase_if(late_, [](const std::shared_ptr<LateRun>& r) {
    std::lock_guard l(r->mutex);
    return r->done;
  });
  late_.push_back(run);
  return {.finishedInTime = false, .created = false};
}

// Takes the list under the lock and joins outside it, so a new bounded run can register meanwhile.
// Returns the last run's end, or None when there was no late run.
LateBackupEnd BackupService::waitForLateWork() {
  std::vector<std::shared_ptr<LateRun>> runs;
  {
    std::lock_guard late(lateMutex_);
    runs.swap(late_);
  }
  LateBackupEnd end = LateBackupEnd::None;
  for (auto& run : runs) {
    if (run->thread.joinable()) run->thread.join();
    end = run->end;
  }
  return end;
}

// Halts every late run first, so the joins below do not wait for a whole snapshot.
void BackupService::stopLateWork() {
  {
    std::lock_guard late(lateMutex_);
    for (auto& run : late_) run->halt.request_stop();
  }
  waitForLateWork();
}

// Keeps the first kAutoBackupsKept auto rows in list order, newest first; with two more auto rows
// than that, the two oldest lose their file and their row. A file that cannot be removed is
// logged, and its row is still deleted.
void BackupService::pruneAutoBackups() {
  auto all = repository_.list();
  if (!all) {
    log().warn("auto-backup retention prune failed");
    return;
  }
  std::size_t kept = 0;
  for (const auto& b : *all) {  // newest first
    if (b.backupType != kBackupTypeAuto) continue;
    if (++kept <= kAutoBackupsKept) continue;
    std::error_code ec;
    if (!b.path.empty()) fs::remove(b.path, ec);
    if (ec) log().warn("failed to remove pruned auto backup file");
    if (b.id && !repository_.remove(*b.id)) log().warn("failed to delete pruned auto backup metadata");
  }
}

// The fixed temporal folder is cleared before use and removed on every exit by Cleanup.
Result<Backup> BackupService::createFullBackup(const fs::path& destinationFile,
                                               const std::optional<crypto::SecretString>& password) {
  std::lock_guard lane(lane_);
  auto op = begin();
  if (!op) return err(op.error());
  if (destinationFile.empty()) return err(backupFailure("Destination path is required"));
  const fs::path temp = op->backupsDir / AppDirectoryConstants::BACKUPS_TEMPORAL;
  struct Cleanup {
    fs::path path;
    ~Cleanup() { removeQuietly(path); }
  } cleanup{temp};

  report(1, 10, "backups.progress.preparing_temp_dir");
  removeQuietly(temp);
  if (auto made = ensureFolder(temp); !made) return err(made.error());
  report(2, 10, "backups.progress.creating_bundle_structure");
  const fs::path bundle = temp / "bundle";
  const fs::path payload = bundle / "payload";
  const fs::path payloadData = payload / AppDirectoryConstants::DATA;
  if (auto made = ensureFolder(payloadData); !made) return err(made.error());
  {
    // The documents and the snapshot of one moment: uploads and deletes wait until both are read.
    const auto documentsStill = shut(d_.filesGate);
    // Copies the documents and snapshots the database while the document gate is frozen.
    report(3, 10, "backups.progress.copying_user_data");
    if (auto copied = copyPayloadTree(op->dataDir, payloadData); !copied) return err(copied.error());
    report(4, 10, "backups.progress.exporting_db_snapshot");
    if (auto snap = repository_.snapshotInto(payloadData / AppDirectoryConstants::DB_FILENAME); !snap) {
      return err(snap.error());
    }
    if (d_.killPoint) d_.killPoint(kFullDocumentsRead);
  }

  report(5, 10, "backups.progress.generating_manifest");
  const auto fingerprint = repository_.currentFingerprint(op->user.id);
  const TimePoint now = d_.clock.now();
  ManifestContent manifest;
  manifest.createdAtIso = formatIsoTimestamp(now);
  manifest.numberOfProfiles = fingerprint.profileCount.value_or(0);
  manifest.numberOfSessions = fingerprint.sessionCount.value_or(0);
  manifest.numberOfAccElements = fingerprint.accElementCount.value_or(0);
  // The count covers every file under payload, including the database snapshot;
  // restoreFromFullFile compares it with the same listing.
  manifest.fileCount = static_cast<std::int64_t>(listPayloadFiles(payload).size());
  if (fingerprint.lastActivityAt) {
    manifest.lastActivityAtIso = formatIsoTimestamp(TimePoint(std::chrono::seconds(*fingerprint.lastActivityAt)));
  }
  const auto trimmed = trimmedZipPassword(password);
  // The manifest records whether a zip password was applied.
  manifest.userPasswordGate = trimmed.has_value();
  // The hash over the payload tree is the value restoreFromFullFile checks after extraction.
  auto integrity = directoryIntegritySha256(payload);
  if (!integrity) return err(integrity.error());
  manifest.integritySha256 = *integrity;
  const std::string manifestText = manifestJson(manifest);
  if (auto written = writeFileAtomically(bundle / "metadata.json", crypto::asBytes(manifestText)); !written) {
    return err(backupFailure("Cannot write the manifest: " + written.error()));
  }

  report(6, 10, "backups.progress.compressing_bundle");
  const fs::path zipPath = temp / "backup.zip";
  if (auto zipped = zipDirectory(bundle, zipPath, trimmed); !zipped) return err(zipped.error());
  // Each intermediate is removed as soon as the next is written, so at most two copies of the data
  // occupy the temporal folder at once.
  removeQuietly(bundle);
  report(7, 10, "backups.progress.encrypting_backup");
  const fs::path sealedTemp = temp / "backup.cvbackup";
  auto written = encryptFileToEnvelope(op->key, zipPath, sealedTemp);
  removeQuietly(zipPath);
  if (!written) return err(written.error());

  report(8, 10, "backups.progress.saving_encrypted_backup");
  if (auto made = ensureFolder(destinationFile.parent_path()); !made) return err(made.error());
  std::error_code ec;
  // A plain rename works within one volume; its failure leads to the copy path below.
  fs::rename(sealedTemp, destinationFile, ec);
  if (ec) {
    // Another volume: copy beside the target, then rename, so a failure never destroys an existing file.
    const fs::path partial = destinationFile.parent_path() / (destinationFile.filename().string() + ".partial");
    ec.clear();
    fs::copy_file(sealedTemp, partial, fs::copy_options::overwrite_existing, ec);
    if (!ec && db::syncToDisk(partial)) fs::rename(partial, destinationFile, ec);
    if (ec) {
      removeQuietly(partial);
      return err(backupFailure("Cannot save the backup: " + ec.message()));
    }
  }
  report(9, 10, "backups.progress.saving_metadata");
  Backup backup;
  backup.backupType = kBackupTypeFull;
  backup.createdAt = secondsOf(now);
  backup.requiresUserPassword = trimmed.has_value();
  backup.path = destinationFile.string();
  backup.encryptedFileName = destinationFile.filename().string();
  backup.encryptedSha256 = written->sha256Hex;
  backup.encryptedSizeBytes = static_cast<std::int64_t>(written->size);
  // The file is saved either way, but the row is written only while the same login is current;
  // otherwise the returned backup has no id.
  if (d_.session.isCurrent(op->generation)) {
    auto id = repository_.insert(backup);
    if (!id) return err(backupFailure("Failed to save backup metadata: " + id.error().message));
    backup.id = *id;
  }
  report(10, 10, "backups.progress.cleanup_temp");
  return backup;
}

Result<> BackupService::checkFreeSpace(const Operation& op, std::uintmax_t needed) {
  // Needs the given size plus the 64 MiB spare: restoring 100 MiB requires 164 MiB available under
  // the user root.
  if (d_.freeSpace(op.userRoot) < needed + kSpareBytes) {
    return err(backupFailure("Not enough free disk space to restore this backup", kBackupDiskFull));
  }
  return {};
}

// The snapshot must open with this account's key, the first row of quick_check must read "ok", and
// every migration tag it records must be known here; an unknown tag means a newer schema.
Result<> BackupService::checkSnapshot(const Operation& op, const fs::path& snapshot) {
  db::Database probe(op.userRoot);
  const Failure damaged = backupFailure("The backup's database cannot be read with this account's key", kBackupDamaged);
  if (!probe.open(snapshot, op.key.view())) return err(damaged);
  struct CloseLater {
    db::Database& db;
    ~CloseLater() { db.close(); }
  } closeLater{probe};
  auto check = probe.select("PRAGMA quick_check");
  if (!check || check->empty() || check->front()[0].asText().value_or("") != "ok") return err(damaged);
  auto tags = probe.select("SELECT tag FROM __schema_migrations");
  if (!tags) return err(damaged);
  std::set<std::string, std::less<>> known;
  for (const auto& migration : db::migrationRegistry()) known.emplace(migration.tag);
  for (const auto& row : *tags) {
    if (!known.contains(row.text("tag").value_or(""))) {
      return err(backupFailure("This backup comes from a newer version of the program; update it first",
                               kBackupNewerSchema));
    }
  }
  return {};
}

// Order matters: a forced safety backup, the current catalogue and change count, the frozen
// documents, a filled staging folder with the snapshot in it, then the database is closed, the
// staging folder swapped in, and the database reopened and migrated. A failure after the swap
// rolls back to the old folder.
Result<> BackupService::replaceData(const Operation& op, const fs::path& snapshot,
                                    const std::function<Result<>(const fs::path&)>& fill,
                                    std::optional<Backup>* safetyBackup) {
  // Everything that could refuse has passed: what the live data holds now is saved first.
  auto safety = createAutoBackupLocked(op, true, [] { return false; });
  if (!safety) {
    return err(backupFailure("The backup of the current data before the restore failed: " + safety.error().message));
  }
  if (safetyBackup) *safetyBackup = *safety;
  // Read before the swap because the restored snapshot brings its own catalogue; finish re-inserts
  // each row it lacks, matched by identity key.
  auto rows = repository_.list();
  if (!rows) return err(rows.error());
  const std::int64_t replacedChangeCount = repository_.changeCount().value_or(0);
  const auto documentsStill = shut(d_.filesGate);
  RestoreSwap swap(op.userRoot, d_.killPoint);
  auto staging = swap.prepareStaging();
  if (!staging) return err(staging.error());
  auto abandon = [&](Failure failure) -> Result<> {
    removeQuietly(*staging);
    return err(std::move(failure));
  };
  if (auto filled = fill(*staging); !filled) return abandon(filled.error());
  std::error_code ec;
  fs::rename(snapshot, *staging / AppDirectoryConstants::DB_FILENAME, ec);
  // Unlike the payload moves, placing the database has no copy fallback; a failed rename abandons
  // the staging folder.
  if (ec) return abandon(backupFailure("Cannot place the restored database: " + ec.message()));

  // preserveSession keeps the login while the files underneath are replaced.
  d_.database.closeDatabase({.preserveSession = true});
  auto reopen = [&]() -> Result<> {
    if (auto opened = d_.database.initializeDatabase(op.key.view(), op.databaseUser); !opened) return opened;
    return db::runMigrations(d_.database);
  };
  // If the swap fails, the staging folder is discarded and the database is reopened on the old
  // data.
  if (auto swapped = swap.swapIn(); !swapped) {
    removeQuietly(*staging);
    if (auto back = reopen(); !back) log().error("restore: failed to reopen the database after a failure");
    return swapped;
  }
  auto finish = [&]() -> Result<> {
    if (auto opened = reopen(); !opened) return opened;
    auto present = repository_.list();
    if (!present) return err(present.error());
    std::set<std::string> keys;
    for (const auto& b : *present) keys.insert(backupIdentityKey(b));
    for (const auto& b : *rows) {
      // An insert that fails only leaves that row out; the restore goes on.
      if (keys.insert(backupIdentityKey(b)).second) (void)repository_.insert(b);
    }
    // The restored data is a new state even where it counts like an older one.
    return repository_.moveChangeCountPast(replacedChangeCount);
  };
  // The database is closed again before rolling back, and the old data is reopened; the caller
  // receives the finish error as a backup failure.
  if (auto finished = finish(); !finished) {
    d_.database.closeDatabase({.preserveSession = true});
    if (auto back = swap.rollBack(); !back) {
      log().error("restore rollback failed; user data may be in a degraded state");
    }
    if (auto again = reopen(); !again) log().error("restore: failed to reopen the database after a failure");
    return err(backupFailure(finished.error().message));
  }
  // A failed commit leaves the restored data live and is logged only.
  if (auto committed = swap.commit(); !committed) {
    // The new data is live; the next login finishes what is left of the old folder.
    log().warn("restore clean-up deferred to the next login: " + committed.error().message);
  }
  return {};
}

// The file must exist and match its stored hash. Any case of ".enc" or ".cvbackup" marks the file
// encrypted; any other name is treated as a plain database and copied.
Result<> BackupService::restoreAutoBackup(std::int64_t id, std::optional<Backup>* safetyBackup) {
  std::lock_guard lane(lane_);
  auto op = begin();
  if (!op) return err(op.error());
  report(1, 6, "backups.progress.loading_metadata");
  auto backup = repository_.byId(id);
  if (!backup) return err(backup.error());
  if (backup->backupType != kBackupTypeAuto) {
    return err(backupFailure("The backup with id " + std::to_string(id) + " is not an auto backup."));
  }
  const fs::path file(backup->path);
  std::error_code ec;
  if (backup->path.empty() || !fs::is_regular_file(file, ec)) return err(makeFailure(FailureKind::BackupFileNotFound));
  report(2, 6, "backups.progress.verifying_integrity");
  auto hash = sha256OfFile(file);
  if (!hash) return err(hash.error());
  if (*hash != backup->encryptedSha256) return err(makeFailure(FailureKind::BackupIntegrity));
  const bool encrypted = endsWithLower(backup->path, ".enc") || endsWithLower(backup->path, ".cvbackup");
  return restoreFromAutoFile(*op, file, encrypted, safetyBackup);
}

// Always treated as encrypted.
Result<> BackupService::restoreExternalAutoBackup(const fs::path& file, std::optional<Backup>* safetyBackup) {
  std::lock_guard lane(lane_);
  auto op = begin();
  if (!op) return err(op.error());
  report(1, 6, "backups.progress.loading_metadata");
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return err(makeFailure(FailureKind::BackupFileNotFound));
  // No stored hash for a file from outside: the envelope's tag is the integrity check.
  report(2, 6, "backups.progress.verifying_integrity");
  return restoreFromAutoFile(*op, file, true, safetyBackup);
}

Result<> BackupService::restoreFromAutoFile(const Operation& op, const fs::path& file, bool encrypted,
                                            std::optional<Backup>* safetyBackup) {
  std::error_code ec;
  // Needs room for one copy of the file: the decrypted snapshot.
  if (auto space = checkFreeSpace(op, fs::file_size(file, ec)); !space) return space;
  auto workspace = makeWorkspace(op);
  if (!workspace) return err(workspace.error());
  struct Cleanup {
    fs::path path;
    ~Cleanup() { removeQuietly(path); }
  } cleanup{*workspace};
  const fs::path snapshot = *workspace / "auto_restore.db";
  if (encrypted) {
    report(3, 6, "backups.progress.decrypting_backup");
    if (auto opened = decryptEnvelopeToFile(op.key, file, snapshot); !opened) return opened;
  } else {
    report(3, 6, "backups.progress.using_plain_auto_backup");
    fs::copy_file(file, snapshot, ec);
    if (ec) return err(backupFailure("Cannot read the backup: " + ec.message()));
  }
  if (auto checked = checkSnapshot(op, snapshot); !checked) return checked;
  report(4, 6, "backups.progress.preparing_db_replacement");
  report(5, 6, "backups.progress.restoring_db_snapshot");
  const fs::path liveData = op.dataDir;
  auto replaced = replaceData(
      op, snapshot, [&](const fs::path& staging) { return linkPayloadTree(liveData, staging); }, safetyBackup);
  if (!replaced) return replaced;
  report(6, 6, "backups.progress.finalizing");
  return {};
}

// Reads at most the envelope header's size, and fewer from a shorter file. A plain ZIP or database
// is refused by its leading bytes; otherwise the extension decides: the full-backup extension
// means full, ".enc" means auto, and anything else is refused.
Result<PickedBackupFile> BackupService::inspectPickedFile(const fs::path& file) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return err(makeFailure(FailureKind::BackupFileNotFound));
  PickedBackupFile picked{
      .path = file, .backupType = {}, .fileName = file.filename().string(), .sizeBytes = fs::file_size(file, ec)};
  std::array<std::uint8_t, crypto::kEnvelopeHeaderSize> head{};
  std::ifstream in(file, std::ios::binary);
  in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
  // A negative gcount is clamped to 0 bytes.
  const auto got = static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0));
  switch (crypto::sniffLeadingFormat(crypto::ByteView(head.data(), got))) {
    case crypto::LeadingFormat::Zip:
      return err(backupFailure(picked.fileName + " is a plain ZIP archive, not a backup", kBackupPlainZip));
    case crypto::LeadingFormat::SqliteDatabase:
      return err(backupFailure(picked.fileName + " is a plain database file, not a backup", kBackupPlainDatabase));
    case crypto::LeadingFormat::Unknown:
      break;
  }
  if (endsWithLower(picked.fileName, std::string(kFullBackupExtension))) {
    picked.backupType = std::string(kBackupTypeFull);
  } else if (endsWithLower(picked.fileName, ".enc")) {
    picked.backupType = std::string(kBackupTypeAuto);
  } else {
    return err(backupFailure(picked.fileName + " is not a backup file (.cvbackup or .enc)", kBackupUnsupportedFile));
  }
  return picked;
}

Result<> BackupService::restoreFullBackup(std::int64_t id, const std::optional<crypto::SecretString>& password,
                                         std::optional<Backup>* safetyBackup) {
  std::lock_guard lane(lane_);
  auto op = begin();
  if (!op) return err(op.error());
  report(1, 12, "backups.progress.loading_metadata");
  auto backup = repository_.byId(id);
  if (!backup) return err(backup.error());
  if (backup->backupType != kBackupTypeFull) {
    return err(backupFailure("The backup with id " + std::to_string(id) + " is not a full backup."));
  }
  // A row marked as needing a password is refused before its file is even looked at.
  if (backup->requiresUserPassword && !trimmedZipPassword(password)) {
    return err(makeFailure(FailureKind::BackupPasswordRequired));
  }
  const fs::path file(backup->path);
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return err(makeFailure(FailureKind::BackupFileNotFound));
  report(2, 12, "backups.progress.verifying_integrity");
  auto hash = sha256OfFile(file);
  if (!hash) return err(hash.error());
  if (*hash != backup->encryptedSha256) return err(makeFailure(FailureKind::BackupIntegrity));
  return restoreFromFullFile(*op, file, password, safetyBackup);
}

// A file from outside has no stored hash or password flag, so the password is judged only by
// probing the archive.
Result<> BackupService::restoreExternalFullBackup(const fs::path& file,
                                                  const std::optional<crypto::SecretString>& password,
                                                  std::optional<Backup>* safetyBackup) {
  std::lock_guard lane(lane_);
  auto op = begin();
  if (!op) return err(op.error());
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return err(makeFailure(FailureKind::BackupFileNotFound));
  return restoreFromFullFile(*op, file, password, safetyBackup);
}

Result<> BackupService::restoreFromFullFile(const Operation& op, const fs::path& file,
                                            const std::optional<crypto::SecretString>& password,
                                            std::optional<Backup>* safetyBackup) {
  std::error_code ec;
  // The decrypted archive and its extraction sit beside the live data until the swap.
  if (auto space = checkFreeSpace(op, 2 * fs::file_size(file, ec)); !space) return space;
  report(3, 12, "backups.progress.preparing_restore_dir");
  auto workspace = makeWorkspace(op);
  if (!workspace) return err(workspace.error());
  struct Cleanup {
    fs::path path;
    ~Cleanup() { removeQuietly(path); }
  } cleanup{*workspace};

  report(4, 12, "backups.progress.decrypting_file");
  const fs::path zipPath = *workspace / "backup.zip";
  if (auto opened = decryptEnvelopeToFile(op.key, file, zipPath); !opened) return opened;
  const auto trimmed = trimmedZipPassword(password);
  if (!probeZipPassword(zipPath, trimmed)) {
    // With a password given, a failed probe means it is wrong; without one, it means one is
    // required.
    return err(makeFailure(trimmed ? FailureKind::BackupWrongPassword : FailureKind::BackupPasswordRequired));
  }
  report(5, 12, "backups.progress.extracting_archive");
  const fs::path bundle = *workspace / "bundle";
  if (auto extracted = unzipDirectory(zipPath, bundle, trimmed); !extracted) return extracted;
  // The archive is removed before the swap to free its space.
  removeQuietly(zipPath);

  report(6, 12, "backups.progress.validating_manifest");
  auto text = readText(bundle / "metadata.json");
  if (!text) return err(text.error());
  auto manifest = parseManifestJson(*text);
  if (!manifest) {
    return err(backupFailure(manifest.error() == ManifestRejection::MissingVersion
                                 ? "Manifest missing required version fields"
                                 : "Invalid backup manifest"));
  }
  const fs::path payload = bundle / "payload";
  // Checked only when fileCount is a number; the comparison is done in double: a manifest count of
  // 12 with 11 files found fails with "manifest says 12, found 11".
  if (const auto count = manifest->find("fileCount"); count != manifest->end() && count->is_number()) {
    const auto found = listPayloadFiles(payload).size();
    if (count->get<double>() != static_cast<double>(found)) {
      return err(backupFailure("Backup file count mismatch: manifest says " + count->dump() + ", found " +
                               std::to_string(found)));
    }
  }
  // A manifest without a string hash skips this check.
  if (const auto hash = manifest->find("integrity_sha256"); hash != manifest->end() && hash->is_string()) {
    auto actual = directoryIntegritySha256(payload);
    if (!actual) return err(actual.error());
    if (*actual != hash->get<std::string>()) return err(makeFailure(FailureKind::BackupIntegrity));
  }
  report(7, 12, "backups.progress.preserving_records");
  const fs::path payloadData = payload / AppDirectoryConstants::DATA;
  const fs::path snapshot = payloadData / AppDirectoryConstants::DB_FILENAME;
  if (!fs::is_regular_file(snapshot, ec)) return err(backupFailure("Backup database file not found in archive"));
  if (auto checked = checkSnapshot(op, snapshot); !checked) return checked;

  report(8, 12, "backups.progress.restoring_db");
  report(9, 12, "backups.progress.restoring_files");
  auto replaced = replaceData(
      op, snapshot, [&](const fs::path& staging) { return movePayloadTree(payloadData, staging); }, safetyBackup);
  if (!replaced) return replaced;
  report(10, 12, "backups.progress.restoring_metadata");
  report(11, 12, "backups.progress.cleanup_temp");
  report(12, 12, "backups.progress.finalizing_restore");
  return {};
}

// Without a password, a protected archive yields a preview that only says a password is needed,
// not an error. A wrong password is an error. On success, requiresPassword tells whether a
// password was given.
Result<BackupPreview> BackupService::previewFullBackup(const fs::path& file,
                                                       const std::optional<crypto::SecretString>& password) {
  std::lock_guard lane(lane_);
  auto op = begin();
  if (!op) return err(op.error());
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return err(makeFailure(FailureKind::BackupFileNotFound));
  auto workspace = makeWorkspace(*op);
  if (!workspace) return err(workspace.error());
  struct Cleanup {
    fs::path path;
    ~Cleanup() { removeQuietly(path); }
  } cleanup{*workspace};
  const fs::path zipPath = *workspace / "backup.zip";
  if (auto opened = decryptEnvelopeToFile(op->key, file, zipPath); !opened) return err(opened.error());
  const auto trimmed = trimmedZipPassword(password);
  if (!probeZipPassword(zipPath, trimmed)) {
    if (trimmed) return err(makeFailure(FailureKind::BackupWrongPassword));
    return BackupPreview{.requiresPassword = true, .manifest = std::nullopt};
  }
  const fs::path bundle = *workspace / "bundle";
  if (auto extracted = unzipDirectory(zipPath, bundle, trimmed); !extracted) return err(extracted.error());
  auto text = readText(bundle / "metadata.json");
  if (!text) return err(text.error());
  auto manifest = parseManifestJson(*text);
  if (!manifest) {
    return err(backupFailure(manifest.error() == ManifestRejection::MissingVersion
                                 ? "Manifest missing required version fields"
                                 : "Invalid backup manifest"));
  }
  return BackupPreview{.requiresPassword = trimmed.has_value(), .manifest = std::move(*manifest)};
}

// Does not call begin(). A file that cannot be deleted is only logged; the row is removed
// regardless.
Result<> BackupService::deleteBackup(std::int64_t id, bool deleteFile) {
  std::lock_guard lane(lane_);
  auto backup = repository_.byId(id);
  if (!backup) return err(backup.error());
  if (deleteFile && !backup->path.empty()) {
    std::error_code ec;
    fs::remove(backup->path, ec);
    if (ec) log().warn("could not delete a backup file: " + ec.message());
  }
  return repository_.remove(id);
}

}  // namespace caravell::backups
