// The rule text, expansion over wall-clock time, splits and the session series rules.
#include <gtest/gtest.h>

#include <chrono>

#include "features/calendar/domain/appointment.hpp"
#include "features/calendar/domain/recurrence_rule.hpp"
#include "features/calendar/domain/session_series_rules.hpp"

namespace caravell::calendar {
namespace {

using namespace std::chrono;

// A function-local static builds the zone once, so every helper and expectation converts through
// the same Vienna object.
const TimeZone& vienna() {
  static const TimeZone zone("Europe/Vienna");
  return zone;
}

// Turns a Vienna wall-clock time into Unix seconds, with the zone supplying the offset: 10:00 on
// 18 March gives 09:00 UTC, and 10:00 on 1 April gives 08:00 UTC.
std::int64_t local(int y, unsigned m, unsigned d, int h, int min = 0) {
  return duration_cast<seconds>(vienna().at({y, m, d}, hours{h} + minutes{min}).time_since_epoch()).count();
}

// Builds Unix seconds straight from a UTC date and time, so expected instants in the
// daylight-saving cases do not pass through the zone under test.
std::int64_t utc(int y, unsigned m, unsigned d, int h, int min = 0, int s = 0) {
  return duration_cast<seconds>((sys_days{year{y} / month{m} / day{d}} + hours{h} + minutes{min} + seconds{s})
                                    .time_since_epoch())
      .count();
}

// A text that fails to parse records a failure naming the text and yields a default rule, so the
// test goes on and reports its later mismatches too.
RecurrenceRule rule(std::string_view text) {
  auto parsed = parseRule(text);
  EXPECT_TRUE(parsed) << text;
  return parsed.value_or(RecurrenceRule{});
}

TEST(CalendarRuleTest, ExpansionKeepsTheWallClockInTheRowsZone) {
  struct Case {
    const char* name;
    const char* rule;
    std::int64_t start;
    std::vector<std::int64_t> expected;
  };
  // Vienna moves to summer time on 29 March and back on 25 October 2026, and the cases written in
  // UTC show the offset changing while the local time stays. On 29 March, 02:30 does not exist, so
  // the start lands at 03:30 summer time, which is 01:30 UTC. On 25 October, 02:30 occurs twice
  // and the summer-time reading (00:30 UTC) wins. The 31st has no February, April or June, so
  // those months are skipped, not clamped. UNTIL 08:00Z is 10:00 summer time on 3 April, so that
  // start is kept, and one second less drops it.
  const std::vector<Case> cases = {
      {"weekly 10:00 across the March change", "FREQ=WEEKLY;INTERVAL=1;COUNT=4", local(2026, 3, 18, 10),
       {local(2026, 3, 18, 10), local(2026, 3, 25, 10), local(2026, 4, 1, 10), local(2026, 4, 8, 10)}},
      {"weekly 10:00 across the October change", "FREQ=WEEKLY;INTERVAL=1;COUNT=3", local(2026, 10, 21, 10),
       {utc(2026, 10, 21, 8), utc(2026, 10, 28, 9), utc(2026, 11, 4, 9)}},
      {"weekly at 00:30 stays on the local Monday", "FREQ=WEEKLY;INTERVAL=1;COUNT=3", local(2026, 3, 23, 0, 30),
       {utc(2026, 3, 22, 23, 30), utc(2026, 3, 29, 22, 30), utc(2026, 4, 5, 22, 30)}},
      {"daily 02:30 through the spring gap moves forward by the gap", "FREQ=DAILY;INTERVAL=1;COUNT=3",
       local(2026, 3, 28, 2, 30), {utc(2026, 3, 28, 1, 30), utc(2026, 3, 29, 1, 30), utc(2026, 3, 30, 0, 30)}},
      {"daily 02:30 in the repeated hour takes the first", "FREQ=DAILY;INTERVAL=1;COUNT=3", local(2026, 10, 24, 2, 30),
       {utc(2026, 10, 24, 0, 30), utc(2026, 10, 25, 0, 30), utc(2026, 10, 26, 1, 30)}},
      {"monthly on the 31st skips shorter months", "FREQ=MONTHLY;INTERVAL=1;COUNT=4", local(2026, 1, 31, 10),
       {local(2026, 1, 31, 10), local(2026, 3, 31, 10), local(2026, 5, 31, 10), local(2026, 7, 31, 10)}},
      {"every two weeks", "FREQ=WEEKLY;INTERVAL=2;COUNT=3", local(2026, 4, 1, 9),
       {local(2026, 4, 1, 9), local(2026, 4, 15, 9), local(2026, 4, 29, 9)}},
      {"UNTIL is inclusive to the second", "FREQ=DAILY;INTERVAL=1;UNTIL=20260403T080000Z", local(2026, 4, 1, 10),
       {local(2026, 4, 1, 10), local(2026, 4, 2, 10), local(2026, 4, 3, 10)}},
      {"UNTIL one second before the last start", "FREQ=DAILY;INTERVAL=1;UNTIL=20260403T075959Z",
       local(2026, 4, 1, 10), {local(2026, 4, 1, 10), local(2026, 4, 2, 10)}},
  };
  for (const auto& c : cases) {
    // The limit of 100 is above every case's count, so each case ends by its COUNT or UNTIL and
    // never by the limit.
    EXPECT_EQ(expandAll(rule(c.rule), c.start, vienna(), 100), c.expected) << c.name;
  }
}

TEST(CalendarRuleTest, ExpansionOfAWindowAnswersOnlyStartsInsideIt) {
  const auto weekly = rule("FREQ=WEEKLY;INTERVAL=1");
  // About 440 weekly steps separate the January 2026 start from the June 2034 window, far past the
  // limit of 100. Expecting exactly one start here means the limit must not count the occurrences
  // skipped before the window.
  const auto starts = expandRule(weekly, local(2026, 1, 7, 10), vienna(), local(2034, 6, 5, 0), local(2034, 6, 12, 0), 100);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0], local(2034, 6, 7, 10));
}

