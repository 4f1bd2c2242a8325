/*
 * Turns sessions, their details and the session filter into the JSON the screens receive. A
 * session is written with its stored instants, its local day and start time read through the time
 * zone, and the counter of a standard name, or null for any other name. The detail adds each
 * service line with its fields and its line net in cents. It also adds the coverage, goal, event
 * and metric rows and the services totals. Optional values go out as JSON null through orNull.
 */
#include "features/sessions/sessions_json.hpp"

#include <cstdio>

#include "common/json_helpers.hpp"
#include "features/sessions/domain/session_name.hpp"

namespace caravell::sessions {
namespace {

using nlohmann::json;

// Writes whole minutes of the time of day as HH:MM and drops leftover seconds; for example 34200
// seconds gives 570 minutes, which is "09:30".
std::string clockText(std::chrono::seconds timeOfDay) {
  const auto minutes = timeOfDay.count() / 60;
  char text[48];
  std::snprintf(text, sizeof text, "%02lld:%02lld", static_cast<long long>(minutes / 60),
                static_cast<long long>(minutes % 60));
  return text;
}

json categoryToJson(const std::optional<services::CategoryRef>& category) {
  // No category is written as null rather than as an object holding two nulls.
  if (!category) return nullptr;
  return {{"builtinKey", orNull(category->builtinKey)}, {"customCategoryId", orNull(category->customCategoryId)}};
}

void putFields(json& out, const ServiceLineFields& f) {
  out["title"] = f.title;
  out["description"] = orNull(f.description);
  out["source"] = services::serviceSourceName(f.source);
  out["sourceCode"] = orNull(f.sourceCode);
  out["multiplier"] = f.multiplier;
  out["reason"] = orNull(f.reason);
  out["taxRate"] = orNull(f.taxRate);
  out["taxParagraph"] = orNull(f.taxParagraph);
  out["category"] = categoryToJson(f.category);
}

// Amounts go out as plain strings rounded to cents; the sums stay exact until this point.
std::string cents(Money money) { return money.roundedToCents().toPlain(); }

}  // namespace

json sessionToJson(const Session& s, const TimeZone& zone) {
  // Both date and time are Unix seconds: the local day is read from date and the start time from
  // time, each in the given zone.
  const TimePoint date{std::chrono::seconds{s.date}};
  const TimePoint time{std::chrono::seconds{s.time}};
  const auto parsed = parseStandardSessionName(s.sessionName);
  // Built field by field: the lists answer tens of thousands of these.
  json::object_t out;
  out.emplace("id", s.id);
  out.emplace("profileId", s.profileId);
  out.emplace("sessionName", s.sessionName);
  out.emplace("customName", orNull(s.customName));
  out.emplace("displayName", sessionDisplayName(s));
  // Only a standard name has a number, so "AB_3_29.03.26" gives 3 and a hand-made name gives null.
  out.emplace("number", parsed ? json(parsed->counter) : json(nullptr));
  out.emplace("date", s.date);
  out.emplace("time", s.time);
  out.emplace("day", zone.localDay(date).iso());
  out.emplace("startTime", clockText(zone.localTimeOfDay(time)));
  out.emplace("amount", orNull(s.amount));
  out.emplace("accountElementId", orNull(s.accountElementId));
  out.emplace("billedAt", orNull(s.billedAt));
  out.emplace("excludedFromFinances", s.excludedFromFinances);
  // The billing flags are computed by the session and sent alongside its stored billing fields.
  out.emplace("isBilled", s.isBilled());
  out.emplace("isBilledOrInvoiced", s.isBilledOrInvoiced());
  out.emplace("isAvailableForBilling", s.isAvailableForBilling());
  out.emplace("appointmentId", orNull(s.appointmentId));
  out.emplace("templateChoice", templateChoiceName(s.templateChoice));
  out.emplace("selectedTemplateId", orNull(s.selectedTemplateId));
  out.emplace("selectedTemplateName", orNull(s.selectedTemplateName));
  out.emplace("recurrenceId", orNull(s.recurrenceId));
  out.emplace("recurrenceException", s.recurrenceException);
  out.emplace("createdAt", s.createdAt);
  out.emplace("updatedAt", s.updatedAt);
  return json(std::move(out));
}

json sessionsToJson(const std::vector<Session>& sessions, const TimeZone& zone) {
  json::array_t out;
  out.reserve(sessions.size());
  for (const auto& s : sessions) out.push_back(sessionToJson(s, zone));
  return json(std::move(out));
}

json sessionDetailToJson(const SessionDetail& detail, const TimeZone& zone) {
  json main = nullptr;
  if (detail.mainService) {
    const auto& m = *detail.mainService;
    main = {{"id", m.id},
            {"sessionId", m.sessionId},
            {"mainServiceId", orNull(m.mainServiceId)},
            {"unitDurationMinutes", m.unitDurationMinutes},
            {"pricePerUnit", m.pricePerUnit.toDouble()},
            {"units", m.units},
            {"lineNet", cents(lineNet(pricedLine(m)))}};
    // The shared line fields are added to the same object as the line's own keys.
    putFields(main, m.fields);
  }
  json additional = json::array();
  for (const auto& a : detail.additionalServices) {
    json line = {{"id", a.id},
                 {"sessionId", a.sessionId},
                 {"additionalServiceId", orNull(a.additionalServiceId)},
                 {"price", a.price.toDouble()},
                 {"quantity", a.quantity},
                 {"displayOrder", a.displayOrder},
                 {"isSelected", a.isSelected},
                 {"lineNet", cents(lineNet(pricedLine(a)))}};
    putFields(line, a.fields);
    additional.push_back(std::move(line));
  }
  json coverage = json::array();
  for (const auto& c : detail.coverageProviders) {
    coverage.push_back({{"id", c.id},
                        {"sessionId", c.sessionId},
                        {"coverageProviderId", c.coverageProviderId},
                        {"useSessionCount", c.useSessionCount}});
  }
  json goals = json::array();
  for (const auto& g : detail.goals) {
    goals.push_back({{"id", g.id}, {"sessionId", g.sessionId}, {"goalId", g.goalId},
                     {"markedAchievedInSession", g.markedAchievedInSession}});
  }
  json events = json::array();
  for (const auto& e : detail.events) events.push_back({{"id", e.id}, {"sessionId", e.sessionId}, {"eventId", e.eventId}});
  json metrics = json::array();
  for (const auto& m : detail.metricValues) {
    metrics.push_back({{"id", m.id}, {"sessionId", m.sessionId}, {"metricId", m.metricId}, {"value", m.value}});
  }
  // The totals are taken from detail.total, not recomputed here; their amount is null when the
  // gross is not above 0.
  return {{"session", sessionToJson(detail.session, zone)},
          {"mainService", std::move(main)},
          {"additionalServices", std::move(additional)},
          {"coverageProviders", std::move(coverage)},
          {"goals", std::move(goals)},
          {"events", std::move(events)},
          {"metricValues", std::move(metrics)},
          {"totals",
           {{"net", cents(detail.total.net)},
            {"vat", cents(detail.total.vat)},
            {"gross", cents(detail.total.gross)},
            {"amount", orNull(formatSessionAmount(detail.total.gross))}}}};
}

// Missing start and end days become null; set ones go out as ISO day text.
json sessionFilterToJson(const SessionFilter& filter) {
  return {{"sortBy", sessionSortName(filter.sortBy)},
          {"billedFilter", billedFilterName(filter.billedFilter)},
          {"searchTerm", filter.searchTerm},
          {"startDate", filter.startDate ? json(filter.startDate->iso()) : json(nullptr)},
          {"endDate", filter.endDate ? json(filter.endDate->iso()) : json(nullptr)}};
}

}  // namespace caravell::sessions
