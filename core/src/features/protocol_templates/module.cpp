/*
 * Wires the feature into the runtime. It builds the template and content use cases on the shared
 * database and clock, then registers their commands. It also clears remembered edits on a data
 * reset and adds content cleanup to profile and session deletion.
 */
#include "features/protocol_templates/module.hpp"

#include "features/profiles/domain/profile_seams.hpp"
#include "features/protocol_templates/commands.hpp"
#include "features/sessions/domain/session_seams.hpp"

namespace caravell::protocol_templates {

void install(FeatureContext& ctx) {
  // Both objects are shared: the commands and the lambdas below hold them, keeping them alive as
  // long as any holder exists.
  auto templates = std::make_shared<ProtocolTemplateUseCases>(ctx.database, ctx.clock);
  auto contents = std::make_shared<ContentUseCases>(ctx.database, ctx.clock);
  registerProtocolTemplatesCommands(ctx.commands, {.templates = templates, .contents = contents});

  // Pauses between edits belong to one login.
  ctx.lifecycle.onDataReset.add("protocol_templates.forgetEdits", [contents]() -> Result<> {
    // Never fails; the hook always answers success.
    contents->forgetEdits();
    return {};
  });

  // Deleting a profile removes its anamnesis content. A failure is returned as this participant's
  // error instead of an AfterProfileDeleted.
  ctx.seams.get<profiles::ProfileSeams>()->deleteParticipants.push_back(
      [contents](const profiles::Profile& profile) -> Result<profiles::AfterProfileDeleted> {
        if (auto deleted = contents->deleteForOwner(profile.id, profileContentTypes()); !deleted) {
          return err(deleted.error());
        }
        return profiles::AfterProfileDeleted{};
      });
  // Deleting a session removes both of its protocols' contents in one deleteForOwner call.
  ctx.seams.get<sessions::SessionSeams>()->deleteParticipants.push_back(
      [contents](const sessions::Session& session) -> Result<sessions::AfterSessionDeleted> {
        if (auto deleted = contents->deleteForOwner(session.id, sessionContentTypes()); !deleted) {
          return err(deleted.error());
        }
        return sessions::AfterSessionDeleted{};
      });
}

}  // namespace caravell::protocol_templates