TEST(CalendarRuleTest, RuleTextRoundTripsAndRefusesWhatItDoesNotKeep) {
  struct Case {
    const char* text;
    const char* written;  // nullptr: refused
  };
  // The written form always adds INTERVAL and drops a leading RRULE:. It orders the parts FREQ,
  // INTERVAL, COUNT or UNTIL, BYMONTHDAY, BYMONTH, BYDAY, whatever the input order. Refused are
  // unknown frequencies, HOURLY, empty or unparseable text, numbered weekdays, BYSETPOS, and COUNT
  // together with UNTIL.
  const std::vector<Case> cases = {
      {"FREQ=WEEKLY;INTERVAL=2;COUNT=10", "FREQ=WEEKLY;INTERVAL=2;COUNT=10"},
      {"RRULE:FREQ=DAILY;COUNT=5", "FREQ=DAILY;INTERVAL=1;COUNT=5"},
      {"FREQ=MONTHLY;UNTIL=20260430T215959Z;BYMONTHDAY=7", "FREQ=MONTHLY;INTERVAL=1;UNTIL=20260430T215959Z;BYMONTHDAY=7"},
      {"FREQ=YEARLY;BYMONTH=4;BYMONTHDAY=7", "FREQ=YEARLY;INTERVAL=1;BYMONTHDAY=7;BYMONTH=4"},
      {"FREQ=WEEKLY;BYDAY=MO,WE", "FREQ=WEEKLY;INTERVAL=1;BYDAY=MO,WE"},
      {"FREQ=SOMETIMES", nullptr},
      {"", nullptr},
      {"garbage", nullptr},
      {"FREQ=MONTHLY;BYDAY=1MO", nullptr},
      {"FREQ=WEEKLY;BYSETPOS=1;BYDAY=MO", nullptr},
      {"FREQ=HOURLY;COUNT=3", nullptr},
      {"FREQ=WEEKLY;COUNT=3;UNTIL=20260430T215959Z", nullptr},
  };
  for (const auto& c : cases) {
    const auto parsed = parseRule(c.text);
    ASSERT_EQ(parsed.has_value(), c.written != nullptr) << c.text;
    if (parsed) EXPECT_EQ(ruleText(*parsed), c.written) << c.text;
  }
  // Building the rule in code gives the same written form as parsing the text.
  EXPECT_EQ(ruleText(simpleRule(Frequency::Weekly, 2, 10)), "FREQ=WEEKLY;INTERVAL=2;COUNT=10");
}

