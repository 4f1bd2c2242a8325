/*
 * Tests listing and searching profiles through getAllProfiles with a ProfileFilter, plus
 * getProfileByUuid and getProfileCount. Profiles are made with the fixture's create helper or
 * inserted with raw SQL. The lastNamesFor helper reduces a list to its set of last names, so
 * result order plays no part here. The cases cover LIKE wildcards and quotes in search terms, case
 * and accent folding with German umlaut spellings, the active and inactive filter, isolation
 * between users, session counts for short and long lists, and mapping of odd stored values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "profiles_fixture.hpp"

namespace caravell::profiles {
namespace {

using testing::kOtherUser;
using testing::kUser;

class ProfileList : public testing::ProfilesFixture {
 protected:
  // A set drops order and duplicates. On a failed call the test is marked failed but an empty set
  // is still returned, so the caller's comparison runs and shows the case.
  std::set<std::string> lastNamesFor(const ProfileFilter& filter, const char* user = kUser) {
    auto items = useCases_->getAllProfiles(user, filter);
    EXPECT_TRUE(items) << items.error().message;
    std::set<std::string> names;
    if (items) for (const auto& i : *items) names.insert(i.lastName);
    return names;
  }
  // create takes no email, so this helper writes the column through a raw patch. The ASSERT inside
  // this void helper only returns from the helper, not from the test.
  void setEmail(const Profile& p, const char* email) {
    ProfilePatch patch;
    patch.columns.emplace_back("email", email);
    ASSERT_TRUE(useCases_->updateProfile(kUser, p.id, patch));
  }
};

// The search term is a bound value and its LIKE wildcards match only themselves.
TEST_F(ProfileList, SearchTreatsPercentUnderscoreAndBackslashAsText) {
  // The email holds a literal underscore. The second email would also match "u_l" if "_" acted as
  // the LIKE one-character wildcard.
  setEmail(create("Ulla", "Under"), "u_l@example.at");
  setEmail(create("Uwe", "Uxl"), "uxl@example.at");
  // These pairs do the same for "%" and for a backslash: the plain spelling would match too if
  // either character acted as a wildcard or an escape.
  create("Paula", "Pro%zent");
  create("Peter", "Prozent");
  create("Bea", "Back\\slash");
  create("Bert", "Back");
  // A single quote would break a query built by splicing the term into the SQL text.
  create("Quentin", "O'Quote");

  struct Case {
    const char* term;
    std::set<std::string> expected;
  };
  // The injection attempt must find nothing and raise no error, showing that the term reaches the
  // query only as a bound value.
  const std::vector<Case> cases = {
      {"_", {"Under"}},
      {"u_l", {"Under"}},
      {"%", {"Pro%zent"}},
      {"o%z", {"Pro%zent"}},
      {"\\", {"Back\\slash"}},
      {"k\\s", {"Back\\slash"}},
      {"'", {"O'Quote"}},
      {"') OR 1=1 --", {}},
      {"prozent", {"Prozent"}},
      {"xl@", {"Uxl"}},  // e-mail is searched
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lastNamesFor({.searchTerm = std::string(c.term)}), c.expected) << c.term;
  }
}

TEST_F(ProfileList, SearchCoversFiveFieldsFoldingCaseAndAccents) {
  // The third argument is a code name typed at creation.
  const auto otto = create("Otto", "Österreicher", "OtÖs");
  ProfilePatch phone;
  phone.columns.emplace_back("phone_number", "+43 660 1234567");
  ASSERT_TRUE(useCases_->updateProfile(kUser, otto.id, phone));
  create("Emma", "Ebner");

  struct Case {
    const char* term;
    bool findsOtto;
  };
  // A term matches when one field alone contains it after folding. The stored Ö is found by ö, o
  // and oe, and the typed code name is found the same way. The last case shows that names are not
  // joined into one string before matching.
  const std::vector<Case> cases = {
      {"otto", true},          // first name
      {"ÖSTER", true},
      {"österreicher", true},  // case folded beyond ASCII
      {"oesterreicher", true},
      {"osterreicher", true},  // accents ignored
      {"otös", true},          // code name
      {"OTOES", true},
      {"1234", true},          // phone number
      {"ebner", false},
      {"otto österreicher", false},  // one field at a time
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lastNamesFor({.searchTerm = std::string(c.term)}).contains("Österreicher"), c.findsOtto) << c.term;
  }
}

// What a German-speaking practitioner types: any case, with or without the accents, umlauts as ae/oe/ue.
TEST_F(ProfileList, SearchFindsNamesAsPractitionersTypeThem) {
  create("Anna", "Öhlinger");
  create("Ömer", "Yılmaz");
  create("Ärnt", "Berg");
  create("Hans", "Müller");
  create("Maria", "Mueller");
  create("Eva", "Straße");
  create("Émile", "Zoë");
  create("Joel", "Ohlsen");
  create("Jürgen", "Kurz");

  struct Case {
    const char* term;
    std::set<std::string> expected;
  };
  // Folding works on both sides, but only one way for umlaut spellings. A typed ü, ue or u finds a
  // stored ü. A typed ü or ue also finds a stored ue, while a plain u does not. No e is ever added
  // to a stored umlaut, so "er" misses Jürgen. ß matches ss and capital ẞ, dotless ı matches i,
  // and ë matches e.
  const std::vector<Case> cases = {
      {"öhl", {"Öhlinger", "Ohlsen"}},  // accents ignored both ways
      {"Öhl", {"Öhlinger", "Ohlsen"}},
      {"oehl", {"Öhlinger", "Ohlsen"}},  // oe stands for ö, and ö matches o
      {"ohl", {"Öhlinger", "Ohlsen"}},
      {"ömer", {"Yılmaz"}},
      {"yilmaz", {"Yılmaz"}},
      {"ärnt", {"Berg"}},
      {"MÜLLER", {"Müller", "Mueller"}},
      {"muller", {"Müller"}},
      {"Mueller", {"Müller", "Mueller"}},
      {"strasse", {"Straße"}},
      {"STRAẞE", {"Straße"}},
      {"emile", {"Zoë"}},
      {"ZOE", {"Zoë"}},
      {"el", {"Ohlsen", "Mueller"}},
      {"er", {"Öhlinger", "Berg", "Müller", "Mueller", "Yılmaz"}},  // Yılmaz by "Ömer"; not Jürgen: no e is made up
      {"jurgen", {"Kurz"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lastNamesFor({.searchTerm = std::string(c.term)}), c.expected) << c.term;
  }
}

TEST_F(ProfileList, ShowFilterOwnerAndSessionCounts) {
  const auto active = create("Alma", "Aktiv");
  const auto inactive = create("Ida", "Inaktiv");
  ProfilePatch off;
  // create makes active profiles, so switching one off gives each show filter a different answer.
  off.columns.emplace_back("is_active", false);
  ASSERT_TRUE(useCases_->updateProfile(kUser, inactive.id, off));
  // This profile is owned by kOtherUser, so it must be missing from every kUser list and be the
  // only one in the other user's list.
  create("Fremd", "Fremdling", "", kOtherUser);
  addSessions(active.id, 3);

  EXPECT_EQ(lastNamesFor({.showFilter = ShowProfileFilter::All}), (std::set<std::string>{"Aktiv", "Inaktiv"}));
  EXPECT_EQ(lastNamesFor({.showFilter = ShowProfileFilter::Active}), (std::set<std::string>{"Aktiv"}));
  EXPECT_EQ(lastNamesFor({.showFilter = ShowProfileFilter::Inactive}), (std::set<std::string>{"Inaktiv"}));
  EXPECT_EQ(lastNamesFor({}, kOtherUser), (std::set<std::string>{"Fremdling"}));

  auto items = useCases_->getAllProfiles(kUser, {});
  ASSERT_TRUE(items);
  // Profiles without sessions report 0 rather than being left out of the count.
  for (const auto& i : *items) EXPECT_EQ(i.numberOfSessions, i.id == active.id ? 3 : 0) << i.lastName;
  auto full = useCases_->getProfileByUuid(kUser, active.id);
  ASSERT_TRUE(full && *full);
  EXPECT_EQ((*full)->numberOfSessions, 3);
  // Another user's profile is not there for this user.
  auto foreign = useCases_->getProfileByUuid(kOtherUser, active.id);
  ASSERT_TRUE(foreign);
  // A foreign id is a successful lookup with an empty result, the same answer as an id that does
  // not exist.
  EXPECT_FALSE(*foreign);
  // Only kUser's two profiles count; the other user's profile is left out.
  EXPECT_EQ(*useCases_->getProfileCount(kUser), 2);
}

// Short lists look their profiles' sessions up, long ones count them all in one pass.
TEST_F(ProfileList, SessionCountsAgreeForShortAndLongLists) {
  // A recursive CTE inserts 250 profiles, p001 to p250, in one statement. printf pads the number
  // to three digits. The first five get the last name Kurz, which gives a short search result next
  // to the full list.
  ASSERT_TRUE(db().execute(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 250) "
      "INSERT INTO profiles (id, user_id, first_name, last_name, code_name, created_at, updated_at) "
      "SELECT printf('p%03d', i), ?, 'F', CASE WHEN i <= 5 THEN 'Kurz' ELSE 'Lang' END, 'C' || i, 0, 0 FROM n",
      {kUser}));
  // Each profile i is joined with k from 1 to 3 where k <= i % 4, so it gets i % 4 sessions. For
  // example, p004 gets 0, p005 gets 1 and p007 gets 3.
  ASSERT_TRUE(db().execute(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 250) "
      "INSERT INTO sessions (id, profile_id, session_name, date, time, created_at, updated_at) "
      "SELECT 's' || i || '-' || k.k, printf('p%03d', i), 'S', 0, 0, 0, 0 FROM n "
      "JOIN (SELECT 1 AS k UNION ALL SELECT 2 UNION ALL SELECT 3) k ON k.k <= i % 4"));
  // The list is fetched once with the term, giving 5 items, and once without, giving 250, so both
  // ways of counting are checked against the same rule.
  for (const std::optional<std::string>& term : {std::optional<std::string>("Kurz"), std::optional<std::string>()}) {
    auto items = useCases_->getAllProfiles(kUser, {.searchTerm = term});
    ASSERT_TRUE(items);
    EXPECT_EQ(items->size(), term ? 5u : 250u);
    for (const auto& i : *items) {
      // Dropping the leading "p" turns "p007" into 7, and 7 % 4 = 3 expected sessions.
      EXPECT_EQ(i.numberOfSessions, std::stoi(i.id.substr(1)) % 4) << i.id;
    }
  }
}

TEST_F(ProfileList, RowMappingToleratesOddStoredValues) {
  // Rows written by older versions: a real profile number, broken JSON columns.
  const std::string id = newUuidV4();
  // The row has profile_number stored as the real 7.0 and ordered_fields that is not valid JSON.
  // Its custom_fields array has only one well-formed entry, and invoice_recipient_data is an array
  // instead of an object.
  ASSERT_TRUE(db().execute(
      "INSERT INTO profiles (id, user_id, first_name, last_name, code_name, profile_number, ordered_fields, "
      "custom_fields, invoice_recipient_data, created_at, updated_at) VALUES (?, ?, 'A', 'B', 'AB', 7.0, '{oops', "
      "'[{\"key\":\"k\",\"label\":\"L\"},{\"key\":1},\"x\"]', '[1,2]', 5, 5)",
      {id, kUser}));
  auto p = useCases_->getProfileByUuid(kUser, id);
  ASSERT_TRUE(p && *p);
  // The stored real 7.0 is read back as the integer 7.
  EXPECT_EQ((*p)->profileNumber, 7);
  EXPECT_TRUE((*p)->orderedFields.personal.empty());
  // The entry with a numeric key and the bare string are dropped without failing the row. The kept
  // entry has no value, which becomes "".
  ASSERT_EQ((*p)->customFields.size(), 1u);
  EXPECT_EQ((*p)->customFields[0], (CustomFieldEntry{"k", "L", ""}));
  // A recipient that is not a JSON object maps to null.
  EXPECT_TRUE((*p)->invoiceRecipient.is_null());
}

}  // namespace
}  // namespace caravell::profiles
