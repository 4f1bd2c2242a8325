#include "features/backups/module.hpp"

#include "common/logger.hpp"
#include "features/auth/auth_module.hpp"
#include "features/backups/commands.hpp"
#include "features/backups/data/restore_swap.hpp"
#include "features/backups/domain/backup_seams.hpp"

namespace caravell::backups {

// The database key comes from the login (auth); a restore cut short is finished
// or undone before the next login opens the data; an automatic backup runs
// before logout and before the window closes.
void install(FeatureContext& ctx) {
  auto auth = ctx.seams.get<AuthModule>();
  auto service = std::make_shared<BackupService>(BackupServiceDeps{
      .database = ctx.database,
      .session = ctx.session,
      .clock = ctx.clock,
      .timeZone = ctx.timeZone,
      .appRoot = ctx.paths.localDataDir,
      .databaseKey = [auth] { return auth->laederlappen().getCurrentLaederlappen(); },
      .progress =
          [&events = ctx.events](const BackupProgress& p) {
            events.publish(std::string(kBackupProgressEvent),
                           {{"step", p.step}, {"total", p.totalSteps}, {"label", std::string(p.labelKey)}});
          },
      .filesGate = ctx.seams.find<FileStoreGate>(),
  });

  ctx.lifecycle.beforeOpen.add("backups.recover-restore", [](const std::filesystem::path& userRoot) -> Result<> {
    auto recovered = recoverInterruptedRestore(userRoot);
    if (!recovered) return err(recovered.error());
    return {};
  });
  ctx.lifecycle.afterLogin.add("backups.sweep", [service](const SessionUser&) -> Result<> {
    service->sweepStaleWorkspaces();
    service->adoptLateBackups();
    return {};
  });
  // Bounded and never failing: leaving is held up at most by the bound.
  ctx.lifecycle.beforeLogout.add("backups.auto-before-logout", [service](const SessionUser&) -> Result<> {
    service->runBoundedAutoBackup("logout");
    return {};
  });
  // The close has its own limit of the same length; its stop ends the wait early.
  ctx.beforeClose.add("backups.auto-before-close", [service, &session = ctx.session](std::stop_token stop) {
    if (!session.user()) return;
    service->runBoundedAutoBackup("window-close", kBoundedAutoBackupLimit, stop);
  });

  // Bounded backups still running past their bound end while the database and the events still stand.
  struct LateWorkStopper {
    std::shared_ptr<BackupService> service;
    ~LateWorkStopper() { service->stopLateWork(); }
  };
  ctx.seams.provide(std::make_shared<LateWorkStopper>(LateWorkStopper{service}));
  ctx.seams.provide(std::make_shared<BackupSeams>(
      BackupSeams{.markDestructiveDataChange = [service] { service->markDestructiveDataChange(); }}));

  registerBackupCommands(ctx.commands, BackupCommandDeps{.service = service,
                                                         .saveDialog = ctx.host.saveDialog,
                                                         .openDialog = ctx.host.openFilesDialog,
                                                         .opener = ctx.host.opener,
                                                         .session = ctx.session,
                                                         .maintenance = ctx.seams.find<Maintenance>(),
                                                         .events = ctx.events,
                                                         .clock = ctx.clock,
                                                         .timeZone = ctx.timeZone});
}

}  // namespace caravell::backups
