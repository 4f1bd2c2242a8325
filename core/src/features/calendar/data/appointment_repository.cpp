/*
 * Stores and loads calendar appointments in the calendar_appointments table through the database
 * client, reading every row through one fixed column list. All reads go through select, which
 * prefixes that list, turns each row into an Appointment with fromRow and wraps database failures
 * with an operation-specific message. create and update re-read the row by id after writing, so
 * callers get what the database holds, including timestamps taken from the injected clock. The
 * exception-list helpers read the master, edit its JSON list and then write it back through
 * update.
 */
#include "features/calendar/data/appointment_repository.hpp"

#include <algorithm>
#include <chrono>

#include <nlohmann/json.hpp>

#include "platform/uuid.hpp"

namespace caravell::calendar {
namespace {

// fromRow reads columns by their position in this list. Adding or moving a column needs the same
// change there and in the INSERT of create.
constexpr std::string_view kColumns =
    "id, subject, start_time, end_time, is_all_day, notes, color, profile_id, created_at, updated_at, time_zone, "
    "recurrence_rule, recurrence_id, original_appointment_id, recurrence_exceptions, appointment_type, is_example, "
    "session_id, external_event_id, external_exception_dates, is_online_session";

// A missing, null or unreadable list reads as empty.
std::vector<std::string> listOf(const std::optional<std::string>& text) {
  std::vector<std::string> out;
  if (!text) return out;
  // Parsing with exceptions turned off gives a discarded value instead of throwing, and that value
  // fails the array check. Items that are not strings are dropped, so ["a", 1] reads as ["a"].
  auto parsed = nlohmann::json::parse(*text, nullptr, false);
  if (!parsed.is_array()) return out;
  for (const auto& item : parsed) {
    if (item.is_string()) out.push_back(item.get<std::string>());
  }
  return out;
}

// Lists are stored as JSON array text. An empty vector is stored as "[]", not as NULL.
std::string listText(const std::vector<std::string>& list) { return nlohmann::json(list).dump(); }

// Reads each field by its position in kColumns. NULL integers become 0 and NULL flags become
// false. A NULL id or subject becomes empty text, colour and type fall back to the domain
// defaults, and a missing zone reads as Europe/Berlin.
Appointment fromRow(const db::Row& row) {
  Appointment a;
  a.id = row[0].asText().value_or("");
  a.subject = row[1].asText().value_or("");
  a.startTime = row[2].asInteger().value_or(0);
  a.endTime = row[3].asInteger().value_or(0);
  a.isAllDay = row[4].asInteger().value_or(0) != 0;
  a.notes = row[5].asText();
  a.color = row[6].asText().value_or(std::string(kDefaultColor));
  a.profileId = row[7].asText();
  a.createdAt = row[8].asInteger().value_or(0);
  a.updatedAt = row[9].asInteger().value_or(0);
  a.timeZone = row[10].asText().value_or("Europe/Berlin");
  a.recurrenceRule = row[11].asText();
  a.recurrenceId = row[12].asText();
  a.originalAppointmentId = row[13].asText();
  a.recurrenceExceptions = listOf(row[14].asText());
  a.appointmentType = row[15].asText().value_or(std::string(kTypeRegular));
  a.isExample = row[16].asInteger().value_or(0) != 0;
  a.sessionId = row[17].asText();
  a.externalEventId = row[18].asText();
  a.externalExceptionDates = listOf(row[19].asText());
  a.isOnlineSession = row[20].asInteger().value_or(0) != 0;
  return a;
}

// Puts the operation text, which already ends in ": ", in front of the cause's message and keeps
// the cause's kind. For example, "Failed to get appointments: " followed by the database's own
// message.
Failure withContext(std::string operation, const Failure& cause) {
  Failure failure = cause;
  failure.message = operation + cause.message;
  return failure;
}

}  // namespace

// A NotFound failure that carries the code the screen matches on. update, remove and
// addExternalExceptionDate use it.
Failure appointmentNotFound(const std::string& id) {
  return makeFailure(FailureKind::NotFound, "Appointment " + id + " not found", std::string(kAppointmentNotFoundCode));
}

// Whole Unix seconds from the injected clock; duration_cast drops any fraction of a second.
std::int64_t AppointmentRepository::now() const {
  return std::chrono::duration_cast<std::chrono::seconds>(clock_.now().time_since_epoch()).count();
}

// `where` is appended verbatim after the table name, so it must be a WHERE and/or ORDER BY clause
// with ? placeholders matching params. Rows keep the order the database returns.
Result<std::vector<Appointment>> AppointmentRepository::select(const std::string& where, const db::Params& params,
                                                               std::string_view operation) {
  auto rows = database_.select("SELECT " + std::string(kColumns) + " FROM calendar_appointments " + where, params);
  if (!rows) return err(withContext(std::string(operation), rows.error()));
  std::vector<Appointment> out;
  out.reserve(rows->size());
  for (const auto& row : *rows) out.push_back(fromRow(row));
  return out;
}

// id breaks ties between equal start times, so the order is the same on every call.
Result<std::vector<Appointment>> AppointmentRepository::getAll() {
  return select("ORDER BY start_time, id", {}, "Failed to get appointments: ");
}

// When no row matches, the result is a successful empty optional, not an error. When several rows
// match, only the first is returned.
Result<std::optional<Appointment>> AppointmentRepository::getById(const std::string& id) {
  auto found = select("WHERE id = ?", {id}, "Failed to get appointment " + id + ": ");
  if (!found) return err(found.error());
  if (found->empty()) return std::optional<Appointment>{};
  return std::optional<Appointment>{std::move(found->front())};
}

Result<std::vector<Appointment>> AppointmentRepository::getByProfileId(const std::string& profileId) {
  return select("WHERE profile_id = ? ORDER BY start_time, id", {profileId}, "Failed to get appointments: ");
}

// Works like getById: the first row linked to the session, or an empty optional.
Result<std::optional<Appointment>> AppointmentRepository::getBySessionId(const std::string& sessionId) {
  auto found = select("WHERE session_id = ?", {sessionId}, "Failed to get appointments: ");
  if (!found) return err(found.error());
  if (found->empty()) return std::optional<Appointment>{};
  return std::optional<Appointment>{std::move(found->front())};
}

// Parameters are bound in SQL order, so end comes before start. Example: the range [100, 200)
// matches a row from 150 to 250 and one from 50 to 120, but not one that ends exactly at 100.
Result<std::vector<Appointment>> AppointmentRepository::getByDateRange(std::int64_t start, std::int64_t end) {
  return select("WHERE start_time < ? AND end_time > ? ORDER BY start_time, id", {end, start},
                "Failed to get appointments in date range: ");
}

// Returns only series masters: rows with a non-empty rule and no original_appointment_id. A
// master's stored times belong to its first occurrence, so a master that began long before a range
// can still have occurrences inside it.
Result<std::vector<Appointment>> AppointmentRepository::mastersStartingBefore(std::int64_t end) {
  return select(
      "WHERE recurrence_rule IS NOT NULL AND recurrence_rule <> '' AND original_appointment_id IS NULL "
      "AND start_time < ? ORDER BY start_time, id",
      {end}, "Failed to get appointments in date range: ");
}

Result<std::vector<Appointment>> AppointmentRepository::instancesOf(const std::string& masterId) {
  return select("WHERE original_appointment_id = ? ORDER BY start_time, id", {masterId},
                "Failed to get recurrence series " + masterId + ": ");
}

// Returns the earliest master row carrying this recurrenceId. Instance rows are left out even when
// they share the id.
Result<std::optional<Appointment>> AppointmentRepository::getRecurrenceSeriesBase(const std::string& recurrenceId) {
  auto found = select("WHERE recurrence_id = ? AND original_appointment_id IS NULL ORDER BY start_time LIMIT 1",
                      {recurrenceId}, "Failed to get recurrence series " + recurrenceId + ": ");
  if (!found) return err(found.error());
  if (found->empty()) return std::optional<Appointment>{};
  return std::optional<Appointment>{std::move(found->front())};
}

Result<Appointment> AppointmentRepository::create(const CreateAppointmentData& data) {
  // The series id is the row's own id, and it is stored only when the rule is non-empty. Otherwise
  // both the rule and the series id are written as NULL, so an empty rule string never creates a
  // master. created_at and updated_at get the same stamp, and external exception dates always
  // start as "[]".
  const std::string id = data.id.empty() ? newUuidV4() : data.id;
  const bool recurring = data.recurrenceRule && !data.recurrenceRule->empty();
  const auto stamp = now();
  auto inserted = database_.execute(
      "INSERT INTO calendar_appointments (id, subject, start_time, end_time, is_all_day, notes, color, profile_id, "
      "created_at, updated_at, time_zone, recurrence_rule, recurrence_id, original_appointment_id, "
      "recurrence_exceptions, appointment_type, is_example, session_id, external_event_id, external_exception_dates, "
      "is_online_session) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      {id, data.subject, data.startTime, data.endTime, data.isAllDay, data.notes, data.color, data.profileId, stamp,
       stamp, data.timeZone, recurring ? db::Value(*data.recurrenceRule) : db::Value(),
       recurring ? db::Value(id) : db::Value(), data.originalAppointmentId, listText(data.recurrenceExceptions),
       data.appointmentType, data.isExample, data.sessionId, data.externalEventId, listText({}),
       data.isOnlineSession});
  if (!inserted) return err(withContext("Failed to create appointment: ", inserted.error()));
  // Re-reading returns the stored row. A row that is missing right after a successful insert is
  // reported as a Database failure.
  auto created = getById(id);
  if (!created) return err(created.error());
  if (!*created) return err(makeFailure(FailureKind::Database, "Failed to create appointment: not found after insert"));
  return std::move(**created);
}

