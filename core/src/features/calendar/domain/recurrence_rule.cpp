/*
 * Parses, prints and expands recurrence rules with libical, limited to a small subset: frequency,
 * interval, count or until, and plain BYDAY, BYMONTHDAY and BYMONTH. Expansion runs in wall-clock
 * seconds of the appointment's zone. A start instant becomes local wall time, libical steps
 * through zone-less times, and the zone turns each wall time back into an instant, so a 09:00
 * series stays at 09:00 when the offset changes. walk is the shared iteration core; expandRule,
 * expandAll and remainingCount differ only in which wall times they keep and when they stop. The
 * remaining functions rewrite rules when a series is split or moved.
 */
#include "features/calendar/domain/recurrence_rule.hpp"

#include "features/calendar/domain/appointment.hpp"

#include <libical/ical.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

namespace caravell::calendar {
namespace {

using namespace std::chrono;

// Indexed with Sunday as 0, the same order as std::chrono's c_encoding and as libical's weekday
// number minus one.
constexpr std::string_view kDayNames[] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};
constexpr std::int64_t kDay = 86'400;

TimePoint pointOf(std::int64_t s) { return TimePoint{seconds{s}}; }
std::int64_t secondsOf(TimePoint t) { return duration_cast<seconds>(t.time_since_epoch()).count(); }

// Seconds since 1970-01-01 00:00 on the wall clock (no zone): day arithmetic without gaps.
std::int64_t wallSeconds(CivilDay day, std::int64_t timeOfDay) {
  const sys_days d = year{day.year} / month{day.month} / std::chrono::day{day.day};
  // Example: the day after 1970-01-01 at 01:00 gives 1 * 86400 + 3600 = 90000.
  return d.time_since_epoch().count() * kDay + timeOfDay;
}

std::pair<CivilDay, std::int64_t> splitWall(std::int64_t wall) {
  // Uses floor division so negative wall times fall on the earlier day. Example: -1 gives day -1
  // with time 86399, not day 0 with time -1.
  std::int64_t days = wall >= 0 ? wall / kDay : (wall - kDay + 1) / kDay;
  const year_month_day ymd{sys_days{std::chrono::days{days}}};
  return {CivilDay{int(ymd.year()), unsigned(ymd.month()), unsigned(ymd.day())}, wall - days * kDay};
}

// Turns an instant into the zone's local date and time of day, expressed as wall seconds.
std::int64_t wallOf(std::int64_t instant, const TimeZone& zone) {
  const auto t = pointOf(instant);
  return wallSeconds(zone.localDay(t), zone.localTimeOfDay(t).count());
}

// The reverse of wallOf, done through zone.at. How a local time that an offset change skips or
// repeats is resolved is up to TimeZone.
std::int64_t instantOfWall(std::int64_t wall, const TimeZone& zone) {
  const auto [day, tod] = splitWall(wall);
  return secondsOf(zone.at(day, seconds{tod}));
}

// Builds a libical time with no zone, so the iterator does no zone conversion of its own.
icaltimetype floatingOf(std::int64_t wall) {
  const auto [day, tod] = splitWall(wall);
  icaltimetype t = icaltime_null_time();
  t.year = day.year;
  t.month = int(day.month);
  t.day = int(day.day);
  t.hour = int(tod / 3600);
  t.minute = int(tod / 60 % 60);
  t.second = int(tod % 60);
  t.is_date = 0;
  t.zone = nullptr;
  return t;
}

std::int64_t wallOfIcal(const icaltimetype& t) {
  return wallSeconds(CivilDay{t.year, unsigned(t.month), unsigned(t.day)},
                     std::int64_t(t.hour) * 3600 + t.minute * 60 + t.second);
}

// Reads the instant as UTC wall seconds and prints the basic form YYYYMMDDTHHMMSSZ that UNTIL
// uses.
std::string utcText(std::int64_t instant) {
  const auto [day, tod] = splitWall(instant);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d%02u%02uT%02d%02d%02dZ", day.year, day.month, day.day, int(tod / 3600),
                int(tod / 60 % 60), int(tod % 60));
  return buffer;
}

// libical ends each BY array with ICAL_RECURRENCE_ARRAY_MAX, so finding it first means the list is
// empty or has ended.
bool unset(short value) { return value == ICAL_RECURRENCE_ARRAY_MAX; }

