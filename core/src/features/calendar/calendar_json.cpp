/*
 * Turns calendar results into the JSON the page receives: single appointments, lists of them, a
 * grid range of events and read-only past sessions, and the ids a deletion removed. Each
 * appointment carries its raw instants together with the local day, last day and clock text
 * computed in the given zone, a parsed summary of its recurrence rule and its derived kind flags.
 * The list and range converters call appointmentToJson for each item, so every appointment has the
 * same shape wherever it appears. Nothing is kept between calls.
 */
#include "features/calendar/calendar_json.hpp"

#include <chrono>
#include <cstdio>

namespace caravell::calendar {
namespace {

using nlohmann::json;

template <class T>
json orNull(const std::optional<T>& value) {
  // An empty optional becomes an explicit JSON null rather than a missing key, so every key is
  // present in every object.
  return value ? json(*value) : json(nullptr);
}

TimePoint pointOf(std::int64_t s) { return TimePoint{std::chrono::seconds{s}}; }

std::string clockOf(std::int64_t instant, const TimeZone& zone) {
  // tod counts seconds since local midnight; 13:05:30 gives 47130, so the hours are 47130 / 3600 =
  // 13 and the minutes are 47130 / 60 % 60 = 5, which prints "13:05" with the seconds dropped.
  const auto tod = zone.localTimeOfDay(pointOf(instant)).count();
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d", int(tod / 3600), int(tod / 60 % 60));
  return buffer;
}

json recurrenceToJson(const std::optional<std::string>& text) {
  // A missing rule, an empty rule or text that parseRule rejects gives null, while the raw text
  // still appears under "recurrenceRule".
  if (!text || text->empty()) return nullptr;
  auto rule = parseRule(*text);
  if (!rule) return nullptr;
  return {{"frequency", frequencyName(rule->frequency)}, {"interval", rule->interval}, {"count", orNull(rule->count)}};
}

}  // namespace

json appointmentToJson(const Appointment& a, const TimeZone& zone) {
  // An all-day row ends at the midnight after its last day.
  const std::int64_t lastInstant = a.isAllDay && a.endTime > a.startTime ? a.endTime - 1 : a.endTime;
  return {{"id", a.id},
          {"subject", a.subject},
          {"startTime", a.startTime},
          {"endTime", a.endTime},
          {"isAllDay", a.isAllDay},
          {"day", zone.localDay(pointOf(a.startTime)).iso()},
          {"lastDay", zone.localDay(pointOf(lastInstant)).iso()},
          {"startClock", clockOf(a.startTime, zone)},
          {"endClock", clockOf(a.endTime, zone)},
          {"notes", orNull(a.notes)},
          {"color", a.color},
          {"profileId", orNull(a.profileId)},
          {"timeZone", a.timeZone},
          {"createdAt", a.createdAt},
          {"updatedAt", a.updatedAt},
          {"recurrenceRule", orNull(a.recurrenceRule)},
          {"recurrence", recurrenceToJson(a.recurrenceRule)},
          {"recurrenceId", orNull(a.recurrenceId)},
          {"originalAppointmentId", orNull(a.originalAppointmentId)},
          {"recurrenceExceptions", a.recurrenceExceptions},
          {"externalExceptionDates", a.externalExceptionDates},
          {"appointmentType", a.appointmentType},
          {"sessionId", orNull(a.sessionId)},
          {"isOnlineSession", a.isOnlineSession},
          {"externalEventId", orNull(a.externalEventId)},
          {"isExample", a.isExample},
          {"isRecurring", a.isRecurring()},
          {"isRecurrenceInstance", a.isRecurrenceInstance()},
          {"isSessionAppointment", a.isSessionAppointment()}};
}

json appointmentsToJson(const std::vector<Appointment>& appointments, const TimeZone& zone) {
  json out = json::array();
  for (const auto& a : appointments) out.push_back(appointmentToJson(a, zone));
  return out;
}

json rangeToJson(const CalendarRange& range, const TimeZone& zone) {
  json events = json::array();
  for (const auto& e : range.events) {
    // Occurrences of one master share its id, so each occurrence's instance date is appended after
    // "@" to give every box its own key; a plain row uses only its id.
    events.push_back({{"key", e.instanceDate ? e.appointment.id + "@" + *e.instanceDate : e.appointment.id},
                      {"appointment", appointmentToJson(e.appointment, zone)},
                      {"start", e.start},
                      {"end", e.end},
                      {"instanceDate", orNull(e.instanceDate)},
                      {"isOccurrence", e.instanceDate.has_value()}});
  }
  json past = json::array();
  for (const auto& p : range.pastSessions) {
    past.push_back({{"sessionId", p.sessionId},
                    {"profileId", p.profileId},
                    {"sessionName", p.sessionName},
                    {"start", p.start},
                    {"end", p.end},
                    {"title", p.title},
                    {"mainServiceTitle", orNull(p.mainServiceTitle)}});
  }
  return {{"events", std::move(events)}, {"pastSessions", std::move(past)}};
}

json deletionToJson(const Deletion& deletion) {
  // The deletion's two id lists are renamed here to the keys the page reads.
  return {{"deletedAppointmentIds", deletion.appointmentIds}, {"deletedSessionIds", deletion.sessionIds}};
}

}  // namespace caravell::calendar
