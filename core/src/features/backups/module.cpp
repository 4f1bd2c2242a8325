#include "features/backups/module.hpp"

#include "common/logger.hpp"
#include "features/auth/auth_module.hpp"
#include "features/backups/commands.hpp"
#include "features/backups/data/restore_swap.hpp"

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
  });

  ctx.lifecycle.beforeOpen.add("backups.recover-restore", [](const std::filesystem::path& userRoot) -> Result<> {
    auto recovered = recoverInterruptedRestore(userRoot);
    if (!recovered) return err(recovered.error());
    return {};
  });
  ctx.lifecycle.afterLogin.add("backups.sweep", [service](const SessionUser&) -> Result<> {
    service->sweepStaleWorkspaces();
    return {};
  });
  // A failed automatic backup never holds up leaving: it is logged and the logout goes on.
  ctx.lifecycle.beforeLogout.add("backups.auto-before-logout", [service](const SessionUser&) -> Result<> {
    if (auto made = service->createAutoBackup(false); !made) {
      createLogger("backups").warn("pre-logout auto backup failed; continuing.", made.error().message);
    }
    return {};
  });
  ctx.beforeClose.add("backups.auto-before-close", [service, &session = ctx.session](std::stop_token) {
    if (!session.user()) return;
    if (auto made = service->createAutoBackup(false); !made) {
      createLogger("backups").warn("pre-window-close auto backup failed; continuing.", made.error().message);
    }
  });

  registerBackupCommands(ctx.commands, BackupCommandDeps{.service = service,
                                                         .saveDialog = ctx.host.saveDialog,
                                                         .events = ctx.events,
                                                         .clock = ctx.clock,
                                                         .timeZone = ctx.timeZone});
}

}  // namespace caravell::backups