// Frees the iterator on every return path of walk.
struct IteratorFree {
  void operator()(icalrecur_iterator* it) const { icalrecur_iterator_free(it); }
};

// Walks the rule over wall-clock times; `visit(wall)` answers false to stop. A rule
// without a count may start its walk near `skipTo` (a wall time) instead of at `start`.
template <class Visit>
void walk(const RecurrenceRule& rule, std::int64_t start, const TimeZone& zone, Visit&& visit,
          std::optional<std::int64_t> skipTo = std::nullopt) {
  icalrecurrencetype recur;
  icalrecurrencetype_clear(&recur);
  // The rule goes through ruleText, so only the supported parts reach libical.
  const std::string text = ruleText(rule);
  recur = icalrecurrencetype_from_string(text.c_str());
  if (recur.freq == ICAL_NO_RECURRENCE) return;
  // UNTIL is an instant; the walk is in wall-clock time, so it becomes the zone's wall time.
  if (rule.until) recur.until = floatingOf(wallOf(*rule.until, zone));
  std::unique_ptr<icalrecur_iterator, IteratorFree> it(icalrecur_iterator_new(recur, floatingOf(wallOf(start, zone))));
  if (!it) return;
  // The jump is tried only when there is no COUNT, which needs every occurrence from the start,
  // and only when the target is after the start. If libical refuses the jump, a new iterator is
  // made at the start, so the walk is still correct, just longer.
  if (skipTo && !rule.count && *skipTo > wallOf(start, zone) &&
      icalrecur_iterator_set_start(it.get(), floatingOf(*skipTo)) == 0) {
    it.reset(icalrecur_iterator_new(recur, floatingOf(wallOf(start, zone))));
    if (!it) return;
  }
  // Instants are kept in nanoseconds, which end in 2262: an endless rule stops at 2200.
  constexpr std::int64_t kLastWall = 7'258'118'400;  // 2200-01-01 00:00
  for (icaltimetype next = icalrecur_iterator_next(it.get()); !icaltime_is_null_time(next);
       next = icalrecur_iterator_next(it.get())) {
    const std::int64_t wall = wallOfIcal(next);
    if (wall >= kLastWall || !visit(wall)) return;
  }
}

}  // namespace

// The final return is reached only for a value outside the enum.
std::string_view frequencyName(Frequency frequency) {
  switch (frequency) {
    case Frequency::Daily:
      return "daily";
    case Frequency::Weekly:
      return "weekly";
    case Frequency::Monthly:
      return "monthly";
    case Frequency::Yearly:
      return "yearly";
  }
  return "weekly";
}

