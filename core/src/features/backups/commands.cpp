#include "features/backups/commands.hpp"

#include "features/backups/domain/backup_names.hpp"

namespace caravell::backups {
namespace fs = std::filesystem;
namespace {

constexpr IntegerRange kBackupId{.min = 1, .max = std::numeric_limits<std::int64_t>::max()};
constexpr TextRule kPassword{.maxLength = 256};

nlohmann::json backupJson(const Backup& b) {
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
  auto text = args.optionalText("password", kPassword);
  if (!text) return std::nullopt;
  crypto::SecretString secret(std::move(*text));
  return secret;
}

}  // namespace

void registerBackupCommands(CommandTable& table, BackupCommandDeps deps) {
  auto service = deps.service;

  table.addForUser("backups.list", [service](const SessionUser&, ArgReader& args) -> Result<nlohmann::json> {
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
    auto made = service->createAutoBackup(force);
    if (!made) return err(made.error());
    return nlohmann::json{{"created", made->has_value()},
                          {"backup", *made ? backupJson(**made) : nlohmann::json(nullptr)}};
  });

  table.addForUser("backups.createFull", [service, dialog = deps.saveDialog, &clock = deps.clock,
                                          &zone = deps.timeZone](const SessionUser& user,
                                                                 ArgReader& args) -> Result<nlohmann::json> {
    const auto password = passwordArg(args);
    if (auto done = args.finish(); !done) return err(done.error());
    auto picked = dialog->askSavePath(SaveDialogRequest{
        .defaultName = fullBackupFileName(clock.now(), zone, user.name),
        .filters = {FileFilter{.name = "Caravell backup", .extensions = {"cvbackup"}}}});
    if (!picked) return err(picked.error());
    if (!*picked) return nlohmann::json{{"status", "cancelled"}, {"backup", nullptr}};
    fs::path destination = **picked;
    if (destination.extension() != kFullBackupExtension) destination += std::string(kFullBackupExtension);
    auto made = service->createFullBackup(destination, password);
    if (!made) return err(made.error());
    return nlohmann::json{{"status", "saved"}, {"backup", backupJson(*made)}};
  });

  table.addForUser("backups.preview", [service](const SessionUser&, ArgReader& args) -> Result<nlohmann::json> {
    const auto id = args.integer("id", kBackupId);
    const auto password = passwordArg(args);
    if (auto done = args.finish(); !done) return err(done.error());
    auto backup = service->list();
    if (!backup) return err(backup.error());
    const auto it = std::find_if(backup->begin(), backup->end(), [&](const Backup& b) { return b.id == *id; });
    if (it == backup->end()) return err(makeFailure(FailureKind::NotFound, "Backup not found"));
    if (it->backupType != kBackupTypeFull) {
      return err(makeFailure(FailureKind::Backup, "Backup " + std::to_string(*id) + " is not a full backup"));
    }
    auto preview = service->previewFullBackup(it->path, password);
    if (!preview) return err(preview.error());
    nlohmann::json counts = nullptr;
    if (preview->manifest) {
      counts = nlohmann::json::object();
      for (const char* key : {"createdAt", "numberOfProfiles", "numberOfSessions", "numberOfAccElements", "fileCount",
                              "lastActivityAt"}) {
        if (auto found = preview->manifest->find(key); found != preview->manifest->end()) counts[key] = *found;
      }
    }
    return nlohmann::json{{"requiresPassword", preview->requiresPassword}, {"manifest", counts}};
  });

  table.addForUser("backups.restore", [service, &events = deps.events](const SessionUser&,
                                                                       ArgReader& args) -> Result<nlohmann::json> {
    const auto id = args.integer("id", kBackupId);
    const auto password = passwordArg(args);
    if (auto done = args.finish(); !done) return err(done.error());
    auto all = service->list();
    if (!all) return err(all.error());
    const auto it = std::find_if(all->begin(), all->end(), [&](const Backup& b) { return b.id == *id; });
    if (it == all->end()) return err(makeFailure(FailureKind::NotFound, "Backup not found"));
    auto restored = it->backupType == kBackupTypeAuto ? service->restoreAutoBackup(*id)
                                                      : service->restoreFullBackup(*id, password);
    if (!restored) return err(restored.error());
    // Every screen reloads: the data under it was replaced.
    events.publish("data-reset", nullptr);
    return nlohmann::json{{"restored", true}};
  });

  table.addForUser("backups.delete", [service](const SessionUser&, ArgReader& args) -> Result<nlohmann::json> {
    const auto id = args.integer("id", kBackupId);
    const bool deleteFile = args.flag("deleteFile", true);
    if (auto done = args.finish(); !done) return err(done.error());
    if (auto removed = service->deleteBackup(*id, deleteFile); !removed) return err(removed.error());
    return nlohmann::json{{"deleted", true}};
  });
}

}  // namespace caravell::backups
