#pragma once
// Commands "calendar.*": the logged-in user's appointments, occurrences and the
// sessions they schedule. Answers are mapped in calendar_json.cpp.
#include <memory>

#include "features/calendar/application/calendar_use_cases.hpp"
#include "runtime/command_table.hpp"

namespace caravell::calendar {

void registerCalendarCommands(CommandTable& table, std::shared_ptr<CalendarUseCases> useCases);

}  // namespace caravell::calendar