// Accepts an optional "RRULE:" prefix and at most 1,000 characters. Malformed data is made
// non-fatal for this call only, and the earlier error state is restored afterwards, so libical
// reports problems through icalerrno.
std::optional<RecurrenceRule> parseRule(std::string_view text) {
  std::string body(text);
  if (body.rfind("RRULE:", 0) == 0) body.erase(0, 6);
  if (body.empty() || body.size() > 1'000) return std::nullopt;
  icalerror_clear_errno();
  const icalerrorstate before = icalerror_get_error_state(ICAL_MALFORMEDDATA_ERROR);
  icalerror_set_error_state(ICAL_MALFORMEDDATA_ERROR, ICAL_ERROR_NONFATAL);
  icalrecurrencetype recur = icalrecurrencetype_from_string(body.c_str());
  const bool malformed = icalerrno != ICAL_NO_ERROR;
  icalerror_set_error_state(ICAL_MALFORMEDDATA_ERROR, before);
  icalerror_clear_errno();
  if (malformed) return std::nullopt;

  RecurrenceRule rule;
  // Only daily to yearly are accepted; other frequencies, or no frequency, reject the rule.
  switch (recur.freq) {
    case ICAL_DAILY_RECURRENCE:
      rule.frequency = Frequency::Daily;
      break;
    case ICAL_WEEKLY_RECURRENCE:
      rule.frequency = Frequency::Weekly;
      break;
    case ICAL_MONTHLY_RECURRENCE:
      rule.frequency = Frequency::Monthly;
      break;
    case ICAL_YEARLY_RECURRENCE:
      rule.frequency = Frequency::Yearly;
      break;
    default:
      return std::nullopt;
  }
  if (recur.interval < 1 || recur.interval > 1000) return std::nullopt;
  rule.interval = recur.interval;
  if (recur.count > 0) rule.count = recur.count;
  if (!icaltime_is_null_time(recur.until)) {
    // Rejects a rule that gives both COUNT and UNTIL.
    if (rule.count) return std::nullopt;  // both at once is not a rule
    icaltimetype until = recur.until;
    // A date-only UNTIL covers its whole day by becoming 23:59:59 on that date.
    if (until.is_date) {
      until.is_date = 0;
      until.hour = 23;
      until.minute = 59;
      until.second = 59;
    }
    rule.until = wallOfIcal(until);  // written in UTC; a floating one is read as UTC too
  }
  // A part that expansion does not model rejects the whole rule instead of being dropped.
  if (!unset(recur.by_second[0]) || !unset(recur.by_minute[0]) || !unset(recur.by_hour[0]) ||
      !unset(recur.by_year_day[0]) || !unset(recur.by_week_no[0]) || !unset(recur.by_set_pos[0])) {
    return std::nullopt;
  }
  for (int i = 0; i < ICAL_BY_DAY_SIZE && !unset(recur.by_day[i]); ++i) {
    // Days with a position, such as the second Monday, are rejected. A stored day is 0 for Sunday
    // through 6 for Saturday.
    if (icalrecurrencetype_day_position(recur.by_day[i]) != 0) return std::nullopt;
    rule.byDay.push_back(int(icalrecurrencetype_day_day_of_week(recur.by_day[i])) - 1);
  }
  // Month days are kept as given, negative ones included.
  for (int i = 0; i < ICAL_BY_MONTHDAY_SIZE && !unset(recur.by_month_day[i]); ++i) {
    rule.byMonthDay.push_back(recur.by_month_day[i]);
  }
  for (int i = 0; i < ICAL_BY_MONTH_SIZE && !unset(recur.by_month[i]); ++i) rule.byMonth.push_back(recur.by_month[i]);
  return rule;
}

// Writes the parts in a fixed order. Example: weekly, interval 2, byDay {1, 3} gives
// "FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,WE".
std::string ruleText(const RecurrenceRule& rule) {
  std::string text = "FREQ=";
  switch (rule.frequency) {
    case Frequency::Daily:
      text += "DAILY";
      break;
    case Frequency::Weekly:
      text += "WEEKLY";
      break;
    case Frequency::Monthly:
      text += "MONTHLY";
      break;
    case Frequency::Yearly:
      text += "YEARLY";
      break;
  }
  text += ";INTERVAL=" + std::to_string(rule.interval);
  if (rule.count) text += ";COUNT=" + std::to_string(*rule.count);
  if (rule.until) text += ";UNTIL=" + utcText(*rule.until);
  auto list = [&](std::string_view name, const std::vector<int>& values, bool days) {
    if (values.empty()) return;
    text += ";";
    text += name;
    text += "=";
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (i) text += ",";
      // Day values wrap modulo 7, so -1 prints SA and 8 prints MO.
      text += days ? std::string(kDayNames[((values[i] % 7) + 7) % 7]) : std::to_string(values[i]);
    }
  };
  list("BYDAY", rule.byDay, true);
  list("BYMONTHDAY", rule.byMonthDay, false);
  list("BYMONTH", rule.byMonth, false);
  return text;
}

// The rule has no UNTIL and no BY lists.
RecurrenceRule simpleRule(Frequency frequency, int interval, std::optional<int> count) {
  RecurrenceRule rule;
  rule.frequency = frequency;
  rule.interval = interval;
  rule.count = count;
  return rule;
}

// Returns the occurrence instants in [from, to) that are not before the master's start, at most
// `limit` of them, in ascending wall order.
std::vector<std::int64_t> expandRule(const RecurrenceRule& rule, std::int64_t start, const TimeZone& zone,
                                     std::int64_t from, std::int64_t to, std::size_t limit) {
  std::vector<std::int64_t> starts;
  if (limit == 0 || to <= from) return starts;
  // A day either side of the window covers every zone offset, so the instant is
  // computed only for wall times that can fall inside.
  const std::int64_t wallFrom = from - 2 * kDay;
  const std::int64_t wallTo = to + 2 * kDay;
  const std::int64_t startWall = wallOf(start, zone);
  walk(
      rule, start, zone,
      [&](std::int64_t wall) {
        // Wall times rise, so the first one at or past wallTo ends the walk.
        if (wall >= wallTo) return false;
        if (wall < wallFrom || wall < startWall) return true;
        const std::int64_t instant = instantOfWall(wall, zone);
        if (instant >= from && instant < to) starts.push_back(instant);
        return starts.size() < limit;
      },
      // Rules with an interval count it from the start; jumping ahead keeps only plain ones.
      rule.interval == 1 ? std::optional(wallFrom) : std::nullopt);
  return starts;
}

