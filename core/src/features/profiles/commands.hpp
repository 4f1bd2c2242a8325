#pragma once
// Commands "profiles.*": the logged-in user's client profiles. Arguments are read in
// profile_args.cpp, answers mapped in profiles_json.cpp.
#include <memory>

#include "features/profiles/application/profile_use_cases.hpp"
#include "platform/time_zone.hpp"
#include "runtime/command_table.hpp"

namespace caravell {

struct ProfilesCommandDeps {
  db::DatabaseClient& database;
  const Clock& clock;
  // What later features fill in (templates, delete clean-up, session counts, diagnoses);
  // none: nothing extra.
  std::shared_ptr<const profiles::ProfileSeams> seams = nullptr;
  // The practice's zone: a client's age turns over at its local midnight.
  TimeZone zone = TimeZone::machine();
};

// profiles.getAllProfiles, .getProfileByUuid, .getProfileCount, .createProfile, .updateProfile,
// .deleteProfile, .isCodeNameAllowed, .generateCodeName, .hasProfileWithName, .getSettings,
// .updateSettings, .deleteInvoiceRecipient. The table must have the session.
void registerProfilesCommands(CommandTable& table, ProfilesCommandDeps deps);

}  // namespace caravell
