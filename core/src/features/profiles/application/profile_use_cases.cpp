/*
 * Applies the profile rules on top of a repository and a set of optional seams that other features
 * fill in. Reads go through findWithSessionCount, which adds a session count when that seam is
 * set. Writes run inside database_.withTransaction, so a code-name check and the write that uses
 * its answer happen together. Code names are compared in codeNameKey form, and uniqueCodeName
 * resolves a base against the user's other names before any insert or update. Deletion collects
 * work from each delete participant inside the transaction and runs that work only after the
 * transaction succeeds.
 */
#include "features/profiles/application/profile_use_cases.hpp"

#include <algorithm>
#include <unordered_set>

#include "common/logger.hpp"
#include "common/unicode_text.hpp"
#include "features/profiles/domain/code_name.hpp"
#include "features/profiles/data/invoice_recipient_column.hpp"
#include "features/profiles/data/profile_columns.hpp"
#include "platform/uuid.hpp"

namespace caravell::profiles {
namespace {

// Every refusal built here has FailureKind::Validation, a message for people and a stable code for
// the page.
Failure validation(std::string message, std::string code) {
  return makeFailure(FailureKind::Validation, std::move(message), std::move(code));
}

// Reported as a validation failure with its own code. In this file FailureKind::NotFound is used
// only when a row that was just written cannot be read back.
Failure notFound() { return validation("Profile not found", "PROFILE_NOT_FOUND"); }

}  // namespace

// A null seams pointer is replaced by a default-constructed ProfileSeams, so seams_ is never null
// and each seam is only checked for being set.
ProfileUseCases::ProfileUseCases(db::DatabaseClient& database, const Clock& clock,
                                 std::shared_ptr<const ProfileSeams> seams)
    : database_(database),
      clock_(clock),
      seams_(seams ? std::move(seams) : std::make_shared<const ProfileSeams>()),
      repository_(database) {}

// Whole seconds since the clock's epoch; duration_cast drops any fraction, so 12.9 s becomes 12.
std::int64_t ProfileUseCases::nowSeconds() const {
  return std::chrono::duration_cast<std::chrono::seconds>(clock_.now().time_since_epoch()).count();
}

Result<std::vector<ProfileListItem>> ProfileUseCases::getAllProfiles(const std::string& userId,
                                                                   const ProfileFilter& filter) {
  auto items = repository_.list(userId, filter);
  if (!items) return err(items.error());
  // The seam is called once for the whole list, and not at all when it is unset or the list is
  // empty.
  if (seams_->sessionCounts && !items->empty()) {
    std::vector<std::string> ids;
    ids.reserve(items->size());
    for (const auto& item : *items) ids.push_back(item.id);
    auto counts = seams_->sessionCounts(ids);
    if (!counts) return err(withOperation(counts.error(), "Failed to get profiles"));
    for (auto& item : *items) {
      // An id missing from the returned map keeps the numberOfSessions the repository filled in.
      if (const auto count = counts->find(item.id); count != counts->end()) item.numberOfSessions = count->second;
    }
  }
  // Sorting runs after the counts are written, so it sees the seam's values rather than the
  // repository's.
  sortProfiles(*items, filter.sortBy, filter.sortDirection);
  return items;
}

Result<std::optional<Profile>> ProfileUseCases::getProfileByUuid(const std::string& userId, const std::string& id) {
  return findWithSessionCount(userId, id);
}

Result<std::optional<Profile>> ProfileUseCases::findWithSessionCount(const std::string& userId, const std::string& id) {
  auto profile = repository_.findById(userId, id);
  // A repository error, a missing profile and an unset seam all return the repository's answer
  // unchanged; only a found profile costs the extra count query.
  if (!profile || !*profile || !seams_->sessionCounts) return profile;
  auto counts = seams_->sessionCounts({id});
  if (!counts) return err(withOperation(counts.error(), "Failed to get profile"));
  if (const auto count = counts->find(id); count != counts->end()) (*profile)->numberOfSessions = count->second;
  return profile;
}

Result<std::int64_t> ProfileUseCases::getProfileCount(const std::string& userId) { return repository_.count(userId); }

Result<std::string> ProfileUseCases::uniqueCodeName(const std::string& userId, const std::string& base,
                                                    const std::optional<std::string>& excludeProfileId) {
  // The profile given by excludeProfileId is left out, so a profile never collides with its own
  // current name.
  auto taken = repository_.codeNames(userId, excludeProfileId);
  if (!taken) return err(taken.error());
  std::unordered_set<std::string> keys;
  keys.reserve(taken->size());
  for (const auto& name : *taken) keys.insert(codeNameKey(name));
  // Taken names are reduced to codeNameKey form once, and each candidate key is looked up in that
  // set. A taken "JüMü" comes back as "JüMü2". When no candidate is free the answer is
  // CODE_NAME_EXISTS.
  auto resolved = resolveUniqueCodeName(base, [&](const std::string& key) { return keys.contains(key); });
  if (!resolved) return err(validation("Code name already in use", "CODE_NAME_EXISTS"));
  return *resolved;
}

Result<Profile> ProfileUseCases::createProfile(const std::string& userId, const CreateProfileInput& input) {
  // Names are stored trimmed; one of the two may be blank, but not both.
  const std::string firstName = trimText(input.firstName);
  const std::string lastName = trimText(input.lastName);
  if (firstName.empty() && lastName.empty()) {
    return err(validation("First or last name is required", "NAME_REQUIRED"));
  }
  std::string base = trimText(input.codeName);
  // A blank typed code name falls back to one generated from the trimmed names. If that is blank
  // too, the create is refused before any transaction starts.
  if (base.empty()) base = generateCodeName(firstName, lastName);
  if (base.empty()) return err(validation("Code name is required", "CODE_NAME_REQUIRED"));

  return database_.withTransaction([&](db::Transaction&) -> Result<Profile> {
    // The uniqueness check runs inside the transaction, next to the insert that uses its answer.
    auto codeName = uniqueCodeName(userId, base, std::nullopt);
    if (!codeName) return err(codeName.error());
    NewProfileRow row{
        .id = newUuidV4(),
        .userId = userId,
        .firstName = firstName,
        .lastName = lastName,
        .codeName = *codeName,
        .avatarPath = input.avatarPath,
        .isActive = input.isActive,
        .isExample = input.isExample,
        // The client's invoice password starts as the code name; later edits are theirs.
        .customInvoicePassword = *codeName,
        .now = nowSeconds(),
    };
    if (auto inserted = repository_.insert(row); !inserted) return err(inserted.error());
    // The profile is read back through findWithSessionCount, so the answer is the stored row with
    // its session count rather than the input.
    auto created = findWithSessionCount(userId, row.id);
    if (!created) return err(created.error());
    if (!*created) return err(makeFailure(FailureKind::NotFound, "Failed to create profile: profile not found after insert"));
    // Example profiles get no default template. After the template seam runs, the profile is read
    // again so the answer shows whatever the template wrote.
    if (!input.isExample && seams_->applyDefaultTemplate) {
      if (auto applied = seams_->applyDefaultTemplate(**created); !applied) return err(applied.error());
      created = findWithSessionCount(userId, row.id);
      if (!created) return err(created.error());
      if (!*created) return err(makeFailure(FailureKind::NotFound, "Failed to create profile: profile not found after insert"));
    }
    return std::move(**created);
  });
}

Result<Profile> ProfileUseCases::updateProfile(const std::string& userId, const std::string& id,
                                               const ProfilePatch& patch) {
  auto updated = updateProfileAndReport(userId, id, patch);
  if (!updated) return err(updated.error());
  return std::move(updated->profile);
}

Result<UpdatedProfile> ProfileUseCases::updateProfileAndReport(const std::string& userId, const std::string& id,
                                                               const ProfilePatch& patch) {
  // Required names: a blank one is refused, never stored.
  auto required = [](const std::optional<std::string>& value, const char* field) -> Result<std::optional<std::string>> {
    // An absent field stays absent and is not written. A present one is trimmed, and a blank one
    // is refused with FIELD_REQUIRED naming the field.
    if (!value) return std::optional<std::string>();
    std::string trimmed = trimText(*value);
    if (trimmed.empty()) return err(validation(std::string(field) + " is required", "FIELD_REQUIRED"));
    return std::optional<std::string>(std::move(trimmed));
  };
  // All three fields are checked before the transaction opens, so a blank name never reaches the
  // database.
  auto firstName = required(patch.firstName, "firstName");
  if (!firstName) return err(firstName.error());
  auto lastName = required(patch.lastName, "lastName");
  if (!lastName) return err(lastName.error());
  auto typedCodeName = required(patch.codeName, "codeName");
  if (!typedCodeName) return err(typedCodeName.error());

  return database_.withTransaction([&](db::Transaction&) -> Result<UpdatedProfile> {
    // The stored profile is read inside the transaction. It drives the code-name decision, the
    // cleared fields and the invoice-recipient merge.
    auto stored = findWithSessionCount(userId, id);
    if (!stored) return err(stored.error());
    if (!*stored) return err(notFound());
    const Profile& before = **stored;

    // The patch's own column writes come first, and the derived writes are appended after them.
    std::vector<std::pair<std::string, db::Value>> columns = patch.columns;
    if (*firstName) columns.emplace_back("first_name", **firstName);
    if (*lastName) columns.emplace_back("last_name", **lastName);

    // The page asks to regenerate on every name change; whether the code name follows is
    // decided here, so a typed one survives a typo fix in the first name.
    const bool namesChanged = (*firstName && **firstName != trimText(before.firstName)) ||
                              (*lastName && **lastName != trimText(before.lastName));
    // An empty base leaves the code name alone. Example: stored first name "Anna" and patch "Anna
    // " trim to the same text, so namesChanged is false and no new code name is made.
    std::string codeNameBase;
    if (*typedCodeName) {
      codeNameBase = **typedCodeName;
    } else if (namesChanged && isGeneratedCodeName(before.codeName, before.firstName, before.lastName)) {
      // A blank result (both names gone) leaves the stored code name alone.
      codeNameBase = generateCodeName(firstName->value_or(before.firstName), lastName->value_or(before.lastName));
    }
    bool codeNameAdjusted = false;
    if (!codeNameBase.empty()) {
      // The profile's own id is excluded, so keeping its current code name is not a collision.
      auto codeName = uniqueCodeName(userId, codeNameBase, id);
      if (!codeName) return err(codeName.error());
      // For a typed base, a resolved name that differs is enough. A generated base must also
      // differ from the stored name. Example: the names change, the base "AnBe" belongs to another
      // profile, and the resolved "AnBe2" equals the stored code name, so nothing is reported.
      codeNameAdjusted = *codeName != codeNameBase && (*typedCodeName || *codeName != before.codeName);
      columns.emplace_back("code_name", *codeName);
    }

    if (patch.orderedFields) {
      columns.emplace_back("ordered_fields", orderedFieldsToJson(*patch.orderedFields).dump());
      // A field taken off the form takes its value with it.
      for (const auto& field : before.orderedFields.personal) {
        // Each personal field that was on the old form but is missing from the new list has its
        // column cleared to NULL, unless the patch writes that column itself. Fields without a
        // predefined column are skipped.
        if (std::ranges::find(patch.orderedFields->personal, field) != patch.orderedFields->personal.end()) continue;
        const auto column = predefinedFieldColumn(field);
        if (column && !patch.sets(*column)) columns.emplace_back(*column, db::Value());
      }
    }
    if (patch.customFields) columns.emplace_back("custom_fields", customFieldsToJson(*patch.customFields).dump());
    if (patch.invoiceRecipient) {
      // The outer optional says whether to touch the recipient at all. An empty inner value clears
      // it, and a present one is merged into the stored recipient rather than replacing it.
      if (!*patch.invoiceRecipient) {
        columns.emplace_back("invoice_recipient_data", db::Value());
      } else {
        columns.emplace_back("invoice_recipient_data", mergeInvoiceRecipient(before.invoiceRecipient, **patch.invoiceRecipient));
      }
    }
    // With nothing to write, the stored profile is returned as is: no update call, no new
    // timestamp and codeNameAdjusted false.
    if (columns.empty()) return UpdatedProfile{before};

    auto updated = repository_.update(userId, id, columns, nowSeconds());
    if (!updated) return err(updated.error());
    // The profile is read again after the write, so the answer carries the stored values.
    auto after = findWithSessionCount(userId, id);
    if (!after) return err(after.error());
    if (!*after) return err(makeFailure(FailureKind::NotFound, "Failed to update profile: Profile not found after update"));
    return UpdatedProfile{std::move(**after), codeNameAdjusted};
  });
}

Result<bool> ProfileUseCases::deleteProfile(const std::string& userId, const std::string& id) {
  // This is filled inside the transaction and run only after the transaction has succeeded.
  std::vector<AfterProfileDeleted> afterwards;
  auto deleted = database_.withTransaction([&](db::Transaction&) -> Result<bool> {
    auto stored = repository_.findById(userId, id);
    if (!stored) return err(withOperation(stored.error(), "Failed to delete profile"));
    // A missing profile answers false without calling any participant.
    if (!*stored) return false;
    // Participants run in the seam's order inside the same transaction. An error aborts the
    // delete, and a returned action is kept for later.
    for (const auto& participant : seams_->deleteParticipants) {
      auto after = participant(**stored);
      if (!after) return err(withOperation(after.error(), "Failed to delete profile"));
      if (*after) afterwards.push_back(std::move(*after));
    }
    return repository_.remove(userId, id);
  });
  // A failed transaction returns before any collected work runs.
  if (!deleted) return deleted;
  // Only now that the rows are gone for good: files and copies elsewhere.
  for (auto& work : afterwards) {
    // Each action is tried on its own. A std::exception it throws is logged, the remaining actions
    // still run, and the delete still reports its result.
    try {
      work();
    } catch (const std::exception& e) {
      createLogger("profiles").warn("Clean-up after profile delete failed (non-fatal)", e);
    }
  }
  return deleted;
}

Result<bool> ProfileUseCases::isCodeNameAllowed(const std::string& userId, const std::string& codeName,
                                                const std::optional<std::string>& excludeProfileId) {
  const std::string key = codeNameKey(codeName);
  // Both sides are compared in codeNameKey form; a name whose key is empty is refused without a
  // query.
  if (key.empty()) return false;
  auto taken = repository_.codeNames(userId, excludeProfileId);
  if (!taken) return err(taken.error());
  return std::ranges::none_of(*taken, [&](const std::string& name) { return codeNameKey(name) == key; });
}

Result<bool> ProfileUseCases::hasProfileWithName(const std::string& userId, const std::string& firstName,
                                                 const std::string& lastName) {
  const std::string first = foldCase(trimText(firstName));
  const std::string last = foldCase(trimText(lastName));
  // Both names are trimmed and case-folded, and two blanks answer false without a query. A blank
  // first name with a given last name matches only profiles whose first name is blank too.
  if (first.empty() && last.empty()) return false;
  auto names = repository_.names(userId);
  if (!names) return err(names.error());
  return std::ranges::any_of(*names, [&](const ProfileNames& n) {
    return foldCase(trimText(n.firstName)) == first && foldCase(trimText(n.lastName)) == last;
  });
}

Result<std::optional<ProfileSetting>> ProfileUseCases::getSettings(const std::string& userId, const std::string& id) {
  return repository_.settings(userId, id);
}

Result<void> ProfileUseCases::updateSettings(const std::string& userId, const std::string& id,
                                             const ProfileSettingPatch& patch) {
  std::vector<std::pair<std::string, db::Value>> columns;
  // An absent outer optional means the column is not written. A null or whitespace-only value
  // writes NULL. Any other value is written untrimmed.
  auto add = [&](const char* column, const std::optional<std::optional<std::string>>& field) {
    if (!field) return;
    const bool blank = !*field || trimText(**field).empty();
    columns.emplace_back(column, blank ? db::Value() : db::Value(**field));
  };
  add("invoice_template", patch.invoiceTemplate);
  add("custom_invoice_password", patch.customInvoicePassword);
  add("service_selected_template", patch.serviceSelectedTemplate);
  // With nothing to write the row is still looked for, so a wrong id is never "saved".
  auto updated = repository_.update(userId, id, columns, nowSeconds());
  if (!updated) return err(withOperation(updated.error(), "Failed to update settings"));
  // A false answer from update means no row of this user has the id.
  if (!*updated) return err(withOperation(notFound(), "Failed to update settings"));
  return {};
}

Result<void> ProfileUseCases::deleteInvoiceRecipient(const std::string& userId, const std::string& id) {
  // Clears the column to NULL and sets a new update time; if no row matches, the answer is not
  // found.
  auto updated = repository_.update(userId, id, {{"invoice_recipient_data", db::Value()}}, nowSeconds());
  if (!updated) return err(updated.error());
  if (!*updated) return err(notFound());
  return {};
}

Result<std::vector<std::string>> ProfileUseCases::activeDiagnosisLabels(const std::string& profileId) {
  // With no seam set, the answer is an empty list, never an error.
  if (!seams_->activeDiagnosisLabels) return std::vector<std::string>();
  return seams_->activeDiagnosisLabels(profileId);
}

}  // namespace caravell::profiles
