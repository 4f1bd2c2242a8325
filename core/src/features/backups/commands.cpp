/*
 * Binds the backup commands to a BackupService. Every handler reads its arguments, calls finish()
 * before doing anything, and turns each Backup into JSON with backupJson. Commands that take a
 * catalogue id look the row up through list(). Both restore commands hold maintenance only while
 * the service runs, and publish "data-reset" only when the restore succeeded. Picked files go from
 * pickFile to previewFile and restoreFile through one shared PickedFiles store: the page gets back
 * a random token tied to the session generation, never the path.
 */
#include "features/backups/commands.hpp"

#include "features/backups/application/picked_files.hpp"
#include "features/backups/domain/backup_names.hpp"

namespace caravell::backups {
namespace fs = std::filesystem;
namespace {

// Ids start at 1, so the 0 that backupJson writes for a row without an id can never be sent back
// and match a row.
constexpr IntegerRange kBackupId{.min = 1, .max = std::numeric_limits<std::int64_t>::max()};
constexpr TextRule kPassword{.maxLength = 256};
constexpr TextRule kToken{.maxLength = 64};

// Marks the failure as expected, the same way PickedFiles marks an expired pick; pickFile uses it
// for BACKUP_PICK_ONE.
Failure expectedFailure(FailureKind kind, std::string message, std::string_view code) {
  auto failure = makeFailure(kind, std::move(message), std::string(code));
  failure.expected = true;
  return failure;
}

// A restore runs alone: other commands finish first and are refused meanwhile.
Result<std::optional<MaintenanceHold>> enterMaintenance(const std::shared_ptr<Maintenance>& maintenance) {
  // With no Maintenance object the restore runs without a hold. The empty optional still counts as
  // success, so the caller's hold->reset() does nothing.
  if (!maintenance) return std::optional<MaintenanceHold>();
  // A refused entry is passed on as the error, and the restore never starts.
  auto entered = maintenance->enter(std::string(kRestoreMaintenanceLabel));
  if (!entered) return err(entered.error());
  return std::optional<MaintenanceHold>(std::move(*entered));
}

// Copies only the listed manifest keys and leaves absent ones out rather than setting them to
// null. Without a manifest, "manifest" is null; that is what a picked auto file gets.
nlohmann::json previewJson(const BackupPreview& preview) {
  nlohmann::json counts = nullptr;
  if (preview.manifest) {
    counts = nlohmann::json::object();
    for (const char* key : {"createdAt", "numberOfProfiles", "numberOfSessions", "numberOfAccElements", "fileCount",
                            "lastActivityAt"}) {
      if (auto found = preview.manifest->find(key); found != preview.manifest->end()) counts[key] = *found;
    }
  }
  return nlohmann::json{{"requiresPassword", preview.requiresPassword}, {"manifest", counts}};
}

nlohmann::json backupJson(const Backup& b) {
  // Passing ec keeps is_regular_file from throwing, so an unreadable path shows as fileMissing
  // instead of failing the whole list.
  std::error_code ec;
  return {{"id", b.id.value_or(0)},
          {"backupType", b.backupType},
          {"createdAt", b.createdAt},
          {"requiresUserPassword", b.requiresUserPassword},
          {"fileName", b.encryptedFileName},
          {"sizeBytes", b.encryptedSizeBytes},
          {"fileMissing", b.path.empty() || !fs::is_regular_file(b.path, ec)}};
}

// Read once into a secret; a blank password counts as none.
std::optional<crypto::SecretString> passwordArg(ArgReader& args) {
  // Returns nothing when the argument is absent, so services get std::nullopt rather than an empty
  // secret.
  auto text = args.optionalText("password", kPassword);
  if (!text) return std::nullopt;
  crypto::SecretString secret(std::move(*text));
  return secret;
}

}  // namespace

void registerBackupCommands(CommandTable& table, BackupCommandDeps deps) {
  auto service = deps.service;

  table.addForUser("backups.list", [service](const SessionUser&, ArgReader& args) -> Result<nlohmann::json> {
    // finish() runs before the service is touched, so a malformed or extra argument refuses the
    // command without side effects; every handler below does the same.
    if (auto done = args.finish(); !done) return err(done.error());
    auto all = service->list();
    if (!all) return err(all.error());
    auto out = nlohmann::json::array();
    for (const auto& b : *all) out.push_back(backupJson(b));
    return out;
  });

  table.addForUser("backups.createAuto", [service](const SessionUser&, ArgReader& args) -> Result<nlohmann::json> {
    const bool force = args.flag("force", false);
    if (auto done = args.finish(); !done) return err(done.error());
    // Without force, the service returns nothing when the data has not changed since the newest
    // auto backup; the answer is then created false and backup null.
    auto made = service->createAutoBackup(force);
    if (!made) return err(made.error());
    return nlohmann::json{{"created", made->has_value()},
                          {"backup", *made ? backupJson(**made) : nlohmann::json(nullptr)}};
  });

  table.addForUser("backups.createFull", [service, dialog = deps.saveDialog, &clock = deps.clock,
                                          &zone = deps.timeZone](const SessionUser& user,
                                                                 ArgReader& args) -> Result<nlohmann::json> {
    // The password is read before the save dialog opens, so a bad argument fails without bothering
    // the user.
    const auto password = passwordArg(args);
    if (auto done = args.finish(); !done) return err(done.error());
    auto picked = dialog->askSavePath(SaveDialogRequest{
        .defaultName = fullBackupFileName(clock.now(), zone, user.name),
        .filters = {FileFilter{.name = "Caravell backup", .extensions = {"cvbackup"}}}});
    if (!picked) return err(picked.error());
    // A cancelled dialog is an ordinary answer, not an error.
    if (!*picked) return nlohmann::json{{"status", "cancelled"}, {"backup", nullptr}};
    fs::path destination = **picked;
    // The extension is appended, not swapped: "notes" becomes "notes.cvbackup", and "notes.zip"
    // becomes "notes.zip.cvbackup".
    if (destination.extension() != kFullBackupExtension) destination += std::string(kFullBackupExtension);
    auto made = service->createFullBackup(destination, password);
    if (!made) return err(made.error());
    return nlohmann::json{{"status", "saved"}, {"backup", backupJson(*made)}};
  });

  table.addForUser("backups.preview", [service](const SessionUser&, ArgReader& args) -> Result<nlohmann::json> {
    const auto id = args.integer("id", kBackupId);
    const auto password = passwordArg(args);
    if (auto done = args.finish(); !done) return err(done.error());
    // The row comes from the full list so its path and type are known; only full backups are
    // previewed, because auto rows carry no manifest here.
    auto backup = service->list();
    if (!backup) return err(backup.error());
    const auto it = std::find_if(backup->begin(), backup->end(), [&](const Backup& b) { return b.id == *id; });
    if (it == backup->end()) return err(makeFailure(FailureKind::NotFound, "Backup not found"));
    if (it->backupType != kBackupTypeFull) {
      return err(makeFailure(FailureKind::Backup, "Backup " + std::to_string(*id) + " is not a full backup"));
    }
    auto preview = service->previewFullBackup(it->path, password);
    if (!preview) return err(preview.error());
    return previewJson(*preview);
  });

  table.addForUser("backups.restore", [service, &events = deps.events, maintenance = deps.maintenance](
                                          const SessionUser&, ArgReader& args) -> Result<nlohmann::json> {
    const auto id = args.integer("id", kBackupId);
    const auto password = passwordArg(args);
    if (auto done = args.finish(); !done) return err(done.error());
    auto all = service->list();
    if (!all) return err(all.error());
    const auto it = std::find_if(all->begin(), all->end(), [&](const Backup& b) { return b.id == *id; });
    // An unknown id is refused before maintenance is entered, so no hold is taken for it.
    if (it == all->end()) return err(makeFailure(FailureKind::NotFound, "Backup not found"));
    auto hold = enterMaintenance(maintenance);
    if (!hold) return err(hold.error());
    std::optional<Backup> safety;
    // Every row whose type is not auto goes the full-backup way, with the password.
    auto restored = it->backupType == kBackupTypeAuto ? service->restoreAutoBackup(*id, &safety)
                                                      : service->restoreFullBackup(*id, password, &safety);
    // The hold is released before the result is checked, so it is released after a failed restore
    // too.
    hold->reset();  // the page may reload its screens now
    if (!restored) return err(restored.error());
    // Every screen reloads: the data under it was replaced.
    events.publish("data-reset", nullptr);
    return nlohmann::json{{"restored", true}, {"safetyBackup", safety ? backupJson(*safety) : nlohmann::json(nullptr)}};
  });

  // One store per registration, kept in memory and shared by pickFile, previewFile and
  // restoreFile.
  auto picked = std::make_shared<PickedFiles>();
  table.addForUser("backups.pickFile", [service, picked, dialog = deps.openDialog, &session = deps.session,
                                        &clock = deps.clock](const SessionUser&, ArgReader& args) -> Result<nlohmann::json> {
    if (auto done = args.finish(); !done) return err(done.error());
    // The generation is taken before the dialog opens: if the login ends while the dialog is up,
    // the token belongs to the old login and find() will refuse it.
    const auto generation = session.generation();
    auto paths = dialog->askOpenPaths();
    if (!paths) return err(paths.error());
    if (paths->empty()) return nlohmann::json{{"status", "cancelled"}, {"file", nullptr}};
    if (paths->size() > 1) {
      return err(expectedFailure(FailureKind::Validation, "Pick one backup file", "BACKUP_PICK_ONE"));
    }
    // Unsupported kinds are refused here with their codes. The answer shows only name, size, type
    // and token, never the path.
    auto file = BackupService::inspectPickedFile(paths->front());
    if (!file) return err(file.error());
    nlohmann::json shown{{"fileName", file->fileName},
                         {"sizeBytes", file->sizeBytes},
                         {"backupType", file->backupType}};
    shown["token"] = picked->remember(std::move(*file), generation, clock.now());
    return nlohmann::json{{"status", "picked"}, {"file", shown}};
  });

  table.addForUser("backups.previewFile", [service, picked, &session = deps.session, &clock = deps.clock](
                                              const SessionUser&, ArgReader& args) -> Result<nlohmann::json> {
    const auto token = args.text("token", kToken);
    const auto password = passwordArg(args);
    if (auto done = args.finish(); !done) return err(done.error());
    // find() fails with BACKUP_PICK_EXPIRED when the token is unknown, older than its lifetime,
    // evicted, or from another login.
    auto file = picked->find(*token, session.generation(), clock.now());
    if (!file) return err(file.error());
    // An auto file has no manifest to show, so the answer is requiresPassword false and manifest
    // null.
    if (file->backupType == kBackupTypeAuto) return previewJson(BackupPreview{});
    auto preview = service->previewFullBackup(file->path, password);
    if (!preview) return err(preview.error());
    return previewJson(*preview);
  });

  table.addForUser("backups.restoreFile", [service, picked, &session = deps.session, &clock = deps.clock,
                                           &events = deps.events, maintenance = deps.maintenance](
                                              const SessionUser&, ArgReader& args) -> Result<nlohmann::json> {
    const auto token = args.text("token", kToken);
    const auto password = passwordArg(args);
    if (auto done = args.finish(); !done) return err(done.error());
    auto file = picked->find(*token, session.generation(), clock.now());
    if (!file) return err(file.error());
    auto hold = enterMaintenance(maintenance);
    if (!hold) return err(hold.error());
    std::optional<Backup> safety;
    auto restored = file->backupType == kBackupTypeAuto
                        ? service->restoreExternalAutoBackup(file->path, &safety)
                        : service->restoreExternalFullBackup(file->path, password, &safety);
    hold->reset();
    if (!restored) return err(restored.error());
    // The token is forgotten only after a successful restore, so a failed attempt, such as a wrong
    // password, can be retried with the same token.
    picked->forget(*token);
    events.publish("data-reset", nullptr);
    return nlohmann::json{{"restored", true}, {"safetyBackup", safety ? backupJson(*safety) : nlohmann::json(nullptr)}};
  });

  table.addForUser("backups.reveal", [service, opener = deps.opener](const SessionUser&,
                                                                    ArgReader& args) -> Result<nlohmann::json> {
    const auto id = args.integer("id", kBackupId);
    if (auto done = args.finish(); !done) return err(done.error());
    auto all = service->list();
    if (!all) return err(all.error());
    const auto it = std::find_if(all->begin(), all->end(), [&](const Backup& b) { return b.id == *id; });
    if (it == all->end()) return err(makeFailure(FailureKind::NotFound, "Backup not found"));
    std::error_code ec;
    const fs::path file(it->path);
    // An empty path and a path that is not a regular file both give BackupFileNotFound; ec keeps
    // the check from throwing.
    if (it->path.empty() || !fs::is_regular_file(file, ec)) {
      auto missing = makeFailure(FailureKind::BackupFileNotFound);
      missing.expected = true;  // the list already shows the row as missing
      return err(missing);
    }
    // The folder, not the file: the file manager shows it, nothing is run.
    if (auto shown = opener->openPath(file.parent_path()); !shown) return err(shown.error());
    return nlohmann::json{{"revealed", true}};
  });

  table.addForUser("backups.delete", [service](const SessionUser&, ArgReader& args) -> Result<nlohmann::json> {
    const auto id = args.integer("id", kBackupId);
    // Unless the caller passes false, the file on disk is deleted along with the catalogue row.
    const bool deleteFile = args.flag("deleteFile", true);
    if (auto done = args.finish(); !done) return err(done.error());
    if (auto removed = service->deleteBackup(*id, deleteFile); !removed) return err(removed.error());
    return nlohmann::json{{"deleted", true}};
  });
}

}  // namespace caravell::backups
