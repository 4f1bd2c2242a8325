/*
 * Maps the rows of the client-record tables to Diagnostic, Medication, Goal, TherapeuticEvent and
 * MedicalHistory. Each table has a column-list constant, and its mapper reads the same columns by
 * position. Lists come through selectForProfile and single records through selectOwned, and the
 * generic all and one helpers apply the mapper. A profile or id that is not the user's gives an
 * empty list or an empty optional, while database failures pass through with their operation
 * prefix.
 */
#include "features/clinical/data/record_store.hpp"

namespace caravell::clinical {
namespace {

// diagnosticFrom reads these columns by index, so inserting a column shifts every index after it.
constexpr std::string_view kDiagnosticColumns =
    "id, profile_id, clinical_code_id, doctor, contact, date, status, is_self_diagnoser, notes, postcoordination_code, "
    "created_at";
constexpr std::string_view kMedicationColumns =
    "id, profile_id, name, prescriber, contact, date, notes, is_self_diagnoser, is_active, created_at";
constexpr std::string_view kGoalColumns =
    "id, profile_id, title, description, is_achieved, achieved_date, achieved_session_id, created_at";
constexpr std::string_view kEventColumns = "id, profile_id, title, description, event_date, created_at";
constexpr std::string_view kHistoryColumns = "id, profile_id, notes, selected_template, created_at, updated_at";

// NULL or non-text columns become "" and non-integer columns become 0.
std::string text(const db::Row& row, std::size_t i) { return row[i].asText().value_or(""); }
std::int64_t integer(const db::Row& row, std::size_t i) { return row[i].asInteger().value_or(0); }

// status falls back to "active". notes and postcoordinationCode stay optional, so NULL remains
// distinct from "".
Diagnostic diagnosticFrom(const db::Row& r) {
  return {.id = text(r, 0), .profileId = text(r, 1), .clinicalCodeId = text(r, 2), .doctor = text(r, 3),
          .contact = text(r, 4), .date = integer(r, 5), .status = r[6].asText().value_or("active"),
          .isSelfDiagnoser = r[7].asBool().value_or(false), .notes = r[8].asText(),
          .postcoordinationCode = r[9].asText(), .createdAt = integer(r, 10)};
}

// A NULL is_active reads as active, while a NULL is_self_diagnoser reads as false.
Medication medicationFrom(const db::Row& r) {
  return {.id = text(r, 0), .profileId = text(r, 1), .name = text(r, 2), .prescriber = text(r, 3),
          .contact = text(r, 4), .date = integer(r, 5), .notes = r[6].asText(),
          .isSelfDiagnoser = r[7].asBool().value_or(false), .isActive = r[8].asBool().value_or(true),
          .createdAt = integer(r, 9)};
}

// achievedDate and achievedSessionId stay empty unless the row has them.
Goal goalFrom(const db::Row& r) {
  return {.id = text(r, 0), .profileId = text(r, 1), .title = text(r, 2), .description = r[3].asText(),
          .isAchieved = r[4].asBool().value_or(false), .achievedDate = r[5].asInteger(),
          .achievedSessionId = r[6].asText(), .createdAt = integer(r, 7)};
}

TherapeuticEvent eventFrom(const db::Row& r) {
  return {.id = text(r, 0), .profileId = text(r, 1), .title = text(r, 2), .description = r[3].asText(),
          .eventDate = integer(r, 4), .createdAt = integer(r, 5)};
}

// Index 4 is created_at and index 5 is updated_at, as in kHistoryColumns.
MedicalHistory historyFrom(const db::Row& r) {
  return {.id = text(r, 0), .profileId = text(r, 1), .notes = r[2].asText(), .selectedTemplate = r[3].asText(),
          .createdAt = integer(r, 4), .updatedAt = integer(r, 5)};
}

// The error is passed through unchanged because selectForProfile has already prefixed it.
template <class T, class Map>
Result<std::vector<T>> all(Result<db::Rows> rows, Map map) {
  if (!rows) return err(rows.error());
  std::vector<T> list;
  list.reserve(rows->size());
  for (const auto& row : *rows) list.push_back(map(row));
  return list;
}

// An absent row becomes an empty optional; otherwise the one row is mapped.
template <class T, class Map>
Result<std::optional<T>> one(Result<std::optional<db::Row>> row, Map map) {
  if (!row) return err(row.error());
  if (!*row) return std::optional<T>();
  return std::optional<T>(map(**row));
}

}  // namespace

Result<std::vector<Diagnostic>> RecordStore::diagnostics(const std::string& userId, const std::string& profileId) {
  // Only this operation text names the profile. id ends the ORDER BY so that rows with the same
  // date and creation time keep a fixed order.
  return all<Diagnostic>(selectForProfile(database_, "profile_diagnostics", kDiagnosticColumns, userId, profileId,
                                          "ORDER BY date DESC, created_at DESC, id",
                                          "Failed to get diagnostics for profile " + profileId),
                         diagnosticFrom);
}

Result<std::optional<Diagnostic>> RecordStore::diagnostic(const std::string& userId, const std::string& id) {
  return one<Diagnostic>(
      selectOwned(database_, "profile_diagnostics", kDiagnosticColumns, userId, id, "Failed to get diagnostic"),
      diagnosticFrom);
}

Result<std::vector<Medication>> RecordStore::medications(const std::string& userId, const std::string& profileId) {
  return all<Medication>(selectForProfile(database_, "profile_medications", kMedicationColumns, userId, profileId,
                                          "ORDER BY date DESC, created_at DESC, id", "Failed to get medications"),
                         medicationFrom);
}

Result<std::optional<Medication>> RecordStore::medication(const std::string& userId, const std::string& id) {
  return one<Medication>(
      selectOwned(database_, "profile_medications", kMedicationColumns, userId, id, "Failed to get medication"),
      medicationFrom);
}

Result<std::vector<Goal>> RecordStore::goals(const std::string& userId, const std::string& profileId) {
  // Goals are ordered by creation alone, newest first.
  return all<Goal>(selectForProfile(database_, "profile_goals", kGoalColumns, userId, profileId,
                                    "ORDER BY created_at DESC, id", "Failed to get goals"),
                   goalFrom);
}

Result<std::optional<Goal>> RecordStore::goal(const std::string& userId, const std::string& id) {
  return one<Goal>(selectOwned(database_, "profile_goals", kGoalColumns, userId, id, "Failed to get goal"), goalFrom);
}

Result<std::vector<TherapeuticEvent>> RecordStore::events(const std::string& userId, const std::string& profileId) {
  // Ordered by event_date, not by creation.
  return all<TherapeuticEvent>(selectForProfile(database_, "profile_events", kEventColumns, userId, profileId,
                                                "ORDER BY event_date DESC, created_at DESC, id", "Failed to get events"),
                               eventFrom);
}

Result<std::optional<TherapeuticEvent>> RecordStore::event(const std::string& userId, const std::string& id) {
  return one<TherapeuticEvent>(
      selectOwned(database_, "profile_events", kEventColumns, userId, id, "Failed to get event"), eventFrom);
}

Result<std::optional<MedicalHistory>> RecordStore::medicalHistory(const std::string& userId,
                                                                  const std::string& profileId) {
  auto rows = selectForProfile(database_, "profile_medical_history", kHistoryColumns, userId, profileId,
                               "ORDER BY created_at, id LIMIT 1", "Failed to get medical history");
  if (!rows) return err(rows.error());
  if (rows->empty()) return std::optional<MedicalHistory>();
  return std::optional<MedicalHistory>(historyFrom(rows->front()));
}

}  // namespace caravell::clinical
