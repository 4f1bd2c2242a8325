#pragma once
// The `profiles` table: every statement is scoped to the owner and binds what it is given.
// Called from a thread inside a transaction, the statements run in that transaction.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/result.hpp"
#include "db/database_client.hpp"
#include "features/profiles/domain/profile.hpp"
#include "features/profiles/domain/profile_filter.hpp"

namespace caravell::profiles {

struct NewProfileRow {
  std::string id;
  std::string userId;
  std::string firstName;
  std::string lastName;
  std::string codeName;
  std::optional<std::string> avatarPath;
  bool isActive = true;
  bool isExample = false;
  std::optional<std::string> customInvoicePassword;
  std::int64_t now = 0;
};

struct ProfileNames {
  std::string id;
  std::string firstName;
  std::string lastName;
};

class ProfileRepository {
 public:
  explicit ProfileRepository(db::DatabaseClient& database) : database_(database) {}

  // The user's profiles matching the show filter and the search term, unsorted.
  // Session counts are not the profiles' to read: they come through ProfileSeams.
  Result<std::vector<ProfileListItem>> list(const std::string& userId, const ProfileFilter& filter);
  Result<std::optional<Profile>> findById(const std::string& userId, const std::string& id);
  Result<std::int64_t> count(const std::string& userId);
  // The code names of the user's profiles other than `excludeId`.
  Result<std::vector<std::string>> codeNames(const std::string& userId, const std::optional<std::string>& excludeId);
  Result<std::vector<ProfileNames>> names(const std::string& userId);

  Result<void> insert(const NewProfileRow& row);
  // Writes the given columns and `updated_at`; answers whether a row was there.
  Result<bool> update(const std::string& userId, const std::string& id,
                      const std::vector<std::pair<std::string, db::Value>>& columns, std::int64_t now);
  // Answers whether a row was there.
  Result<bool> remove(const std::string& userId, const std::string& id);

  Result<std::optional<ProfileSetting>> settings(const std::string& userId, const std::string& id);

 private:
  db::DatabaseClient& database_;
};

// "Failed to … profile: " + the cause, keeping the failure's kind and its report mark.
Failure withOperation(Failure failure, std::string_view operation);

}  // namespace caravell::profiles
