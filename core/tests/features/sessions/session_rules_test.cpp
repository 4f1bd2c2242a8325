// The pure rules: standard names, renumbering, totals and the list order.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "features/sessions/application/session_use_cases.hpp"
#include "features/sessions/domain/session_filter.hpp"
#include "features/sessions/domain/session_name.hpp"
#include "features/sessions/domain/session_services_total.hpp"

namespace caravell::sessions {
namespace {

using namespace std::chrono;

// The accepted forms here are a dot or hyphen date, surrounding spaces, underscores inside the
// prefix, non-ASCII letters, leading zeros and an empty prefix. The counter and the date are the
// last two underscore fields, so "Jo_Do_1_2_01.04.26" gives prefix "Jo_Do_1" with counter 2, and
// "007" gives 7. The rejected forms are a missing or non-digit counter, a four-digit year,
// slashes, a one-digit day and a counter too large for int64.
TEST(SessionNameTest, StandardNamesParseIncludingTheHyphenForm) {
  struct Case {
    const char* name;
    std::optional<std::pair<const char*, std::int64_t>> expected;
  };
  const std::vector<Case> cases = {
      {"JoDo_3_01.04.26", {{"JoDo", 3}}},
      {"JoDo_4_01-04-26", {{"JoDo", 4}}},
      {"  JoDo_12_31.12.25 ", {{"JoDo", 12}}},
      {"Jo_Do_1_2_01.04.26", {{"Jo_Do_1", 2}}},
      {"JüMü_007_01.04.26", {{"JüMü", 7}}},
      {"_1_01.04.26", {{"", 1}}},
      {"Erstgespräch", std::nullopt},
      {"JoDo_x_01.04.26", std::nullopt},
      {"JoDo__01.04.26", std::nullopt},
      {"JoDo_3_01.04.2026", std::nullopt},
      {"JoDo_3_01/04/26", std::nullopt},
      {"JoDo_3_1.04.26", std::nullopt},
      {"JoDo_99999999999999999999_01.04.26", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto parsed = parseStandardSessionName(c.name);
    // This assert ends the test on a mismatch, so whenever parsed holds a value, c.expected does
    // too and the dereferences below are valid.
    ASSERT_EQ(parsed.has_value(), c.expected.has_value()) << c.name;
    if (!parsed) continue;
    EXPECT_EQ(parsed->prefix, c.expected->first) << c.name;
    EXPECT_EQ(parsed->counter, c.expected->second) << c.name;
  }
}

// Redating replaces only the date and writes it with dots, even from the hyphen form, while an
// unparsable name comes back unchanged. sessionNameWithCounter swaps the counter of a standard
// name and keeps that name's own prefix and date. It builds from the given prefix and day only
// when the old name is not standard. Day and month are padded to two digits and the year keeps its
// last two, so 2 Jan 2009 gives "02.01.09".
TEST(SessionNameTest, RedatingAndRecountingKeepWhatTheyShould) {
  const CivilDay day{2026, 4, 5};
  EXPECT_EQ(withUpdatedSessionNameDate("JoDo_4_01-04-26", day), "JoDo_4_05.04.26");
  EXPECT_EQ(withUpdatedSessionNameDate("Erstgespräch", day), "Erstgespräch");
  EXPECT_EQ(sessionNameWithCounter("Other_2_01.04.26", 7, "JoDo", day), "Other_7_01.04.26");
  EXPECT_EQ(sessionNameWithCounter("Erstgespräch", 4, "JoDo", day), "JoDo_4_05.04.26");
  EXPECT_EQ(buildSessionName("JoDo", 1, {2009, 1, 2}), "JoDo_1_02.01.09");
}

// Returns seconds since the epoch for a whole UTC hour, since sys_days counts UTC days; at(2026,
// 4, 1, 8) is 08:00 UTC on 1 April 2026.
std::int64_t at(int y, unsigned m, unsigned d, int h) {
  return duration_cast<seconds>((sys_days{year{y} / month{m} / day{d}} + hours{h}).time_since_epoch()).count();
}

// Only changed names come back. In the first case the time order is a, c (2 Apr 07:00), b, which
// gives 1, 2, 3, so only b is renamed. Unparsable names, other prefixes and billed sessions still
// hold a place but are never renamed.
TEST(SessionNameTest, RenumberingFollowsTimeAndLeavesOthersInPlace) {
  struct Case {
    const char* why;
    std::vector<NumberedSession> sessions;
    std::vector<SessionRename> expected;
  };
  const std::vector<Case> cases = {
      {"a session put between two moves the later one up",
       {{"a", "JoDo_1_01.04.26", at(2026, 4, 1, 8), false},
        {"b", "JoDo_2_03.04.26", at(2026, 4, 3, 8), false},
        {"c", "JoDo_2_02.04.26", at(2026, 4, 2, 7), false}},
       {{"b", "JoDo_3_03.04.26"}}},
      {"equal instants keep their counters",
       {{"y", "JoDo_1_01.04.26", at(2026, 4, 1, 8), false}, {"x", "JoDo_2_01.04.26", at(2026, 4, 1, 8), false}},
       {}},
      {"the legacy form is renumbered and keeps its hyphens",
       {{"a", "JoDo_4_01-04-26", at(2026, 4, 1, 8), false}},
       {{"a", "JoDo_1_01.04.26"}}},
      {"a hand-made name keeps its name and its place",
       {{"a", "Erstgespräch", at(2026, 4, 1, 8), false}, {"b", "JoDo_1_02.04.26", at(2026, 4, 2, 8), false}},
       {{"b", "JoDo_2_02.04.26"}}},
      {"another prefix keeps its name and its place",
       {{"a", "Alt_1_01.04.26", at(2026, 4, 1, 8), false}, {"b", "JoDo_1_02.04.26", at(2026, 4, 2, 8), false}},
       {{"b", "JoDo_2_02.04.26"}}},
      {"a billed session is never renamed but counts",
       {{"a", "JoDo_5_01.04.26", at(2026, 4, 1, 8), true}, {"b", "JoDo_1_02.04.26", at(2026, 4, 2, 8), false}},
       {{"b", "JoDo_2_02.04.26"}}},
  };
  for (const auto& c : cases) {
    auto renames = planRenumbering(c.sessions, "JoDo");
    ASSERT_EQ(renames.size(), c.expected.size()) << c.why;
    for (std::size_t i = 0; i < renames.size(); ++i) {
      EXPECT_EQ(renames[i].id, c.expected[i].id) << c.why;
      EXPECT_EQ(renames[i].name, c.expected[i].name) << c.why;
    }
    // Running it again on any order of the input gives the same plan.
    auto shuffled = c.sessions;
    std::reverse(shuffled.begin(), shuffled.end());
    // The reversed input is checked only for the number of renames, not for their ids or names.
    EXPECT_EQ(planRenumbering(shuffled, "JoDo").size(), c.expected.size()) << c.why;
  }
  // The JoDo example: a new session on 02.04 at 09:00 between 01.04 and 03.04 at 10:00.
  const std::vector<NumberedSession> existing = {{"a", "JoDo_1_01.04.26", at(2026, 4, 1, 8), false},
                                                 {"b", "JoDo_2_03.04.26", at(2026, 4, 3, 8), false}};
  // One earlier session puts 2 Apr 07:00 at counter 2, and a start equal to b's instant gets 3, so
  // a tie places the new session after the existing one.
  EXPECT_EQ(counterForNewSession(existing, at(2026, 4, 2, 7)), 2);
  EXPECT_EQ(counterForNewSession(existing, at(2026, 4, 3, 8)), 3);
}

// Only the shown gross is rounded. 90 at 20 % gives 108.00 with the unselected 25 left out, and
// 6.125 rounds up to 6.13. 10 × 1.5 × 2.3 is 34.50, and the selected 0.10 and 0.20 bring it to
// 34.80. A zero price, or no services at all, shows nothing.
TEST(SessionTotalsTest, TotalsAreExactAndRoundOnlyWhenShown) {
  struct Case {
    const char* why;
    std::optional<SessionMainService> main;
    std::vector<SessionAdditionalService> additional;
    std::optional<std::string> amount;
  };
  // The price strings must parse, because the optional from Money::parse is dereferenced
  // unchecked.
  auto main = [](const char* price, double units, double multiplier, std::optional<double> rate) {
    SessionMainService m;
    m.pricePerUnit = *Money::parse(price);
    m.units = units;
    m.fields.multiplier = multiplier;
    m.fields.taxRate = rate;
    return m;
  };
  auto extra = [](const char* price, bool selected, std::optional<double> rate = std::nullopt) {
    SessionAdditionalService a;
    a.price = *Money::parse(price);
    a.isSelected = selected;
    a.fields.taxRate = rate;
    return a;
  };
  const std::vector<Case> cases = {
      {"20 % VAT and an unselected line", main("90", 1, 1, 0.2), {extra("25", false)}, "108.00"},
      {"no rate", main("90", 1, 1, std::nullopt), {extra("25", false)}, "90.00"},
      {"a zero rate", main("90", 1, 1, 0.0), {}, "90.00"},
      {"price 0 shows nothing", main("0", 1, 1, 0.2), {}, std::nullopt},
      {"half a cent rounds up", main("6.125", 1, 1, std::nullopt), {}, "6.13"},
      {"units and factor", main("10", 1.5, 2.3, std::nullopt), {extra("0.1", true), extra("0.2", true)}, "34.80"},
      {"nothing at all", std::nullopt, {}, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto total = computeSessionServicesTotal(c.main, c.additional);
    EXPECT_EQ(formatSessionAmount(total.gross), c.amount) << c.why;
  }
  // The 108.00 gross splits into 9000 cents of net and 1800 cents of VAT.
  const auto vat = computeSessionServicesTotal(main("90", 1, 1, 0.2), {});
  EXPECT_EQ(vat.net, Money::fromCents(9000));
  EXPECT_EQ(vat.vat, Money::fromCents(1800));
}

// The half-way point rounds up: 7:29.999 stays at 9:00, 7:30 goes to 9:15, and 52:30 crosses into
// 10:00.
TEST(SessionStartTest, NowRoundsToTheNearestQuarterHour) {
  const auto base = sys_days{year{2026} / 3 / 29} + 9h;
  EXPECT_EQ(roundToQuarterHour(base + 7min + 29s + 999ms), base);
  EXPECT_EQ(roundToQuarterHour(base + 7min + 30s), base + 15min);
  EXPECT_EQ(roundToQuarterHour(base + 52min + 30s), base + 1h);
}

// Five names at 08:00, 08:00 and 20:00 UTC make fifteen sessions, with pairs equal in name and
// instant, so the order is the same for every input only if ties end on the id.
TEST(SessionSortTest, EveryOrderIsTotalWhateverTheInputOrder) {
  const TimeZone vienna("Europe/Vienna");
  std::vector<Session> sessions;
  const std::vector<std::string> names = {"JoDo_1_01.04.26", "JoDo_2_01.04.26", "Erstgespräch", "JoDo_10_01.04.26",
                                          "Alt_2_01.04.26"};
  int n = 0;
  for (const auto& name : names) {
    for (int h : {8, 8, 20}) {
      Session s;
      // Ids below ten get an extra zero ("id00" up to "id09", then "id10"), so their string order
      // follows n.
      s.id = (n < 10 ? "id0" : "id") + std::to_string(n);
      ++n;
      s.sessionName = name;
      s.date = at(2026, 3, 31, h);  // 20:00 UTC is 22:00 on 31.03 in Vienna: same day
      s.time = s.date;
      sessions.push_back(s);
    }
  }
  // The fixed seed repeats the same shuffles on every run.
  std::mt19937 random(7);
  for (const auto sort : {SessionSort::DateAsc, SessionSort::DateDesc, SessionSort::NameAsc, SessionSort::NameDesc}) {
    auto reference = sessions;
    sortSessions(reference, sort, vienna);
    for (int round = 0; round < 20; ++round) {
      auto shuffled = sessions;
      std::shuffle(shuffled.begin(), shuffled.end(), random);
      sortSessions(shuffled, sort, vienna);
      std::vector<std::string> a, b;
      for (const auto& s : reference) a.push_back(s.id);
      for (const auto& s : shuffled) b.push_back(s.id);
      ASSERT_EQ(a, b) << sessionSortName(sort);
    }
  }
  // Date ascending: instant first, then counter (10 after 2), names without a counter last.
  auto byDate = sessions;
  // Counter 2 ties between JoDo_2 (id03, id04) and Alt_2 (id12) at one instant, and the expected
  // list puts both JoDo_2 first.
  sortSessions(byDate, SessionSort::DateAsc, vienna);
  std::vector<std::string> firstFour;
  for (int i = 0; i < 5; ++i) firstFour.push_back(byDate[static_cast<std::size_t>(i)].sessionName);
  EXPECT_EQ(firstFour, (std::vector<std::string>{"JoDo_1_01.04.26", "JoDo_1_01.04.26", "JoDo_2_01.04.26",
                                                 "JoDo_2_01.04.26", "Alt_2_01.04.26"}));
}

}  // namespace
}  // namespace caravell::sessions
