#pragma once
// How a client's session list is filtered and ordered. The order is total: date sorts
// go by local day, instant, the counter of a standard name (others after), then id;
// name sorts by the stored name's bytes, then id. The direction turns every key.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "features/sessions/domain/session.hpp"
#include "platform/time_zone.hpp"

namespace caravell::sessions {

enum class SessionSort { DateAsc, DateDesc, NameAsc, NameDesc };
enum class BilledFilter { All, Billed, Unbilled };

std::string_view sessionSortName(SessionSort sort);  // "date_asc", …
std::optional<SessionSort> parseSessionSort(std::string_view text);
std::string_view billedFilterName(BilledFilter filter);  // "all", "billed", "unbilled"
std::optional<BilledFilter> parseBilledFilter(std::string_view text);

struct SessionFilter {
  SessionSort sortBy = SessionSort::DateAsc;
  BilledFilter billedFilter = BilledFilter::All;
  // Part of the stored name, case and accents ignored; never the custom name.
  std::string searchTerm;
  std::optional<CivilDay> startDate;  // local days, both included
  std::optional<CivilDay> endDate;
};

inline constexpr std::size_t kMaxSearchTermLength = 200;

void sortSessions(std::vector<Session>& sessions, SessionSort sort, const TimeZone& zone);

}  // namespace caravell::sessions
