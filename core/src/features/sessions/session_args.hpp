#pragma once
// Reading what the session screens send: every field with its type, cap and range;
// refusals are recorded on the reader, so one answer lists them all.
#include <optional>
#include <string>
#include <vector>

#include "features/sessions/application/session_use_cases.hpp"
#include "runtime/arg_reader.hpp"

namespace caravell::sessions {

inline constexpr TextRule kIdRule{.maxLength = 100};
inline constexpr TextRule kSessionNameRule{.maxLength = 200};
inline constexpr TextRule kLineTitleRule{.maxLength = 500};
inline constexpr TextRule kLineTextRule{.maxLength = 5'000, .multiline = true};
inline constexpr TextRule kLineCodeRule{.maxLength = 100};
// Unix seconds of the years 1900–2200.
inline constexpr IntegerRange kInstantRange{.min = -2'208'988'800, .max = 7'258'118'399};

// "filter": {sortBy, billedFilter, searchTerm, startDate, endDate}, each optional.
SessionFilter readSessionFilter(ArgReader& args);
// A local day "YYYY-MM-DD".
std::optional<CivilDay> readDay(ArgReader& args, std::string_view field, bool required);
// "number", "customName", "day", "time" ("HH:MM"), "excludedFromFinances".
SessionChange readSessionChange(ArgReader& args);
// "line": a main line as the services editor sends it.
std::optional<SessionMainService> readMainLine(ArgReader& args);
std::optional<SessionAdditionalService> readAdditionalLine(ArgReader& args);
// The same read from the line object itself.
std::optional<SessionMainService> readMainLineFields(ArgReader& line);
std::optional<SessionAdditionalService> readAdditionalLineFields(ArgReader& line);
// "providers": [{coverageProviderId, useSessionCount}].
std::vector<CoverageLinkWish> readCoverageWishes(ArgReader& args);

}  // namespace caravell::sessions
