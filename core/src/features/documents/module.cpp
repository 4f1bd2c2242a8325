/*
 * Wires the documents feature into the app. It builds one DocumentUseCases from the context's
 * database, clock, encryption, events, host dialogs and previews, plus a FileStoreGate shared
 * through the seams, then registers its commands. It also hooks the use cases into login, logout,
 * data reset and the profile and session deletes. At install time it removes the "open" folder of
 * every user directory that a previous run left behind.
 */
#include "features/documents/module.hpp"

#include "features/auth/auth_module.hpp"
#include "features/documents/commands.hpp"
#include "features/profiles/domain/profile_seams.hpp"
#include "features/sessions/domain/session_seams.hpp"

namespace caravell::documents {
namespace {

// Decrypted copies of every user, left by a run that ended without logging out.
void emptyAllViewerCopies(const std::filesystem::path& appRoot) {
  // Errors collect in ec and are not reported; an unreadable app root yields an empty iteration.
  std::error_code ec;
  for (const auto& user : std::filesystem::directory_iterator(appRoot, ec)) {
    // Only directories that contain a "data" folder count as users, so other directories under the
    // app root keep any "open" folder they have.
    if (user.is_directory(ec) && std::filesystem::is_directory(user.path() / "data", ec)) {
      std::filesystem::remove_all(user.path() / "open", ec);
    }
  }
}

}  // namespace

// Takes the file key from the auth module's seam, so auth must already be installed.
void install(FeatureContext& ctx) { install(ctx, ctx.seams.get<AuthModule>()->encryption()); }

void install(FeatureContext& ctx, const security::EncryptionService& encryption) {
  // Offered to the work that reads every document at one moment (full backups).
  auto filesGate = std::make_shared<FileStoreGate>();
  // Provided before the use cases are built, so other features reach the same gate instance that
  // these use cases hold.
  ctx.seams.provide(filesGate);
  auto useCases = std::make_shared<DocumentUseCases>(DocumentServices{.database = ctx.database,
                                                                      .clock = ctx.clock,
                                                                      .encryption = encryption,
                                                                      .events = ctx.events,
                                                                      .opener = *ctx.host.opener,
                                                                      .saveDialog = *ctx.host.saveDialog,
                                                                      .openFilesDialog = *ctx.host.openFilesDialog,
                                                                      .previews = *ctx.host.previews,
                                                                      .filesGate = filesGate});
  registerDocumentsCommands(ctx.commands, useCases);
  // Runs once at install, before any login, for every user's directory.
  emptyAllViewerCopies(ctx.database.appDataDir());

  // After login, viewer copies are emptied first, and the result of sweepDeleted becomes the
  // hook's result.
  ctx.lifecycle.afterLogin.add("documents.afterLogin", [useCases](const SessionUser&) -> Result<> {
    useCases->emptyViewerCopies();
    return useCases->sweepDeleted();
  });
  // The previews pointer is captured by value, so the hook keeps the preview service alive.
  ctx.lifecycle.beforeLogout.add("documents.beforeLogout", [useCases, previews = ctx.host.previews](const SessionUser&) -> Result<> {
    previews->clear();
    useCases->emptyViewerCopies();
    return {};
  });
  ctx.lifecycle.onDataReset.add("documents.onDataReset", [previews = ctx.host.previews]() -> Result<> {
    previews->clear();
    return {};
  });

  // Owners' deletes: the rows are marked in the owner's transaction, the files go after it.
  const auto joinDelete = [useCases](FileEntityType type, const std::string& id) -> Result<std::function<void()>> {
    auto after = useCases->deleteFilesForOwnerInside(Owner{.type = type, .id = id});
    if (!after) return err(after.error());
    return std::function<void()>(std::move(*after));
  };
  // Profiles and sessions each convert the callable into their own after-delete type.
  ctx.seams.get<profiles::ProfileSeams>()->deleteParticipants.push_back(
      [joinDelete](const profiles::Profile& profile) -> Result<profiles::AfterProfileDeleted> {
        return joinDelete(FileEntityType::Profile, profile.id);
      });
  ctx.seams.get<sessions::SessionSeams>()->deleteParticipants.push_back(
      [joinDelete](const sessions::Session& session) -> Result<sessions::AfterSessionDeleted> {
        return joinDelete(FileEntityType::Session, session.id);
      });
}

}  // namespace caravell::documents
