/*
 * Checks the code name rules twice: first as plain functions that make and recognise a code name,
 * then through profile creation in ProfilesFixture's use cases. Creation tests cover numbering of
 * duplicates per user, trimming of stored names and refusal once every numbered candidate is
 * taken. They also cover the checks for an allowed code name and for an existing name. Comparisons
 * throughout ignore case, including umlauts, and ignore surrounding blanks.
 */
#include <gtest/gtest.h>

#include <vector>

#include "features/profiles/domain/code_name.hpp"
#include "profiles_fixture.hpp"

namespace caravell::profiles {
namespace {

using testing::kOtherUser;
using testing::kUser;

// The code name is up to two characters of each trimmed name, joined. For example, "John" and
// "Doe" give "Jo" + "Do". A name shorter than two characters contributes what it has, and an empty
// one contributes nothing.
TEST(GenerateCodeName, TakesTwoCharactersOfEachTrimmedName) {
  struct Case {
    const char* first;
    const char* last;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"John", "Doe", "JoDo"},
      {"J", "K", "JK"},
      {"", "Doe", "Do"},
      {"Ab", "", "Ab"},
      {"  anna ", "\u00a0berger", "anbe"},     // case as typed; no-break space trimmed
      {"Ömer", "Özil", "ÖmÖz"},                 // two characters, not two bytes
      {"O\u0308mer", "Z", "O\u0308mZ"},         // O + combining diaeresis is one character
      {"", "", ""},
  };
  // On failure, prints both inputs separated by a bar, so blanks inside them can be seen.
  for (const auto& c : cases) EXPECT_EQ(generateCodeName(c.first, c.last), c.expected) << c.first << "|" << c.last;
}

// A code name counts as generated when, trimmed and compared without case, it equals the names'
// code. A number from 2 to 9999 may follow, without leading zeros.
TEST(IsGeneratedCodeName, TheNamesCodeWithOrWithoutItsNumberIgnoringCase) {
  struct Case {
    const char* codeName;
    const char* first;
    const char* last;
    bool generated;
  };
  const std::vector<Case> cases = {
      {"AnBe", "Anna", "Berger", true},
      {"anbe", "Anna", "Berger", true},    // compared as the code name key compares
      {" AnBe ", "Anna", "Berger", true},
      {"AnBe2", "Anna", "Berger", true},
      {"AnBe9999", "Anna", "Berger", true},
      {"AnBe1", "Anna", "Berger", false},  // numbering starts at 2
      {"AnBe02", "Anna", "Berger", false},
      {"AnBe10000", "Anna", "Berger", false},
      {"Klientin S", "Anna", "Berger", false},
      {"AnB", "Anna", "Berger", false},
      {"LeBe", "Anna", "Berger", false},
      {"ÄnBä2", "Änne", "Bär", true},
      {"änbä", "Änne", "Bär", true},
      {"JoK9", "Jo", "K9", true},          // names ending in digits
      {"JoK92", "Jo", "K9", true},
      {"JoK", "Jo", "K9", false},
      {"", "", "", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isGeneratedCodeName(c.codeName, c.first, c.last), c.generated) << c.codeName << " " << c.first << " " << c.last;
  }
}

class CodeNameCreate : public testing::ProfilesFixture {};

// Each step creates one profile after the ones before it; the table reads top to bottom.
TEST_F(CodeNameCreate, DuplicatesGetTheFirstFreeNumberIgnoringCase) {
  // When `expected` is null, the step must be refused with `code` as a validation failure.
  struct Step {
    const char* first;
    const char* last;
    const char* typedCode;
    const char* expected;  // nullptr: refused with `code`
    const char* code = nullptr;
  };
  // Trace: AnBe is free, then AnBe2 and AnBe3 follow. Typed "anbe" matches AnBe without case, so
  // it gets the first number still free, which is 4. The two "Typed"/blank steps show that names
  // are required even when a code name is typed.
  const std::vector<Step> steps = {
      {"Anna", "Berger", "", "AnBe"},
      {"Anna", "Berger", "", "AnBe2"},
      {"Anton", "Bernhard", "", "AnBe3"},
      {"Andrea", "Bellini", "anbe", "anbe4"},  // typed names are de-duplicated too
      {"Xaver", "Yilmaz", "abcd", "abcd"},
      {"Xaver", "Yilmaz", "ABCD", "ABCD2"},     // ABCD counts as taken when abcd exists
      {"Ab", "", "", "Ab"},
      {"", "", "Typed", nullptr, "NAME_REQUIRED"},
      {"  ", "\t", "", nullptr, "NAME_REQUIRED"},
      {"Änne", "Bär", "äb", "äb"},
      {"Änne", "Bär", "ÄB", "ÄB2"},            // folding covers umlauts, not only ASCII
      {"  Petra ", " Pan", "  PePa  ", "PePa"},
  };
  for (const auto& s : steps) {
    // Every step creates under the same user, so each step sees all the code names created before
    // it.
    auto created = useCases_->createProfile(kUser, {.firstName = s.first, .lastName = s.last, .codeName = s.typedCode});
    if (s.expected) {
      ASSERT_TRUE(created) << s.first << " " << s.last << ": " << created.error().message;
      EXPECT_EQ(created->codeName, s.expected);
      // The client's invoice password starts as the resolved code name.
      EXPECT_EQ(created->customInvoicePassword, s.expected);
    } else {
      ASSERT_FALSE(created) << s.first << " " << s.last;
      EXPECT_EQ(created.error().code, s.code);
      EXPECT_TRUE(created.error().is(FailureKind::Validation));
    }
  }
  // Another user's code names do not count.
  auto other = useCases_->createProfile(kOtherUser, {.firstName = "Anna", .lastName = "Berger"});
  ASSERT_TRUE(other);
  EXPECT_EQ(other->codeName, "AnBe");
}

TEST_F(CodeNameCreate, NamesAreStoredTrimmed) {
  // `create` is the fixture's helper that creates a profile for kUser.
  auto created = create("  Petra ", " Pan ");
  EXPECT_EQ(created.firstName, "Petra");
  EXPECT_EQ(created.lastName, "Pan");
}

TEST_F(CodeNameCreate, AllNumberedCandidatesTakenIsRefused) {
  // Takes the bare code "ZZ" first. The next statement adds ZZ2 through ZZ9999.
  ASSERT_TRUE(db().execute("INSERT INTO profiles (id, user_id, first_name, last_name, code_name, created_at, updated_at) "
                           "VALUES (?, ?, 'Z', 'Z', 'ZZ', 0, 0)",
                           {newUuidV4(), kUser}));
  // The recursive CTE counts 2 to 9999, inserting 9998 numbered rows with random hex ids. Together
  // with the row above, every candidate is taken.
  ASSERT_TRUE(db().execute(
      "WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < 9999) "
      "INSERT INTO profiles (id, user_id, first_name, last_name, code_name, created_at, updated_at) "
      "SELECT lower(hex(randomblob(16))), ?, 'Z', 'Z', 'ZZ' || i, 0, 0 FROM n",
      {kUser}));
  // Typed "zz" matches "ZZ" without case, and no number up to 9999 is free, so creation is
  // refused.
  auto created = useCases_->createProfile(kUser, {.firstName = "Zora", .lastName = "Zimmer", .codeName = "zz"});
  ASSERT_FALSE(created);
  EXPECT_EQ(created.error().code, "CODE_NAME_EXISTS");
}

TEST_F(CodeNameCreate, IsCodeNameAllowedComparesTrimmedWithoutCase) {
  // Anna Berger gets the code name AnBe, which the cases below test against.
  const auto anna = create("Anna", "Berger");
  struct Case {
    const char* codeName;
    // A profile id to leave out of the check, so a profile may keep its own code name.
    std::optional<std::string> exclude;
    bool allowed;
  };
  const std::vector<Case> cases = {
      {"AnBe", std::nullopt, false},
      {" anbe ", std::nullopt, false},
      {"AnBe", anna.id, true},  // its own code name
      {"AnBe2", std::nullopt, true},
      {"   ", std::nullopt, false},
  };
  for (const auto& c : cases) {
    auto allowed = useCases_->isCodeNameAllowed(kUser, c.codeName, c.exclude);
    ASSERT_TRUE(allowed);
    EXPECT_EQ(*allowed, c.allowed) << c.codeName;
  }
}

TEST_F(CodeNameCreate, DuplicateNameCheckIgnoresCaseAndBlanks) {
  create("Anna", "Berger");
  create("Jürgen", "Öz");
  struct Case {
    const char* first;
    const char* last;
    bool exists;
  };
  // Names are compared trimmed and without case, umlauts included. Two empty names match nothing.
  const std::vector<Case> cases = {
      {"anna", "BERGER", true}, {" Anna ", "Berger ", true}, {"JÜRGEN", "öz", true},
      {"Anna", "Bergerova", false}, {"", "", false},
  };
  for (const auto& c : cases) {
    auto exists = useCases_->hasProfileWithName(kUser, c.first, c.last);
    ASSERT_TRUE(exists);
    EXPECT_EQ(*exists, c.exists) << c.first << " " << c.last;
  }
  // The same names under another user find nothing, so the check is per user.
  auto otherUser = useCases_->hasProfileWithName(kOtherUser, "Anna", "Berger");
  ASSERT_TRUE(otherUser);
  EXPECT_FALSE(*otherUser);
}

}  // namespace
}  // namespace caravell::profiles
