#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "profiles_fixture.hpp"

namespace caravell::profiles {
namespace {

using testing::kUser;

class ProfileCreateDelete : public testing::ProfilesFixture {
 protected:
  std::int64_t profileCount() { return countRows("SELECT COUNT(*) FROM profiles"); }
};

// A late failure (here the default template) leaves no half-made client, and the retry
// does not end up with a duplicate code name.
TEST_F(ProfileCreateDelete, CreateIsOneTransaction) {
  int calls = 0;
  seams_->applyDefaultTemplate = [&](const Profile& created) -> Result<void> {
    ++calls;
    // The template writes onto the new row inside the same transaction.
    auto written = db().execute("UPDATE profiles SET ordered_fields = '{\"personal\":[\"company\"]}' WHERE id = ?", {created.id});
    if (!written) return err(written.error());
    if (calls == 1) return err(makeFailure(FailureKind::Database, "template store unavailable"));
    return {};
  };
  auto failed = useCases_->createProfile(kUser, {.firstName = "Anna", .lastName = "Berger"});
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message, "template store unavailable");
  EXPECT_EQ(profileCount(), 0);

  auto retried = useCases_->createProfile(kUser, {.firstName = "Anna", .lastName = "Berger"});
  ASSERT_TRUE(retried) << retried.error().message;
  EXPECT_EQ(retried->codeName, "AnBe");
  EXPECT_EQ(retried->orderedFields.personal, std::vector<std::string>{"company"});
  EXPECT_EQ(profileCount(), 1);

  // Sample profiles get no template.
  auto sample = useCases_->createProfile(kUser, {.firstName = "Sam", .lastName = "Ple", .isExample = true});
  ASSERT_TRUE(sample);
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(sample->isExample);
}

TEST_F(ProfileCreateDelete, CreateKeepsTheChosenStatusAndAvatar) {
  auto created = useCases_->createProfile(
      kUser, {.firstName = "Ida", .lastName = "Inaktiv", .avatarPath = "woman_3", .isActive = false});
  ASSERT_TRUE(created);
  EXPECT_FALSE(created->isActive);
  EXPECT_EQ(created->avatarPath, "woman_3");
  EXPECT_EQ(created->createdAt, std::chrono::duration_cast<std::chrono::seconds>(clock_.now().time_since_epoch()).count());
}

// The rows go in one transaction (with what other features delete alongside), the files
// only after the commit; appointments without a session and transactions stay.
TEST_F(ProfileCreateDelete, DeleteRemovesRowsFirstThenRunsTheRest) {
  const auto anna = create("Anna", "Berger");
  const auto other = create("Otto", "Other");
  addSessions(anna.id, 2);
  addSessions(other.id, 1);
  ASSERT_TRUE(db().execute("INSERT INTO calendar_appointments (id, subject, start_time, end_time, profile_id, created_at, "
                           "updated_at) VALUES ('apt-plain', 'Termin', 0, 60, ?, 0, 0)",
                           {anna.id}));
  ASSERT_TRUE(db().execute("INSERT INTO profile_goals (id, profile_id, title, created_at, updated_at) "
                           "VALUES ('goal', ?, 'Ziel', 0, 0)",
                           {anna.id}));

  std::vector<std::string> log;
  seams_->deleteParticipants.push_back([&](const Profile& p) -> Result<AfterProfileDeleted> {
    log.push_back("rows:" + p.codeName);
    return AfterProfileDeleted([&, id = p.id] {
      // By now the profile and its sessions are gone for good.
      log.push_back("files, profiles left: " + std::to_string(countRows("SELECT COUNT(*) FROM profiles WHERE id = ?", {id})));
    });
  });

  auto deleted = useCases_->deleteProfile(kUser, anna.id);
  ASSERT_TRUE(deleted);
  EXPECT_TRUE(*deleted);
  EXPECT_EQ(log, (std::vector<std::string>{"rows:AnBe", "files, profiles left: 0"}));
  EXPECT_EQ(countRows("SELECT COUNT(*) FROM sessions WHERE profile_id = ?", {anna.id}), 0);
  EXPECT_EQ(countRows("SELECT COUNT(*) FROM sessions"), 1);
  EXPECT_EQ(countRows("SELECT COUNT(*) FROM profile_goals"), 0);
  EXPECT_EQ(countRows("SELECT COUNT(*) FROM calendar_appointments WHERE id = 'apt-plain' AND profile_id IS NULL"), 1);

  // Deleting again is no error and does nothing.
  auto again = useCases_->deleteProfile(kUser, anna.id);
  ASSERT_TRUE(again);
  EXPECT_FALSE(*again);
  EXPECT_EQ(log.size(), 2u);
}

TEST_F(ProfileCreateDelete, AFailingParticipantKeepsEverything) {
  const auto anna = create("Anna", "Berger");
  addSessions(anna.id, 1);
  bool afterRan = false;
  seams_->deleteParticipants.push_back([&](const Profile& p) -> Result<AfterProfileDeleted> {
    // Deletes its own rows first, then fails: the whole delete rolls back.
    auto gone = db().execute("DELETE FROM sessions WHERE profile_id = ?", {p.id});
    if (!gone) return err(gone.error());
    return AfterProfileDeleted([&] { afterRan = true; });
  });
  seams_->deleteParticipants.push_back([&](const Profile&) -> Result<AfterProfileDeleted> {
    return err(makeFailure(FailureKind::Database, "disk full"));
  });
  auto deleted = useCases_->deleteProfile(kUser, anna.id);
  ASSERT_FALSE(deleted);
  EXPECT_EQ(deleted.error().message, "Failed to delete profile: disk full");
  EXPECT_FALSE(afterRan);
  EXPECT_EQ(countRows("SELECT COUNT(*) FROM profiles"), 1);
  EXPECT_EQ(countRows("SELECT COUNT(*) FROM sessions"), 1);
}

TEST_F(ProfileCreateDelete, AnotherUserCannotDelete) {
  const auto anna = create("Anna", "Berger");
  auto deleted = useCases_->deleteProfile(testing::kOtherUser, anna.id);
  ASSERT_TRUE(deleted);
  EXPECT_FALSE(*deleted);
  EXPECT_EQ(countRows("SELECT COUNT(*) FROM profiles"), 1);
}

}  // namespace
}  // namespace caravell::profiles
