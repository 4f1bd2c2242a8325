/*
 * Implements the series rules for session appointments without keeping any state. Each session's
 * start instant comes from its date and time combined in the zone, and edit scopes are chosen by
 * comparing that instant with the clicked one. Moved occurrences are worked out in whole local
 * calendar days. The private helpers convert between epoch seconds and TimePoint, and between
 * civil days and day numbers counted from the epoch, so that day arithmetic never deals with month
 * lengths.
 */
#include "features/calendar/domain/session_series_rules.hpp"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cmath>

#include "common/unicode_text.hpp"

namespace caravell::calendar {
namespace {

using std::chrono::seconds;

// pointOf and secondsOf convert between epoch seconds and TimePoint; secondsOf drops any
// sub-second part through duration_cast.
TimePoint pointOf(std::int64_t s) { return TimePoint{seconds{s}}; }
std::int64_t secondsOf(TimePoint t) { return std::chrono::duration_cast<seconds>(t.time_since_epoch()).count(); }

// Days since 1970-01-01, computed through chrono's sys_days, so subtracting two results gives
// whole calendar days; for example, 2024-03-01 minus 2024-02-28 is 2, because 2024 has a February
// 29.
std::int64_t dayNumber(CivilDay day) {
  using namespace std::chrono;
  return sys_days{year{day.year} / month{day.month} / std::chrono::day{day.day}}.time_since_epoch().count();
}

// The inverse of dayNumber: 0 gives 1970-01-01, and adding days before converting back carries
// correctly across month and year ends.
CivilDay dayOfNumber(std::int64_t n) {
  using namespace std::chrono;
  const year_month_day ymd{sys_days{days{n}}};
  return {int(ymd.year()), unsigned(ymd.month()), unsigned(ymd.day())};
}

}  // namespace

// Both session.date and session.time are read as epoch seconds, handed to the zone as TimePoints,
// and the combined result is returned in seconds.
std::int64_t sessionInstant(const sessions::Session& session, const TimeZone& zone) {
  return secondsOf(zone.combine(pointOf(session.date), pointOf(session.time)));
}

// A single pass that keeps the series order; sessions marked as recurrence exceptions are left out
// of ThisAndFuture and All, but This can still pick them.
std::vector<sessions::Session> selectSessionsInScope(const std::vector<sessions::Session>& series, EditScope scope,
                                                     std::int64_t instance, const TimeZone& zone) {
  std::vector<sessions::Session> chosen;
  for (const auto& session : series) {
    const std::int64_t start = sessionInstant(session, zone);
    switch (scope) {
      case EditScope::This:
        // The distance must be strictly under kSameOccurrenceSeconds in either direction, so a
        // session exactly 60 s away is not chosen, while every session inside the window is.
        if (std::llabs(start - instance) < kSameOccurrenceSeconds) chosen.push_back(session);
        break;
      case EditScope::ThisAndFuture:
        // The clicked instance itself is included, because the comparison is >=.
        if (start >= instance && !session.recurrenceException) chosen.push_back(session);
        break;
      case EditScope::All:
        if (!session.recurrenceException) chosen.push_back(session);
        break;
    }
  }
  return chosen;
}

// Counts the non-exception sessions that share this session's recurrenceId, including itself when
// it is in the list. One other active session gives 2 and returns true; if that other session is
// an exception, the count is 1 and it returns false.
bool shouldOfferSeriesScope(const sessions::Session& session, const std::vector<sessions::Session>& series) {
  if (!session.recurrenceId || session.recurrenceException) return false;
  const auto active = std::count_if(series.begin(), series.end(), [&](const sessions::Session& s) {
    return s.recurrenceId == session.recurrenceId && !s.recurrenceException;
  });
  return active >= 2;
}

// The shift is measured between local days, not seconds, so daylight-saving changes do not move
// the day. For example, if the edited occurrence went from Mon 10:00 to Wed 14:00, the shift is 2
// days, and another occurrence on Thu 10:00 becomes Sat 14:00, because the time of day is replaced
// rather than shifted.
std::int64_t resolveOccurrenceStart(EditScope scope, std::int64_t occurrenceStart, std::int64_t chosenStart,
                                    std::int64_t editedOriginalStart, const TimeZone& zone) {
  // occurrenceStart is ignored here, since only the one session moves.
  if (scope == EditScope::This) return chosenStart;
  const std::int64_t shift =
      dayNumber(zone.localDay(pointOf(chosenStart))) - dayNumber(zone.localDay(pointOf(editedOriginalStart)));
  const CivilDay target = dayOfNumber(dayNumber(zone.localDay(pointOf(occurrenceStart))) + shift);
  return secondsOf(zone.at(target, zone.localTimeOfDay(pointOf(chosenStart))));
}

// Both sides are trimmed, and any side that is empty after trimming becomes the placeholder; for
// example, ("  ", nullopt, "?") gives "? - ?".
std::string sessionSubject(const std::string& codeName, const std::optional<std::string>& mainTitle,
                           const std::string& placeholder) {
  std::string left = trimText(codeName);
  std::string right = mainTitle ? trimText(*mainTitle) : std::string();
  if (left.empty()) left = placeholder;
  if (right.empty()) right = placeholder;
  return left + " - " + right;
}

// If either unit value is missing, the fallback is used. Otherwise, units 1.5 with 50-minute units
// rounds to 75 minutes, giving start + 4500; a result of 0.4 minutes rounds to 0 and is raised to
// 1.
std::int64_t sessionEnd(std::int64_t start, std::optional<double> units, std::optional<int> unitMinutes,
                        std::int64_t fallbackMinutes) {
  if (!units || !unitMinutes) return start + fallbackMinutes * 60;
  const double minutes = std::round(*units * double(*unitMinutes));
  // Non-finite products are checked before the integer cast and become one minute; zero or
  // negative results are clamped to one minute.
  const std::int64_t whole = std::isfinite(minutes) ? std::max<std::int64_t>(1, std::int64_t(minutes)) : 1;
  return start + whole * 60;
}

// A main service that lacks units or a unit length still reaches the fallback through the other
// overload.
std::int64_t sessionEnd(std::int64_t start, const std::optional<sessions::SessionMainService>& main,
                        std::int64_t fallbackMinutes) {
  if (!main) return start + fallbackMinutes * 60;
  return sessionEnd(start, main->units, main->unitDurationMinutes, fallbackMinutes);
}

// For example, "AB - Therapy" with exactly one catalog title equal to "therapy" after folding
// returns that entry's id. When there is no dash, both probes are the whole title, so the second
// pass repeats the first.
std::optional<std::string> detectMainServiceFromTitle(const std::string& title,
                                                      const std::vector<CatalogTitle>& mainServices) {
  const std::string whole = trimText(title);
  if (whole.empty()) return std::nullopt;
  const auto dash = whole.find(" - ");
  // The +3 skips over " - ", and only the first dash splits the title, so "A - B - C" gives "B -
  // C".
  const std::string candidate = dash == std::string::npos ? whole : whole.substr(dash + 3);
  for (const std::string& probe : {candidate, whole}) {
    const std::string key = foldCase(trimText(probe));
    if (key.empty()) continue;
    std::optional<std::string> found;
    int matches = 0;
    for (const auto& entry : mainServices) {
      if (foldCase(trimText(entry.title)) != key) continue;
      ++matches;
      found = entry.id;
    }
    // found holds the last match, but it is returned only when exactly one title matched; if
    // several match, the next probe is tried.
    if (matches == 1) return found;
  }
  return std::nullopt;
}

}  // namespace caravell::calendar