Result<Appointment> AppointmentRepository::update(const std::string& id, const UpdateAppointmentData& data) {
  // Only the fields that are present go into SET, and updated_at is always set. Example: with only
  // subject and color present, the statement is "... SET updated_at = ?, subject = ?, color = ?
  // WHERE id = ?" with four params in that order.
  std::string sql = "UPDATE calendar_appointments SET updated_at = ?";
  db::Params params{now()};
  // Adds the column text and its value together, so placeholders and params stay in step.
  auto set = [&](std::string_view column, db::Value value) {
    sql += ", ";
    sql += column;
    sql += " = ?";
    params.push_back(std::move(value));
  };
  if (data.subject) set("subject", *data.subject);
  if (data.startTime) set("start_time", *data.startTime);
  if (data.endTime) set("end_time", *data.endTime);
  if (data.isAllDay) set("is_all_day", *data.isAllDay);
  if (data.notes) set("notes", *data.notes);
  if (data.color) set("color", *data.color);
  if (data.profileId) set("profile_id", *data.profileId);
  if (data.recurrenceRule) set("recurrence_rule", *data.recurrenceRule);
  if (data.recurrenceExceptions) set("recurrence_exceptions", listText(*data.recurrenceExceptions));
  if (data.externalExceptionDates) set("external_exception_dates", listText(*data.externalExceptionDates));
  if (data.appointmentType) set("appointment_type", *data.appointmentType);
  if (data.sessionId) set("session_id", *data.sessionId);
  if (data.externalEventId) set("external_event_id", *data.externalEventId);
  if (data.isOnlineSession) set("is_online_session", *data.isOnlineSession);
  sql += " WHERE id = ?";
  params.push_back(id);
  auto changed = database_.execute(sql, params);
  if (!changed) return err(withContext("Failed to update appointment " + id + ": ", changed.error()));
  // If no row changed, the id does not exist, and that is reported as not found instead of
  // success.
  if (*changed == 0) return err(appointmentNotFound(id));
  auto after = getById(id);
  if (!after) return err(after.error());
  if (!*after) return err(appointmentNotFound(id));
  return std::move(**after);
}

