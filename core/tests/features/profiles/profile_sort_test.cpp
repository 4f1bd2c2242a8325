/*
 * Checks the in-memory ordering and the filter normalising behind the profile list. sortProfiles
 * is tested directly on hand-built ProfileListItem vectors; ties always end at the id, so every
 * order is total. normalizeProfileFilter is tested on stored JSON and read back through
 * profileFilterToJson. A fixture test then confirms that getAllProfiles returns database rows in
 * the same order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "features/profiles/domain/profile_filter.hpp"
#include "features/profiles/profiles_json.hpp"
#include "profiles_fixture.hpp"

namespace caravell::profiles {
namespace {

// Builds a list item with only the fields sorting looks at. The defaults give an empty code name,
// no profile number and zero sessions.
ProfileListItem item(std::string id, std::string first, std::string last, std::string code = "",
                     std::optional<std::int64_t> number = std::nullopt, std::int64_t sessions = 0) {
  ProfileListItem i;
  i.id = std::move(id);
  i.firstName = std::move(first);
  i.lastName = std::move(last);
  i.codeName = std::move(code);
  i.profileNumber = number;
  i.numberOfSessions = sessions;
  return i;
}

// The items are taken by value, so each case sorts its own copy and the shared tables below stay
// in their written order.
std::vector<std::string> idsAfterSort(std::vector<ProfileListItem> items, SortProfileBy by, SortProfileDirection dir) {
  sortProfiles(items, by, dir);
  std::vector<std::string> ids;
  for (const auto& i : items) ids.push_back(i.id);
  return ids;
}

using enum SortProfileBy;
constexpr auto Asc = SortProfileDirection::Asc;
constexpr auto Desc = SortProfileDirection::Desc;

TEST(SortProfiles, TotalOrderTable) {
  const std::vector<ProfileListItem> numbers = {
      item("a", "", "Nonum", "", std::nullopt), item("b", "", "Ten", "", 10), item("c", "", "One", "", 1),
      item("d", "", "Another", "", std::nullopt), item("e", "", "Two", "", 2),
  };
  const std::vector<ProfileListItem> codes = {
      item("1", "", "", "A10"), item("2", "", "", "a2"), item("3", "", "", "A1"), item("4", "", "", "B"),
  };
  const std::vector<ProfileListItem> accents = {
      item("1", "", "Zander"), item("2", "", "Öberg"), item("3", "", "oben"), item("4", "", "Abel"), item("5", "", "Ärmel"),
  };
  const std::vector<ProfileListItem> names = {
      item("1", "Berta", "Huber"), item("2", "anna", "huber"), item("3", "Anna", "Huber"), item("4", "Carl", "Adam"),
  };
  const std::vector<ProfileListItem> sessions = {
      item("1", "", "Cäsar", "", std::nullopt, 3), item("2", "", "Bach", "", std::nullopt, 0),
      item("3", "", "Adler", "", std::nullopt, 3), item("4", "", "Dorn", "", std::nullopt, 12),
  };
  struct Case {
    const char* what;
    const std::vector<ProfileListItem>& items;
    SortProfileBy by;
    SortProfileDirection dir;
    std::vector<std::string> expected;
  };
  // In every pair, descending is the exact reverse of ascending, including id tie breaks and where
  // items without a number go. The whole comparator is therefore reversed, not just its first key.
  const std::vector<Case> cases = {
      // Without a number after the numbered ones, ties by id; descending reverses all of it.
      {"numbers ascending", numbers, ProfileNumber, Asc, {"c", "e", "b", "a", "d"}},
      {"numbers descending", numbers, ProfileNumber, Desc, {"d", "a", "b", "e", "c"}},
      // Digit runs as numbers, case ignored.
      {"A2 before A10", codes, CodeName, Asc, {"3", "2", "1", "4"}},
      {"A10 before A2 descending", codes, CodeName, Desc, {"4", "1", "2", "3"}},
      // Accents ignored: Ä sorts with A, Ö with O.
      {"accents", accents, LastName, Asc, {"4", "5", "3", "2", "1"}},
      // Same last name: first name, then the id; equal but for case is a tie broken by the id.
      {"ties ascending", names, LastName, Asc, {"4", "2", "3", "1"}},
      {"ties descending", names, LastName, Desc, {"1", "3", "2", "4"}},
      // Equal counts: the id decides, not the name.
      {"sessions ascending", sessions, NumberOfSessions, Asc, {"2", "1", "3", "4"}},
      {"sessions descending", sessions, NumberOfSessions, Desc, {"4", "3", "1", "2"}},
  };
  // Each case gets a fresh copy of its table, so the result does not depend on the cases before
  // it.
  for (const auto& c : cases) EXPECT_EQ(idsAfterSort(c.items, c.by, c.dir), c.expected) << c.what;
}

TEST(ProfileFilterNormalising, UnknownOrMissingPartsBecomeTheDefault) {
  struct Case {
    nlohmann::json stored;
    nlohmann::json expected;
  };
  // The defaults: sort by last name ascending, show all, and no search term.
  const nlohmann::json defaults = {{"sortBy", "last_name"}, {"sortDirection", "asc"}, {"showFilter", "all"}, {"searchTerm", nullptr}};
  // An unknown sortBy is replaced on its own while a valid direction stays. A search term is
  // trimmed, and a blank one becomes null. A sortBy of the wrong type falls back, and "ACTIVE" is
  // not accepted, so values are matched with case.
  const std::vector<Case> cases = {
      {nullptr, defaults},
      {nlohmann::json::object(), defaults},
      {{{"sortBy", "birthday"}, {"sortDirection", "desc"}}, {{"sortBy", "last_name"}, {"sortDirection", "desc"}, {"showFilter", "all"}, {"searchTerm", nullptr}}},
      {{{"sortBy", "profile_number"}, {"showFilter", "inactive"}, {"searchTerm", "  Hu  "}},
       {{"sortBy", "profile_number"}, {"sortDirection", "asc"}, {"showFilter", "inactive"}, {"searchTerm", "Hu"}}},
      {{{"sortBy", 3}, {"showFilter", "ACTIVE"}, {"searchTerm", "   "}}, defaults},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(profileFilterToJson(normalizeProfileFilter(c.stored)), c.expected) << c.stored.dump();
  }
  EXPECT_TRUE(isProfileFilterDefault(normalizeProfileFilter(nullptr)));
  const auto sorted = normalizeProfileFilter({{"sortDirection", "desc"}});
  // A descending direction alone counts as a non-default sort, while the show part stays at its
  // default; the two checks look at separate parts of the filter.
  EXPECT_TRUE(hasNonDefaultProfileSort(sorted));
  EXPECT_FALSE(hasNonDefaultProfileShow(sorted));
}

class ProfileListOrder : public testing::ProfilesFixture {};

// The list as the command gives it: filtered by the database, ordered here.
TEST_F(ProfileListOrder, ProfilesWithoutANumberComeAfterTheNumberedAndFirstWhenDescending) {
  const auto ten = create("Tina", "Ten");
  const auto none = create("Nora", "None");
  const auto one = create("Olga", "One");
  const auto two = create("Tom", "Two");
  // The profile named None gets no number, so it shows where unnumbered profiles land in both
  // directions.
  for (const auto& [profile, number] : std::vector<std::pair<Profile, int>>{{ten, 10}, {one, 1}, {two, 2}}) {
    ProfilePatch patch;
    patch.columns.emplace_back("profile_number", number);
    ASSERT_TRUE(useCases_->updateProfile(testing::kUser, profile.id, patch));
  }
  auto ids = [&](SortProfileDirection dir) {
    auto items = useCases_->getAllProfiles(testing::kUser, {.sortBy = ProfileNumber, .sortDirection = dir});
    EXPECT_TRUE(items);
    std::vector<std::string> out;
    for (const auto& i : *items) out.push_back(i.id);
    return out;
  };
  // Ascending gives 1, 2, 10, then the profile without a number. Descending is the full reverse,
  // so the unnumbered profile comes first.
  EXPECT_EQ(ids(Asc), (std::vector<std::string>{one.id, two.id, ten.id, none.id}));
  EXPECT_EQ(ids(Desc), (std::vector<std::string>{none.id, ten.id, two.id, one.id}));
}

}  // namespace
}  // namespace caravell::profiles