TEST(CalendarRuleTest, SplittingACountedSeriesLeavesTheRestToTheNewOne) {
  struct Case {
    const char* name;
    const char* rule;
    int splitAt;  // index of the occurrence split at
    std::size_t kept;
    std::optional<int> remaining;
  };
  // The series starts on Wednesday 4 March. Index 3 is 25 March, the last start before summer
  // time, so the seven starts left to the new series lie after the change. COUNT=3 split at its
  // third keeps two and leaves one. Without a count the remainder is empty rather than zero.
  const std::vector<Case> cases = {
      {"count 10 at the 4th across the change", "FREQ=WEEKLY;INTERVAL=1;COUNT=10", 3, 3, 7},
      {"count 3 at the 3rd", "FREQ=WEEKLY;INTERVAL=1;COUNT=3", 2, 2, 1},
      {"no count", "FREQ=WEEKLY;INTERVAL=1", 3, 3, std::nullopt},
  };
  const std::int64_t start = local(2026, 3, 4, 10);
  for (const auto& c : cases) {
    const auto old = rule(c.rule);
    const auto all = expandAll(old, start, vienna(), 20);
    // at() throws if the expansion is shorter than the split index, which fails the case instead
    // of reading past the vector.
    const std::int64_t split = all.at(c.splitAt);
    // The ended rule must reproduce exactly the kept starts when expanded from the same start, so
    // it has to stop before the split.
    const auto ended = endRuleBefore(old, split, vienna());
    EXPECT_FALSE(ended.count) << c.name;
    EXPECT_EQ(expandAll(ended, start, vienna(), 20).size(), c.kept) << c.name;
    EXPECT_EQ(remainingCount(old, start, split, vienna()), c.remaining) << c.name;
  }
  // Past the end of the count nothing is left.
  EXPECT_EQ(remainingCount(rule("FREQ=WEEKLY;INTERVAL=1;COUNT=3"), start, local(2026, 4, 1, 10), vienna()), 0);
  // UNTIL is 23:59:59 local of the day before, written in UTC.
  EXPECT_EQ(ruleText(endRuleBefore(rule("FREQ=WEEKLY;INTERVAL=1;COUNT=10"), local(2026, 3, 25, 10), vienna())),
            "FREQ=WEEKLY;INTERVAL=1;UNTIL=20260324T225959Z");
}

TEST(CalendarRuleTest, ANewStartTakesItsLocalWeekdayAndDay) {
  // 00:30 on a Thursday in Vienna is still Wednesday in UTC.
  const std::int64_t thursday = local(2026, 4, 2, 0, 30);
  // A weekly rule gains BYDAY from the local weekday of the new start, written after COUNT.
  EXPECT_EQ(ruleText(ruleForNewStart(rule("FREQ=WEEKLY;INTERVAL=1;COUNT=7"), thursday, vienna())),
            "FREQ=WEEKLY;INTERVAL=1;COUNT=7;BYDAY=TH");
  // A monthly rule takes the local day of month: 00:30 on 1 May is still 30 April in UTC, yet
  // BYMONTHDAY=1. A yearly rule adds the local month as well, and a daily rule gains nothing.
  EXPECT_EQ(ruleText(ruleForNewStart(rule("FREQ=MONTHLY;INTERVAL=1"), local(2026, 5, 1, 0, 30), vienna())),
            "FREQ=MONTHLY;INTERVAL=1;BYMONTHDAY=1");
  EXPECT_EQ(ruleText(ruleForNewStart(rule("FREQ=YEARLY;INTERVAL=1"), local(2026, 5, 1, 0, 30), vienna())),
            "FREQ=YEARLY;INTERVAL=1;BYMONTHDAY=1;BYMONTH=5");
  EXPECT_EQ(ruleText(ruleForNewStart(rule("FREQ=DAILY;INTERVAL=1"), thursday, vienna())), "FREQ=DAILY;INTERVAL=1");
}