Result<void> AppointmentRepository::remove(const std::string& id) {
  // The occurrence rows that point at id are deleted first, then the row itself. An id with no
  // occurrences is fine; only a missing row is reported as not found.
  auto children = database_.execute("DELETE FROM calendar_appointments WHERE original_appointment_id = ?", {id});
  if (!children) return err(withContext("Failed to delete appointment " + id + ": ", children.error()));
  auto removed = database_.execute("DELETE FROM calendar_appointments WHERE id = ?", {id});
  if (!removed) return err(withContext("Failed to delete appointment " + id + ": ", removed.error()));
  if (*removed == 0) return err(appointmentNotFound(id));
  return {};
}

Result<Appointment> AppointmentRepository::addRecurrenceException(const std::string& masterId,
                                                                  const std::string& instanceDate) {
  // If the master is missing, the failure has its own "Master appointment" message but the same
  // code.
  auto master = getById(masterId);
  if (!master) return err(master.error());
  if (!*master) {
    return err(makeFailure(FailureKind::NotFound, "Master appointment " + masterId + " not found",
                           std::string(kAppointmentNotFoundCode)));
  }
  auto list = (*master)->recurrenceExceptions;
  // A date that is already listed is not added twice, but update still runs and moves updated_at
  // forward.
  if (std::find(list.begin(), list.end(), instanceDate) == list.end()) list.push_back(instanceDate);
  return update(masterId, {.recurrenceExceptions = list});
}

Result<Appointment> AppointmentRepository::addExternalExceptionDate(const std::string& masterId,
                                                                    const std::string& instanceDate) {
  auto master = getById(masterId);
  if (!master) return err(master.error());
  if (!*master) return err(appointmentNotFound(masterId));
  auto list = (*master)->externalExceptionDates;
  // Unlike addRecurrenceException, a date that is already present returns the master unchanged and
  // writes nothing.
  if (std::find(list.begin(), list.end(), instanceDate) != list.end()) return std::move(**master);
  list.push_back(instanceDate);
  return update(masterId, {.externalExceptionDates = list});
}

}  // namespace caravell::calendar
