#pragma once
// Where features built later join in on profiles: profile templates on create, the
// clean-up of documents and calendar entries on delete, session counts in the list,
// diagnoses in the header.
// With nothing registered, create and delete touch only the profile's own rows.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/result.hpp"
#include "features/profiles/domain/profile.hpp"

namespace caravell::profiles {

// Sessions per profile id; a profile without sessions may be missing.
using SessionCounts = std::unordered_map<std::string, std::int64_t>;

// Work that must wait until the profile's rows are gone for good (stored files,
// copies on external servers). It must not throw; failures are its own to log.
using AfterProfileDeleted = std::function<void()>;

struct ProfileSeams {
  // Runs inside the create transaction for every new profile that is not a sample:
  // copies the user's default template onto it. A failure undoes the whole create.
  std::function<Result<void>(const Profile& created)> applyDefaultTemplate;

  // Each runs inside the delete transaction, before the profile row goes: it deletes
  // its own rows that belong to the profile (session appointments, whose link would
  // otherwise be cleared; file records of the profile and its sessions, never those of
  // kept transactions) and hands back what to do once the delete has committed.
  // A failure undoes the whole delete.
  std::vector<std::function<Result<AfterProfileDeleted>(const Profile& profile)>> deleteParticipants;

  // How many sessions each of the given profiles has: one batched read for a page
  // of the list or a single profile, one pass for a long list. The sessions feature
  // fills it; unset, every profile counts none.
  std::function<Result<SessionCounts>(const std::vector<std::string>& profileIds)> sessionCounts;

  // The labels of the client's active diagnoses, for the detail header.
  std::function<Result<std::vector<std::string>>(const std::string& profileId)> activeDiagnosisLabels;
};

}  // namespace caravell::profiles