TEST(CalendarRuleTest, ExclusionsMoveWithTheMasterOnTheWallClock) {
  // The master moves from 10:00 to 11:00 on 18 March, before summer time. The 1 April exclusion,
  // after the change, is expected at 11:00 local, so exclusions shift by wall-clock time, not by a
  // fixed number of UTC seconds. An entry that does not parse stays unchanged in its place.
  const auto shifted = shiftExclusions({instanceDateOf(local(2026, 4, 1, 10)), "not a date"}, local(2026, 3, 18, 10),
                                       local(2026, 3, 18, 11), vienna());
  EXPECT_EQ(shifted, (std::vector<std::string>{instanceDateOf(local(2026, 4, 1, 11)), "not a date"}));
  // Instance dates are UTC in ISO form with milliseconds and a Z. A nonzero millisecond part is
  // refused instead of rounded.
  EXPECT_EQ(instanceDateOf(utc(2026, 4, 7, 8)), "2026-04-07T08:00:00.000Z");
  EXPECT_EQ(instantOfInstanceDate("2026-04-07T08:00:00.000Z"), utc(2026, 4, 7, 8));
  EXPECT_EQ(instantOfInstanceDate("2026-04-07T08:00:00.500Z"), std::nullopt);
}

// Date and time both hold the full instant here, so the day taken from date and the time of day
// taken from time agree. Every such session shares the series key "series".
sessions::Session seriesSession(std::string id, std::int64_t at, bool exception = false) {
  sessions::Session s;
  s.id = std::move(id);
  s.date = at;
  s.time = at;
  s.recurrenceId = "series";
  s.recurrenceException = exception;
  return s;
}

std::vector<std::string> idsOf(const std::vector<sessions::Session>& sessions) {
  std::vector<std::string> ids;
  for (const auto& s : sessions) ids.push_back(s.id);
  return ids;
}

