/*
 * Wires the sessions feature in. It answers the profile list's session counts and publishes an
 * empty SessionSeams for later features to fill. It also joins profile deletes, so every session
 * of a deleted client runs the session delete hooks first. SessionFinance and the session commands
 * are then built on that same seams object. The profile seams must already be provided when this
 * runs.
 */
#include "features/sessions/module.hpp"

#include "features/profiles/domain/profile_seams.hpp"
#include "features/sessions/application/session_finance.hpp"
#include "features/sessions/commands.hpp"
#include "features/sessions/data/session_counts.hpp"
#include "features/sessions/data/session_repository.hpp"

namespace caravell::sessions {

void install(FeatureContext& ctx) {
  auto profileSeams = ctx.seams.get<profiles::ProfileSeams>();
  // The database is captured by reference, so the context's database must outlive the profile
  // seams.
  profileSeams->sessionCounts = [&database = ctx.database](const std::vector<std::string>& profileIds) {
    return countSessionsByProfile(database, profileIds);
  };

  auto seams = std::make_shared<SessionSeams>();
  ctx.seams.provide<SessionSeams>(seams);
  // A client's sessions go with it by cascade: what joins a session's delete runs for
  // each of them first, inside the client's delete transaction.
  profileSeams->deleteParticipants.push_back(
      [&database = ctx.database, seams](const profiles::Profile& profile) -> Result<profiles::AfterProfileDeleted> {
        // With no session delete hooks registered, the client's sessions are not even loaded.
        if (seams->deleteParticipants.empty()) return profiles::AfterProfileDeleted{};
        auto sessions = SessionRepository(database).allOfProfile(profile.id);
        if (!sessions) return err(sessions.error());
        std::vector<AfterSessionDeleted> afterwards;
        for (const auto& session : *sessions) {
          // Every hook runs for every session in turn; the first failure stops the loop and fails
          // the whole client delete.
          for (const auto& participant : seams->deleteParticipants) {
            auto after = participant(session);
            if (!after) return err(after.error());
            // A hook may hand back an empty function, meaning no later work; only non-empty ones
            // are kept.
            if (*after) afterwards.push_back(std::move(*after));
          }
        }
        if (afterwards.empty()) return profiles::AfterProfileDeleted{};
        // The collected work is bundled into one function that runs it in the order it was
        // gathered.
        return profiles::AfterProfileDeleted([afterwards = std::move(afterwards)] {
          for (const auto& work : afterwards) work();
        });
      });
  ctx.seams.provide<SessionFinance>(std::make_shared<SessionFinance>(ctx.database, ctx.clock, seams));
  registerSessionsCommands(ctx.commands,
                           std::make_shared<SessionUseCases>(ctx.database, ctx.clock, ctx.timeZone, seams));
}

}  // namespace caravell::sessions
