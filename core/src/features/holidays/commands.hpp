#pragma once
// Commands "holidays.*": the public holidays the calendar shows.
#include <memory>

#include "features/holidays/application/holiday_use_cases.hpp"
#include "runtime/command_table.hpp"

namespace caravell {

// holidays.getRange {from, to: "YYYY-MM-DD", both included, at most kMaxHolidayRangeDays apart}
//   → [{id, date: "YYYY-MM-DD", name, countryCode}] by day, then name;
// holidays.sync {force?: bool} → {outcome: "fetched"|"throttled"|"disabled"|"dropped",
//   countryCode, stored? (with "fetched"), nextSyncAt: ISO time or null}.
void registerHolidaysCommands(CommandTable& table, const SessionContext& session,
                              std::shared_ptr<holidays::HolidayUseCases> useCases);

inline constexpr int kMaxHolidayRangeDays = 800;

}  // namespace caravell