TEST(CalendarSessionRulesTest, ScopeSelectionUsesTheSessionsInstant) {
  const std::int64_t instance = local(2026, 3, 25, 10);
  sessions::Session split = seriesSession("day-and-time", 0);
  split.date = local(2026, 3, 25, 0);  // the day from `date`, the time of day from `time`
  split.time = local(2026, 1, 1, 10);
  // "30s-off" counts as the instance for This while "2min-off" does not, so the match tolerance
  // lies between 30 and 120 seconds. ThisAndFuture takes both. The exception "moved" is left out
  // of every scope, and All still takes "earlier".
  const std::vector<sessions::Session> series = {
      seriesSession("earlier", local(2026, 3, 18, 10)),
      seriesSession("30s-off", instance + 30),
      seriesSession("2min-off", instance + 120),
      seriesSession("moved", local(2026, 4, 1, 12), true),
      seriesSession("later", local(2026, 4, 8, 10)),
  };
  struct Case {
    EditScope scope;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {EditScope::This, {"30s-off"}},
      {EditScope::ThisAndFuture, {"30s-off", "2min-off", "later"}},
      {EditScope::All, {"earlier", "30s-off", "2min-off", "later"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(idsOf(selectSessionsInScope(series, c.scope, instance, vienna())), c.expected) << editScopeName(c.scope);
  }
  // Here date carries 25 March and time carries 10:00 of another day; only combined do they equal
  // the instance, so a match shows both fields are read.
  EXPECT_EQ(idsOf(selectSessionsInScope({split}, EditScope::This, instance, vienna())),
            std::vector<std::string>{"day-and-time"});
}

TEST(CalendarSessionRulesTest, ScopeIsAskedWhileTwoSessionsStillFollowTheSeries) {
  // Only the series key and exception flag matter, so tiny instants serve. The cases expect the
  // question for a non-exception session with another non-exception one beside it. They expect no
  // question when it stands alone among exceptions, is itself an exception, or has no series key.
  const auto a = seriesSession("a", 1);
  const auto b = seriesSession("b", 2);
  const auto moved = seriesSession("moved", 3, true);
  sessions::Session single;
  EXPECT_TRUE(shouldOfferSeriesScope(a, {a, b, moved}));
  EXPECT_FALSE(shouldOfferSeriesScope(a, {a, moved}));
  EXPECT_FALSE(shouldOfferSeriesScope(moved, {a, b, moved}));
  EXPECT_FALSE(shouldOfferSeriesScope(single, {single}));
}

TEST(CalendarSessionRulesTest, NewStartsMoveByLocalDaysAcrossTheChange) {
  struct Case {
    const char* name;
    EditScope scope;
    std::int64_t occurrence;
    std::int64_t chosen;
    std::int64_t edited;
    std::int64_t expected;
  };
  // The edit moved 19 March 10:00 to 20 March 11:00, one local day and one hour later.
  // ThisAndFuture applies that offset to the 26 March 10:00 occurrence and expects 27 March 11:00.
  // All with an unchanged day moves only the time, so 2 April goes from 10:00 to 08:15.
  const std::vector<Case> cases = {
      {"this takes the chosen start", EditScope::This, local(2026, 3, 26, 10), local(2026, 3, 20, 11),
       local(2026, 3, 19, 10), local(2026, 3, 20, 11)},
      {"a day later and an hour later across the change", EditScope::ThisAndFuture, local(2026, 3, 26, 10),
       local(2026, 3, 20, 11), local(2026, 3, 19, 10), local(2026, 3, 27, 11)},
      {"a pure time change keeps every date", EditScope::All, local(2026, 4, 2, 10), local(2026, 3, 19, 8, 15),
       local(2026, 3, 19, 10), local(2026, 4, 2, 8, 15)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(resolveOccurrenceStart(c.scope, c.occurrence, c.chosen, c.edited, vienna()), c.expected) << c.name;
  }
}

TEST(CalendarSessionRulesTest, SubjectEndAndTitleDetection) {
  // Name and service are trimmed. A blank service gives the fallback third argument, and so does
  // an empty name, both at once in the third case.
  EXPECT_EQ(sessionSubject("KlMa", "Einzeltherapie", "Session"), "KlMa - Einzeltherapie");
  EXPECT_EQ(sessionSubject(" KlMa ", " ", "Sitzung"), "KlMa - Sitzung");
  EXPECT_EQ(sessionSubject("", std::nullopt, "Session"), "Session - Session");

  // The length is units times the minutes per unit: 1.5 × 50 = 75 minutes. 0.01 × 1 is a fraction
  // of a minute and is expected to come out as one full minute. With neither value given, the
  // length is 50 minutes.
  EXPECT_EQ(sessionEnd(0, 1.5, 50), 75 * 60);
  EXPECT_EQ(sessionEnd(0, 0.01, 1), 60);
  EXPECT_EQ(sessionEnd(0, std::nullopt, std::nullopt), 50 * 60);

  // Two entries share the title Paartherapie, which makes that title ambiguous.
  const std::vector<CatalogTitle> catalog = {{"e", "Einzeltherapie"}, {"p", "Paartherapie"}, {"p2", "Paartherapie"}};
  struct Case {
    const char* title;
    std::optional<std::string> expected;
  };
  // The text after " - ", or the whole title, is matched trimmed and ignoring case. An ambiguous,
  // unknown or empty title gives no service.
  const std::vector<Case> cases = {
      {"AnBe - Einzeltherapie", "e"},
      {"  einzeltherapie ", "e"},
      {"AnBe - Paartherapie", std::nullopt},
      {"AnBe - Gruppe", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(detectMainServiceFromTitle(c.title, catalog), c.expected) << c.title;
}

}  // namespace
}  // namespace caravell::calendar
