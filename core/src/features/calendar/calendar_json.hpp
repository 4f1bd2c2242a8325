#pragma once
// What the calendar commands answer. Rows carry their local days and clock times
// beside the instants, so the page never computes days from timestamps on its own.
#include <nlohmann/json.hpp>

#include "features/calendar/application/calendar_use_cases.hpp"

namespace caravell::calendar {

nlohmann::json appointmentToJson(const Appointment& appointment, const TimeZone& zone);
nlohmann::json appointmentsToJson(const std::vector<Appointment>& appointments, const TimeZone& zone);
nlohmann::json rangeToJson(const CalendarRange& range, const TimeZone& zone);
nlohmann::json deletionToJson(const Deletion& deletion);

}  // namespace caravell::calendar
