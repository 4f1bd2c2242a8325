/*
 * Maps clinical records to the JSON objects that the clinical commands return, one function per
 * record type. Optional fields go through orNull, so a missing value is written as JSON null
 * instead of being left out, and each object keeps the same set of keys. The overview is the
 * largest answer: its summary cards become nested objects, and its timeline array is built in
 * place entry by entry.
 */
#include "features/clinical/clinical_json.hpp"

#include "common/json_helpers.hpp"

namespace caravell::clinical {
namespace {

using nlohmann::json;

// Each reference becomes {label, code}; the code is null when the reference has none.
json referencesToJson(const std::vector<CodeReference>& references) {
  json list = json::array();
  for (const auto& r : references) list.push_back({{"label", r.label}, {"code", orNull(r.code)}});
  return list;
}

// Gives the names the timeline kinds carry in the answer. The return after the switch covers a
// value outside the listed enumerators, which is reported as "profile_created".
std::string_view kindName(TimelineKind kind) {
  switch (kind) {
    case TimelineKind::ProfileCreated: return "profile_created";
    case TimelineKind::Session: return "session";
    case TimelineKind::SessionBilled: return "session_billed";
    case TimelineKind::GoalAdded: return "goal_added";
    case TimelineKind::GoalAchieved: return "goal_achieved";
    case TimelineKind::TherapeuticEvent: return "therapeutic_event";
    case TimelineKind::InvoiceCreated: return "invoice_created";
    case TimelineKind::InvoicePaid: return "invoice_paid";
    case TimelineKind::InvoiceOverdue: return "invoice_overdue";
    case TimelineKind::Appointment: return "appointment";
    case TimelineKind::Document: return "document";
  }
  return "profile_created";
}

}  // namespace

json codeSystemToJson(const CodeSystem& system) {
  return {{"id", system.id}, {"code", system.code}, {"description", system.description}};
}

json clinicalCodeToJson(const ClinicalCode& code) {
  json answer = {{"id", code.id},
                 {"codeSystemId", code.codeSystemId},
                 {"code", code.code},
                 {"label", code.label},
                 {"definition", orNull(code.definition)},
                 {"inclusions", referencesToJson(code.inclusions)},
                 {"exclusions", referencesToJson(code.exclusions)},
                 {"classKind", code.classKind},
                 {"parentCode", orNull(code.parentCode)},
                 {"codingNote", orNull(code.codingNote)}};
  // The postcoordination is stored as JSON text and parsed with exceptions turned off. Malformed
  // text therefore gives nlohmann's discarded value instead of throwing. The key is added only
  // when text is present, so it is missing rather than null otherwise.
  if (code.postcoordination) answer["postcoordination"] = json::parse(*code.postcoordination, nullptr, false);
  return answer;
}

// The resolved code is nested in full under "clinicalCode", or null when the diagnostic was
// resolved without one.
json diagnosticToJson(const ResolvedDiagnostic& resolved) {
  const auto& d = resolved.diagnostic;
  return {{"id", d.id},
          {"profileId", d.profileId},
          {"clinicalCodeId", d.clinicalCodeId},
          {"doctor", d.doctor},
          {"contact", d.contact},
          {"date", d.date},
          {"status", d.status},
          {"isSelfDiagnoser", d.isSelfDiagnoser},
          {"notes", orNull(d.notes)},
          {"postcoordinationCode", orNull(d.postcoordinationCode)},
          {"createdAt", d.createdAt},
          {"clinicalCode", resolved.clinicalCode ? clinicalCodeToJson(*resolved.clinicalCode) : json(nullptr)}};
}

json medicationToJson(const Medication& m) {
  return {{"id", m.id},           {"profileId", m.profileId}, {"name", m.name},
          {"prescriber", m.prescriber}, {"contact", m.contact}, {"date", m.date},
          {"notes", orNull(m.notes)}, {"isSelfDiagnoser", m.isSelfDiagnoser}, {"isActive", m.isActive},
          {"createdAt", m.createdAt}};
}

json medicalHistoryToJson(const MedicalHistory& h) {
  return {{"id", h.id},
          {"profileId", h.profileId},
          {"notes", orNull(h.notes)},
          {"selectedTemplate", orNull(h.selectedTemplate)},
          {"createdAt", h.createdAt},
          {"updatedAt", h.updatedAt}};
}

json goalToJson(const Goal& g) {
  return {{"id", g.id},
          {"profileId", g.profileId},
          {"title", g.title},
          {"description", orNull(g.description)},
          {"isAchieved", g.isAchieved},
          {"achievedDate", orNull(g.achievedDate)},
          {"achievedSessionId", orNull(g.achievedSessionId)},
          {"createdAt", g.createdAt}};
}

json eventToJson(const TherapeuticEvent& e) {
  return {{"id", e.id},
          {"profileId", e.profileId},
          {"title", e.title},
          {"description", orNull(e.description)},
          {"eventDate", e.eventDate},
          {"createdAt", e.createdAt}};
}

json globalMetricToJson(const GlobalMetric& m) {
  return {{"id", m.id}, {"name", m.name}, {"userId", m.userId}, {"createdAt", m.createdAt}};
}

json profileMetricToJson(const ProfileMetric& m) {
  return {{"id", m.id}, {"profileId", m.profileId}, {"name", m.name}, {"createdAt", m.createdAt}};
}

// Each series becomes {name, points}; each point keeps its date, value and session id.
json metricHistoryToJson(const std::vector<MetricSeries>& history) {
  json list = json::array();
  for (const auto& series : history) {
    json points = json::array();
    for (const auto& p : series.points) {
      points.push_back({{"date", p.date}, {"value", p.value}, {"sessionId", p.sessionId}});
    }
    list.push_back({{"name", series.name}, {"points", std::move(points)}});
  }
  return list;
}

json overviewToJson(const ProfileOverview& overview) {
  const auto& c = overview.cards;
  // Built in place: a timeline runs to hundreds of entries, and brace lists copy every value.
  json timeline = json::array();
  // The timeline was just made an array, so get_ref to array_t succeeds and exposes the underlying
  // vector for reserve and emplace_back.
  auto& entries = timeline.get_ref<json::array_t&>();
  entries.reserve(overview.timeline.size());
  for (const auto& entry : overview.timeline) {
    // emplace_back with value_t::object creates an empty object in place, and its map is then
    // filled directly. The five keys are distinct, so no emplace is skipped.
    json& item = entries.emplace_back(json::value_t::object);
    auto& fields = item.get_ref<json::object_t&>();
    fields.emplace("kind", kindName(entry.kind));
    fields.emplace("date", entry.date);
    fields.emplace("label", entry.label);
    fields.emplace("subtitle", orNull(entry.subtitle));
    fields.emplace("targetId", orNull(entry.targetId));
  }
  // The outstanding amount is rounded to cents before being written. The id of the first
  // outstanding transaction and the first active diagnosis label are null when absent.
  return {{"cards",
           {{"sessions", {{"count", c.sessions}, {"billed", c.billedSessions}}},
            {"goals", {{"achieved", c.achievedGoals}, {"open", c.openGoals}}},
            {"outstanding",
             {{"amount", c.outstanding.roundedToCents().toPlain()},
              {"count", c.outstandingCount},
              {"overdue", c.overdueCount},
              {"firstTransactionId", orNull(c.firstOutstandingId)}}},
            {"diagnoses", {{"active", c.activeDiagnoses}, {"firstLabel", orNull(c.firstActiveDiagnosisLabel)}}},
            {"since", {{"createdAt", c.profileCreatedAt}, {"weeks", c.weeksSinceCreated}}}}},
          {"timeline", std::move(timeline)}};
}

}  // namespace caravell::clinical
