#pragma once
#include <memory>

#include "runtime/command_table.hpp"
#include "runtime/session_context.hpp"
#include "features/profiles/application/profile_use_cases.hpp"

namespace caravell {

struct ProfilesCommandDeps {
  db::DatabaseClient& database;
  SessionContext& session;
  const Clock& clock;
  // What later features fill in (templates, delete clean-up, diagnoses); none: nothing extra.
  std::shared_ptr<const profiles::ProfileSeams> seams = nullptr;
};

// profiles.getAllProfiles, .getProfileByUuid, .getProfileCount, .createProfile, .updateProfile,
// .deleteProfile, .isCodeNameAllowed,
// .generateCodeName, .hasProfileWithName, .getSettings, .updateSettings, .deleteInvoiceRecipient
void registerProfilesCommands(CommandTable& table, ProfilesCommandDeps deps);

namespace profiles {
// The page's view of a profile. The invoice password is left out: only the invoice
// settings hand it out.
nlohmann::json profileToJson(const Profile& profile, const std::vector<std::string>& diagnosisLabels, TimePoint now);
nlohmann::json listItemToJson(const ProfileListItem& item);
}  // namespace profiles

}  // namespace caravell
