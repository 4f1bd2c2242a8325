#pragma once
// The rules around client profiles: code names, creation, changes and deletion.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/result.hpp"
#include "db/database_client.hpp"
#include "features/profiles/data/profile_repository.hpp"
#include "features/profiles/domain/profile.hpp"
#include "features/profiles/domain/profile_filter.hpp"
#include "features/profiles/domain/profile_patch.hpp"
#include "features/profiles/domain/profile_seams.hpp"
#include "platform/clock.hpp"

namespace caravell::profiles {

struct CreateProfileInput {
  std::string firstName;
  std::string lastName;
  // Blank: generated from the names.
  std::string codeName;
  std::optional<std::string> avatarPath;
  bool isActive = true;
  bool isExample = false;
};

// The invoice settings a write carries: absent fields stay as stored, a null or blank
// one is cleared.
struct ProfileSettingPatch {
  std::optional<std::optional<std::string>> invoiceTemplate;
  std::optional<std::optional<std::string>> customInvoicePassword;
  std::optional<std::optional<std::string>> serviceSelectedTemplate;
};

struct UpdatedProfile {
  Profile profile;
  // The code name this change wrote got a number because the one asked for was taken:
  // typed "JüMü", stored "JüMü2". Also for one following new names, unless it is the
  // code name the profile already had.
  bool codeNameAdjusted = false;
};

class ProfileUseCases {
 public:
  ProfileUseCases(db::DatabaseClient& database, const Clock& clock, std::shared_ptr<const ProfileSeams> seams);

  // Filtered by the database, counted through the session-count seam, then put in the
  // list's total order.
  Result<std::vector<ProfileListItem>> getAllProfiles(const std::string& userId, const ProfileFilter& filter);
  Result<std::optional<Profile>> getProfileByUuid(const std::string& userId, const std::string& id);
  Result<std::int64_t> getProfileCount(const std::string& userId);

  // One transaction: a unique code name, the row, the initial invoice password and the
  // default template; a failure anywhere leaves nothing behind.
  Result<Profile> createProfile(const std::string& userId, const CreateProfileInput& input);
  // Writes only what the patch carries. A changed name brings a new code name only while
  // the stored one is still what the old names generated; one the user typed stays. A code
  // name it writes, typed or following the names, is made unique the way creation does it.
  Result<UpdatedProfile> updateProfileAndReport(const std::string& userId, const std::string& id,
                                                const ProfilePatch& patch);
  Result<Profile> updateProfile(const std::string& userId, const std::string& id, const ProfilePatch& patch);
  // The rows in one transaction (with whatever other features clean up in it), then the
  // work they hand back. Answers whether there was a profile to delete.
  Result<bool> deleteProfile(const std::string& userId, const std::string& id);

  // False for a blank code name, else whether no other profile of the user has it (ignoring case).
  Result<bool> isCodeNameAllowed(const std::string& userId, const std::string& codeName,
                                 const std::optional<std::string>& excludeProfileId);
  // Whether another profile has the same first and last name, trimmed, ignoring case.
  Result<bool> hasProfileWithName(const std::string& userId, const std::string& firstName, const std::string& lastName);

  Result<std::optional<ProfileSetting>> getSettings(const std::string& userId, const std::string& id);
  // Writes only the fields the patch carries, so a preset change and a pending password
  // write never undo each other. A profile that is not there is "not found".
  Result<void> updateSettings(const std::string& userId, const std::string& id, const ProfileSettingPatch& patch);
  Result<void> deleteInvoiceRecipient(const std::string& userId, const std::string& id);

  // Empty until the clinical records say otherwise.
  Result<std::vector<std::string>> activeDiagnosisLabels(const std::string& profileId);

  const Clock& clock() const { return clock_; }

 private:
  Result<std::string> uniqueCodeName(const std::string& userId, const std::string& base,
                                     const std::optional<std::string>& excludeProfileId);
  // The profile with its session count from the seam.
  Result<std::optional<Profile>> findWithSessionCount(const std::string& userId, const std::string& id);
  std::int64_t nowSeconds() const;

  db::DatabaseClient& database_;
  const Clock& clock_;
  std::shared_ptr<const ProfileSeams> seams_;
  ProfileRepository repository_;
};

}  // namespace caravell::profiles
