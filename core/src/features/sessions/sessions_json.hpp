#pragma once
// What the session commands answer. Every session carries, beside its stored fields,
// its local day ("YYYY-MM-DD"), local start ("HH:MM") and counter, so the page never
// computes days from timestamps on its own.
#include <nlohmann/json.hpp>

#include "features/sessions/application/session_use_cases.hpp"
#include "platform/time_zone.hpp"

namespace caravell::sessions {

nlohmann::json sessionToJson(const Session& session, const TimeZone& zone);
nlohmann::json sessionsToJson(const std::vector<Session>& sessions, const TimeZone& zone);
nlohmann::json sessionDetailToJson(const SessionDetail& detail, const TimeZone& zone);
nlohmann::json sessionFilterToJson(const SessionFilter& filter);

}  // namespace caravell::sessions