// Returns every occurrence from the start until `limit` is reached or the 2200 cutoff stops an
// endless rule.
std::vector<std::int64_t> expandAll(const RecurrenceRule& rule, std::int64_t start, const TimeZone& zone,
                                    std::size_t limit) {
  std::vector<std::int64_t> starts;
  if (limit == 0) return starts;
  const std::int64_t startWall = wallOf(start, zone);
  walk(rule, start, zone, [&](std::int64_t wall) {
    if (wall < startWall) return true;
    starts.push_back(instantOfWall(wall, zone));
    return starts.size() < limit;
  });
  return starts;
}

// Ends the series at the last local second of the day before the split, and drops any COUNT.
// Example: a split at Wednesday 09:00 local gives UNTIL at Tuesday 23:59:59 local, stored as an
// instant.
RecurrenceRule endRuleBefore(RecurrenceRule rule, std::int64_t splitStart, const TimeZone& zone) {
  const CivilDay dayBefore = zone.localDay(pointOf(splitStart)).previous();
  rule.count.reset();
  rule.until = secondsOf(zone.at(dayBefore, seconds{kDay - 1}));
  return rule;
}

// Moves a simple rule to a new start: weekly takes the new weekday, monthly the new day of the
// month, yearly the new day and month. Rules that list several days, or monthly and yearly rules
// with BYDAY, are left unchanged.
RecurrenceRule ruleForNewStart(RecurrenceRule rule, std::int64_t newStart, const TimeZone& zone) {
  const CivilDay day = zone.localDay(pointOf(newStart));
  // c_encoding gives 0 for Sunday, the same index that byDay and kDayNames use.
  const int weekday =
      int(std::chrono::weekday{sys_days{year{day.year} / month{day.month} / std::chrono::day{day.day}}}.c_encoding());
  switch (rule.frequency) {
    case Frequency::Daily:
      break;
    case Frequency::Weekly:
      if (rule.byDay.size() <= 1) rule.byDay = {weekday};
      break;
    case Frequency::Monthly:
      if (rule.byMonthDay.size() <= 1 && rule.byDay.empty()) rule.byMonthDay = {int(day.day)};
      break;
    case Frequency::Yearly:
      if (rule.byMonthDay.size() <= 1 && rule.byMonth.size() <= 1 && rule.byDay.empty()) {
        rule.byMonthDay = {int(day.day)};
        rule.byMonth = {int(day.month)};
      }
      break;
  }
  return rule;
}

// Example: COUNT=10 with three occurrences before the split leaves 7 for the new series. A rule
// without COUNT gives nothing.
std::optional<int> remainingCount(const RecurrenceRule& rule, std::int64_t masterStart, std::int64_t splitStart,
                                  const TimeZone& zone) {
  if (!rule.count) return std::nullopt;
  int before = 0;
  walk(rule, masterStart, zone, [&](std::int64_t wall) {
    // Compares instants, not wall times, and stops at the first occurrence at or after the split.
    if (instantOfWall(wall, zone) >= splitStart) return false;
    ++before;
    return true;
  });
  return *rule.count - before;
}

// Moves each exclusion by the same wall-clock change as the master, even across an offset change.
// Example: a start moved from 09:00 to 10:30 local gives a delta of 5400, so an exclusion at 09:00
// local becomes 10:30 local on the same day. Text that is not a whole-second instance date is kept
// as it is.
std::vector<std::string> shiftExclusions(const std::vector<std::string>& exclusions, std::int64_t oldStart,
                                         std::int64_t newStart, const TimeZone& zone) {
  const std::int64_t delta = wallOf(newStart, zone) - wallOf(oldStart, zone);
  std::vector<std::string> shifted;
  shifted.reserve(exclusions.size());
  for (const auto& text : exclusions) {
    const auto instant = instantOfInstanceDate(text);
    shifted.push_back(instant ? instanceDateOf(instantOfWall(wallOf(*instant, zone) + delta, zone)) : text);
  }
  return shifted;
}

}  // namespace caravell::calendar
