#pragma once
// The pure rules behind session appointments: which sessions of a series an edit
// touches, whether to ask for a scope at all, where each touched session moves, the
// derived subject and end, and the main service a title names.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "features/calendar/domain/appointment.hpp"
#include "features/sessions/domain/session.hpp"
#include "platform/time_zone.hpp"

namespace caravell::calendar {

inline constexpr std::int64_t kDefaultSessionMinutes = 50;
// How far a session may lie from the clicked occurrence and still be "this" one.
inline constexpr std::int64_t kSameOccurrenceSeconds = 60;

// The session's start: the local day of `date` at the local time of day of `time`.
std::int64_t sessionInstant(const sessions::Session& session, const TimeZone& zone);

// all: every session; thisAndFuture: those starting at or after the instance; both
// without sessions moved on their own. this: the session within a minute of it.
std::vector<sessions::Session> selectSessionsInScope(const std::vector<sessions::Session>& series, EditScope scope,
                                                     std::int64_t instance, const TimeZone& zone);

// Ask only for a series session not moved on its own, while its series still has at
// least two such sessions.
bool shouldOfferSeriesScope(const sessions::Session& session, const std::vector<sessions::Session>& series);

// this: the chosen start. Otherwise the occurrence moves by the whole local days the
// edited one moved and takes the chosen local time of day.
std::int64_t resolveOccurrenceStart(EditScope scope, std::int64_t occurrenceStart, std::int64_t chosenStart,
                                    std::int64_t editedOriginalStart, const TimeZone& zone);

// "<code name> - <main title>"; a blank side is the placeholder. Never the client's
// full name: the subject travels to other calendars.
std::string sessionSubject(const std::string& codeName, const std::optional<std::string>& mainTitle,
                           const std::string& placeholder);

// start + max(1, round(units × unit length)) minutes; without a main service the fallback.
std::int64_t sessionEnd(std::int64_t start, const std::optional<sessions::SessionMainService>& main,
                        std::int64_t fallbackMinutes = kDefaultSessionMinutes);
std::int64_t sessionEnd(std::int64_t start, std::optional<double> units, std::optional<int> unitMinutes,
                        std::int64_t fallbackMinutes = kDefaultSessionMinutes);

struct CatalogTitle {
  std::string id;
  std::string title;
};

// The text after the first " - " (else the whole title), then the whole title, each
// compared trimmed and lower-cased with the titles; the first probe with exactly one
// match wins.
std::optional<std::string> detectMainServiceFromTitle(const std::string& title,
                                                      const std::vector<CatalogTitle>& mainServices);

}  // namespace caravell::calendar
