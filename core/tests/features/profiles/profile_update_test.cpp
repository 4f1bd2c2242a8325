/*
 * Tests updateProfile and updateProfileAndReport with patches built the way a command builds them.
 * ArgReader wraps the JSON arguments, readProfilePatch turns them into a ProfilePatch, and
 * finish() reports any argument problem before the use case runs. The cases cover code names
 * following name changes, de-duplication by a trailing number, and reporting when that happened.
 * They also cover required fields, value checks and conversions, clearing fields that leave the
 * layout, merging the invoice recipient, isolation between users and the updated_at stamp.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "features/profiles/profile_args.hpp"
#include "profiles_fixture.hpp"

namespace caravell::profiles {
namespace {

using testing::kOtherUser;
using testing::kUser;

class ProfileUpdate : public testing::ProfilesFixture {
 protected:
  // finish() runs after the patch is read, so unknown keys or bad values fail the call before the
  // use case is reached. The user defaults to kUser.
  Result<Profile> update(const std::string& id, const nlohmann::json& change, const char* user = kUser) {
    ArgReader args(change);
    const auto patch = readProfilePatch(args);
    if (auto done = args.finish(); !done) return err(done.error());
    return useCases_->updateProfile(user, id, patch);
  }
  // Removes every profile so that each table case below starts from an empty profiles table.
  void clearProfiles() { ASSERT_TRUE(db().execute("DELETE FROM profiles")); }
  // The patch a command with these arguments would pass on.
  static Result<ProfilePatch> patchOf(const nlohmann::json& change) {
    ArgReader args(change);
    auto patch = readProfilePatch(args);
    if (auto done = args.finish(); !done) return err(done.error());
    return patch;
  }
};

// The batched save of the personal-data form: a name change whose code name collides
// is de-duplicated, and the other fields of the batch are saved with it.
TEST_F(ProfileUpdate, RenamingFollowsWithAUniqueCodeNameAndKeepsTheBatch) {
  // This profile takes AnBe, so renaming the second profile to the same names must produce AnBe2.
  create("Anna", "Berger");
  const auto maria = create("Maria", "Huber");
  auto saved = update(maria.id, {{"firstName", "Anna"}, {"lastName", "Berger"}, {"regenerateCodeName", true},
                                 {"phoneNumber", "0664 111"}, {"notes", "Erstgespräch"}});
  ASSERT_TRUE(saved) << saved.error().message;
  EXPECT_EQ(saved->codeName, "AnBe2");
  EXPECT_EQ(saved->phoneNumber, "0664 111");
  EXPECT_EQ(saved->notes, "Erstgespräch");
  // Its own code name does not count as taken.
  auto again = update(maria.id, {{"lastName", "Bergmann"}, {"regenerateCodeName", true}});
  ASSERT_TRUE(again);
  EXPECT_EQ(again->codeName, "AnBe2");
  // A typed code name is de-duplicated the same way.
  auto typed = update(maria.id, {{"codeName", "anbe"}});
  ASSERT_TRUE(typed);
  EXPECT_EQ(typed->codeName, "anbe2");
  // The invoice password set at creation is never overwritten by renaming.
  EXPECT_EQ(typed->customInvoicePassword, "MaHu");
}

// Only the first name is sent, so the new code name combines it with the stored last name: Le +
// Be.
TEST_F(ProfileUpdate, RegeneratingUsesTheStoredOtherName) {
  const auto p = create("Anna", "Berger");
  auto saved = update(p.id, {{"firstName", "Lena"}, {"regenerateCodeName", true}});
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->codeName, "LeBe");
  EXPECT_EQ(saved->lastName, "Berger");
}

// Whatever the page sends with a name change, a code name follows the names only while it
// is the one the old names generated (with or without its number); a typed one stays.
TEST_F(ProfileUpdate, ANameChangeReplacesOnlyAGeneratedCodeName) {
  struct Case {
    const char* label;
    const char* typedCode;  // at creation; "" generates one
    bool takenFirst;        // another Anna Berger exists, so the generated one is AnBe2
    nlohmann::json change;
    const char* expected;
  };
  // A code name counts as generated when it equals what the old names produce, ignoring case and
  // with or without its number; only then does it follow the new names. A typed name stays even
  // when it equals what the new names would give. A first name that differs only by surrounding
  // spaces is unchanged. Regeneration happens without the flag too, and a code name sent in the
  // same change wins.
  const std::vector<Case> cases = {
      {"typed, first name fixed", "Klientin S", false, {{"firstName", "Ana"}, {"regenerateCodeName", true}}, "Klientin S"},
      {"typed, both names", "Klientin S", false,
       {{"firstName", "Lena"}, {"lastName", "Huber"}, {"regenerateCodeName", true}}, "Klientin S"},
      {"typed like other names", "LeHu", false, {{"firstName", "Lena"}, {"regenerateCodeName", true}}, "LeHu"},
      {"generated", "", false, {{"firstName", "Lena"}, {"regenerateCodeName", true}}, "LeBe"},
      {"generated, no flag sent", "", false, {{"lastName", "Huber"}}, "AnHu"},
      {"generated with its number", "", true, {{"firstName", "Lena"}, {"regenerateCodeName", true}}, "LeBe"},
      {"typed as generated, other case", "anbe", false, {{"firstName", "Lena"}, {"regenerateCodeName", true}}, "LeBe"},
      {"names sent unchanged", "", false, {{"firstName", " Anna "}, {"regenerateCodeName", true}}, "AnBe"},
      {"typed in the same change", "", false, {{"firstName", "Lena"}, {"codeName", "Neu"}}, "Neu"},
  };
  for (const auto& c : cases) {
    clearProfiles();
    // Created first so it takes AnBe and the profile under test gets AnBe2.
    if (c.takenFirst) create("Anna", "Berger");
    const auto p = create("Anna", "Berger", c.typedCode);
    auto saved = update(p.id, c.change);
    ASSERT_TRUE(saved) << c.label << ": " << saved.error().message;
    EXPECT_EQ(saved->codeName, c.expected) << c.label;
    // Reading the row back checks the stored value as well as the returned one.
    auto stored = useCases_->getProfileByUuid(kUser, p.id);
    ASSERT_TRUE(stored && *stored) << c.label;
    EXPECT_EQ((*stored)->codeName, c.expected) << c.label;
  }
}

// A code name that had to take a number says so, and the answer carries the stored name.
TEST_F(ProfileUpdate, ADeduplicatedCodeNameIsReported) {
  struct Case {
    const char* label;
    nlohmann::json change;
    const char* expected;
    bool adjusted;
  };
  // JüMü is taken by the first profile, so any typed or generated name that clashes with it, in
  // any case, gets a 2 and is reported. A change that leaves the code name alone reports nothing.
  const std::vector<Case> cases = {
      {"typed and taken", {{"codeName", "JüMü"}}, "JüMü2", true},
      {"typed, taken in another case", {{"codeName", "jümü"}}, "jümü2", true},
      {"typed and free", {{"codeName", "Klientin S"}}, "Klientin S", false},
      {"names lead to a taken one", {{"firstName", "Jürgen"}, {"lastName", "Müller"}, {"regenerateCodeName", true}},
       "JüMü2", true},
      {"names lead to a free one", {{"firstName", "Lena"}, {"regenerateCodeName", true}}, "LeHu", false},
      {"no code name involved", {{"email", "m@example.at"}}, "MaHu", false},
  };
  for (const auto& c : cases) {
    clearProfiles();
    // Every case starts the same way: JüMü is taken, and the profile under test holds MaHu.
    create("Jürgen", "Müller");
    const auto maria = create("Maria", "Huber");
    auto patch = patchOf(c.change);
    ASSERT_TRUE(patch) << c.label;
    auto saved = useCases_->updateProfileAndReport(kUser, maria.id, *patch);
    ASSERT_TRUE(saved) << c.label << ": " << saved.error().message;
    EXPECT_EQ(saved->profile.codeName, c.expected) << c.label;
    EXPECT_EQ(saved->codeNameAdjusted, c.adjusted) << c.label;
    auto stored = useCases_->getProfileByUuid(kUser, maria.id);
    ASSERT_TRUE(stored && *stored) << c.label;
    EXPECT_EQ((*stored)->codeName, c.expected) << c.label;
  }
  // Renaming again within the same numbered name is no new adjustment.
  clearProfiles();
  create("Anna", "Berger");
  const auto second = create("Anna", "Berger");
  // The second profile with the same names is numbered already at creation.
  ASSERT_EQ(second.codeName, "AnBe2");
  auto patch = patchOf({{"lastName", "Bergmann"}, {"regenerateCodeName", true}});
  ASSERT_TRUE(patch);
  auto again = useCases_->updateProfileAndReport(kUser, second.id, *patch);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->profile.codeName, "AnBe2");
  // Keeping the number the profile already had is not reported, even though the stored name
  // carries one.
  EXPECT_FALSE(again->codeNameAdjusted);
}

TEST_F(ProfileUpdate, BlankRequiredFieldsAreRefusedAndNothingIsWritten) {
  const auto p = create("Anna", "Berger");
  struct Case {
    nlohmann::json change;
    const char* message;
  };
  // Blank includes whitespace only. The first case also sends a valid email, which the checks
  // below show was not written, so the whole patch is checked before anything is saved.
  const std::vector<Case> cases = {
      {{{"firstName", "  "}, {"email", "neu@example.at"}}, "firstName is required"},
      {{{"lastName", ""}}, "lastName is required"},
      {{{"codeName", "\t"}}, "codeName is required"},
  };
  for (const auto& c : cases) {
    auto saved = update(p.id, c.change);
    ASSERT_FALSE(saved) << c.change.dump();
    EXPECT_EQ(saved.error().message, c.message);
    EXPECT_EQ(saved.error().code, "FIELD_REQUIRED");
  }
  auto stored = useCases_->getProfileByUuid(kUser, p.id);
  EXPECT_EQ((*stored)->firstName, "Anna");
  EXPECT_FALSE((*stored)->email.has_value());
}

TEST_F(ProfileUpdate, FieldValuesAreCheckedAndConverted) {
  const auto p = create("Anna", "Berger");
  struct Case {
    nlohmann::json change;
    bool accepted;
  };
  // The accepted case shows the conversions: a date string becomes midnight UTC seconds, the
  // string "42" becomes a number, and an empty email is stored as absent. Each refused case holds
  // one bad value: an impossible date, an unknown gender, a field not writable from outside, an
  // unknown key, an unknown layout field, a blank custom label, or an overlong email.
  const std::vector<Case> cases = {
      {{{"birthDate", "1985-03-31"}, {"gender", "female"}, {"profileNumber", "42"}, {"email", ""}}, true},
      {{{"birthDate", "1985-02-30"}}, false},
      {{{"gender", "other"}}, false},
      {{{"isExample", true}}, false},  // not writable from outside
      {{{"userId", kOtherUser}}, false},
      {{{"sqlColumn = 1; --", "x"}}, false},
      {{{"orderedFields", {{"personal", nlohmann::json::array({"notAField"})}}}}, false},
      {{{"customFields", nlohmann::json::array({{{"key", "custom_1"}, {"label", "  "}, {"value", ""}}})}}, false},
      {{{"email", std::string(2000, 'x')}}, false},
  };
  // All cases run in order against the same profile, so the checks below also show that every
  // refused case left the accepted values in place.
  for (const auto& c : cases) EXPECT_EQ(update(p.id, c.change).has_value(), c.accepted) << c.change.dump();
  auto stored = useCases_->getProfileByUuid(kUser, p.id);
  EXPECT_EQ((*stored)->birthDate, 481'075'200);  // 1985-03-31T00:00:00Z
  EXPECT_EQ((*stored)->gender, "female");
  EXPECT_EQ((*stored)->profileNumber, 42);
  EXPECT_FALSE((*stored)->email.has_value());
  // What a number input holds when it is not a number clears the number.
  auto cleared = update(p.id, {{"profileNumber", "abc"}, {"birthDate", ""}, {"gender", ""}});
  ASSERT_TRUE(cleared);
  EXPECT_FALSE(cleared->profileNumber.has_value());
  EXPECT_FALSE(cleared->birthDate.has_value());
  EXPECT_FALSE(cleared->gender.has_value());
}

TEST_F(ProfileUpdate, RemovingAnOptionalFieldClearsItsValue) {
  const auto p = create("Anna", "Berger");
  auto shown = update(p.id, {{"orderedFields", {{"personal", nlohmann::json::array({"company", "middleName"})}}}, {"company", "Firma"},
                             {"middleName", "Maria"}});
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->company, "Firma");
  // The new layout drops company, so its stored value is cleared. middleName is still listed and
  // keeps its value.
  auto removed = update(p.id, {{"orderedFields", {{"personal", nlohmann::json::array({"middleName"})}}}});
  ASSERT_TRUE(removed);
  EXPECT_EQ(removed->orderedFields.personal, std::vector<std::string>{"middleName"});
  EXPECT_FALSE(removed->company.has_value());
  EXPECT_EQ(removed->middleName, "Maria");
}

TEST_F(ProfileUpdate, InvoiceRecipientIsMergedAndCleared) {
  const auto p = create("Anna", "Berger");
  auto first = update(p.id, {{"invoiceRecipient", {{"isActive", true}, {"firstName", "Eva"}, {"addressLine1", "Gasse 1"}}}});
  ASSERT_TRUE(first);
  // This patch is merged into the stored recipient: null clears only firstName, customFields is
  // set, and keys that are not sent keep their values.
  auto second = update(p.id, {{"invoiceRecipient", {{"customFields", "[]"}, {"firstName", nullptr}}}});
  ASSERT_TRUE(second);
  const auto& r = second->invoiceRecipient;
  ASSERT_TRUE(r.is_object());
  // The recipient has twenty keys even though only four distinct keys were ever sent, so the
  // stored object carries more keys than the patches named.
  EXPECT_EQ(r.size(), 20u);
  EXPECT_EQ(r["isActive"], true);
  EXPECT_TRUE(r["firstName"].is_null());
  EXPECT_EQ(r["addressLine1"], "Gasse 1");
  EXPECT_EQ(r["customFields"], "[]");
  // A null for the whole recipient clears it, unlike a null for one of its keys.
  auto cleared = update(p.id, {{"invoiceRecipient", nullptr}});
  ASSERT_TRUE(cleared);
  EXPECT_TRUE(cleared->invoiceRecipient.is_null());
}

TEST_F(ProfileUpdate, AnotherUsersProfileIsNotFound) {
  const auto p = create("Anna", "Berger");
  auto saved = update(p.id, {{"notes", "fremd"}}, kOtherUser);
  ASSERT_FALSE(saved);
  // Another user's profile answers with the same not-found code as a missing id, and its notes
  // stay unset.
  EXPECT_EQ(saved.error().code, "PROFILE_NOT_FOUND");
  EXPECT_FALSE((*useCases_->getProfileByUuid(kUser, p.id))->notes.has_value());
}

TEST_F(ProfileUpdate, UpdatedAtMovesWithEveryWrite) {
  const auto p = create("Anna", "Berger");
  // Advancing the test clock one hour between create and update makes updated_at exactly 3600
  // seconds past created_at; countRows here reads that single value.
  clock_.advance(std::chrono::hours(1));
  ASSERT_TRUE(update(p.id, {{"notes", "x"}}));
  EXPECT_EQ(countRows("SELECT updated_at - created_at FROM profiles WHERE id = ?", {p.id}), 3600);
}

}  // namespace
}  // namespace caravell::profiles
