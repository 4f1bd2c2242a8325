/*
 * Converts sort and billed-filter values to and from their stored text, and puts a session list in
 * a total order. Each conversion scans one small table; a value not found gets the first entry's
 * name, while unknown text parses to nullopt. sortSessions sorts a vector of indexes and builds
 * any date keys once per session. Only after sorting does it move each session into a new vector.
 */
#include "features/sessions/domain/session_filter.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <numeric>
#include <tuple>
#include <utility>

#include "features/sessions/domain/session_name.hpp"

namespace caravell::sessions {
namespace {

// Each pair maps one value to one name, so naming a value and parsing that name give back the same
// value.
constexpr std::array<std::pair<SessionSort, std::string_view>, 4> kSorts{{{SessionSort::DateAsc, "date_asc"},
                                                                           {SessionSort::DateDesc, "date_desc"},
                                                                           {SessionSort::NameAsc, "name_asc"},
                                                                           {SessionSort::NameDesc, "name_desc"}}};
constexpr std::array<std::pair<BilledFilter, std::string_view>, 3> kBilledFilters{
    {{BilledFilter::All, "all"}, {BilledFilter::Billed, "billed"}, {BilledFilter::Unbilled, "unbilled"}}};

// The date-sort key. `id` points into the caller's vector, which must stay in place until sorting
// ends. tie() compares through that pointer.
struct DateKey {
  CivilDay day;
  std::int64_t instant;
  std::int64_t counter;
  const std::string* id;
  auto tie() const { return std::tie(day, instant, counter, *id); }
};

}  // namespace

std::string_view sessionSortName(SessionSort sort) {
  for (const auto& [value, name] : kSorts) {
    if (value == sort) return name;
  }
  return "date_asc";
}

std::optional<SessionSort> parseSessionSort(std::string_view text) {
  for (const auto& [value, name] : kSorts) {
    if (name == text) return value;
  }
  return std::nullopt;
}

std::string_view billedFilterName(BilledFilter filter) {
  for (const auto& [value, name] : kBilledFilters) {
    if (value == filter) return name;
  }
  return "all";
}

std::optional<BilledFilter> parseBilledFilter(std::string_view text) {
  for (const auto& [value, name] : kBilledFilters) {
    if (name == text) return value;
  }
  return std::nullopt;
}

void sortSessions(std::vector<Session>& sessions, SessionSort sort, const TimeZone& zone) {
  // Descending swaps whole keys, so the counter and id tie-breaks reverse as well.
  const bool descending = sort == SessionSort::DateDesc || sort == SessionSort::NameDesc;
  std::vector<std::size_t> order(sessions.size());
  std::iota(order.begin(), order.end(), 0);
  if (sort == SessionSort::NameAsc || sort == SessionSort::NameDesc) {
    std::ranges::sort(order, [&](std::size_t a, std::size_t b) {
      // The name sort compares stored names by their bytes, and id settles equal names.
      const auto ka = std::tie(sessions[a].sessionName, sessions[a].id);
      const auto kb = std::tie(sessions[b].sessionName, sessions[b].id);
      return descending ? kb < ka : ka < kb;
    });
  } else {
    std::vector<DateKey> keys;
    keys.reserve(sessions.size());
    for (const auto& s : sessions) {
      const TimePoint date{std::chrono::seconds{s.date}};
      // A non-standard name gets the largest counter. With equal day and instant, "A_3_…" then
      // sorts before a free-form name in ascending order.
      const auto parsed = parseStandardSessionName(s.sessionName);
      // The instant joins the day of `date` with the time of day of `time`, counted in seconds.
      keys.push_back({zone.localDay(date),
                      std::chrono::duration_cast<std::chrono::seconds>(
                          zone.combine(date, TimePoint{std::chrono::seconds{s.time}}).time_since_epoch())
                          .count(),
                      parsed ? parsed->counter : std::numeric_limits<std::int64_t>::max(), &s.id});
    }
    std::ranges::sort(order, [&](std::size_t a, std::size_t b) {
      return descending ? keys[b].tie() < keys[a].tie() : keys[a].tie() < keys[b].tie();
    });
  }
  std::vector<Session> sorted;
  sorted.reserve(sessions.size());
  // iota gave each index exactly once, so each session is moved exactly once. The keys, which
  // point into `sessions`, are no longer read at this point.
  for (const auto index : order) sorted.push_back(std::move(sessions[index]));
  sessions = std::move(sorted);
}

}  // namespace caravell::sessions
