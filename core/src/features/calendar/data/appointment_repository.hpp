#pragma once
// The appointment rows. Each statement runs on the database client: on its own, or
// inside the transaction the calling thread holds. The database is the user's own,
// so rows need no owner filter; client ids are checked by the use cases.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/result.hpp"
#include "db/database_client.hpp"
#include "features/calendar/domain/appointment.hpp"
#include "platform/clock.hpp"

namespace caravell::calendar {

class AppointmentRepository {
 public:
  AppointmentRepository(db::DatabaseClient& database, const Clock& clock) : database_(database), clock_(clock) {}

  Result<std::vector<Appointment>> getAll();
  Result<std::optional<Appointment>> getById(const std::string& id);
  Result<std::vector<Appointment>> getByProfileId(const std::string& profileId);
  Result<std::optional<Appointment>> getBySessionId(const std::string& sessionId);
  // Rows overlapping [start, end): start_time < end and end_time > start, by start.
  Result<std::vector<Appointment>> getByDateRange(std::int64_t start, std::int64_t end);
  // Recurring masters that begin before `end` (their occurrences may reach any later range).
  Result<std::vector<Appointment>> mastersStartingBefore(std::int64_t end);
  // Changed occurrences of a master.
  Result<std::vector<Appointment>> instancesOf(const std::string& masterId);
  Result<std::optional<Appointment>> getRecurrenceSeriesBase(const std::string& recurrenceId);

  Result<Appointment> create(const CreateAppointmentData& data);
  Result<Appointment> update(const std::string& id, const UpdateAppointmentData& data);
  // Also deletes its changed occurrences.
  Result<void> remove(const std::string& id);
  Result<Appointment> addRecurrenceException(const std::string& masterId, const std::string& instanceDate);
  Result<Appointment> addExternalExceptionDate(const std::string& masterId, const std::string& instanceDate);

 private:
  std::int64_t now() const;
  Result<std::vector<Appointment>> select(const std::string& where, const db::Params& params,
                                          std::string_view operation);

  db::DatabaseClient& database_;
  const Clock& clock_;
};

Failure appointmentNotFound(const std::string& id);

}  // namespace caravell::calendar
