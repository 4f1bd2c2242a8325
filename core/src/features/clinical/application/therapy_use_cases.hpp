#pragma once
// Goals, therapeutic events and the medical-history row of a client, and their links to
// sessions. Each link is checked (goal or event and session of the same client of the
// user) and written in the same transaction as the record it belongs to.
#include <optional>
#include <string>
#include <vector>

#include "common/result.hpp"
#include "db/database_client.hpp"
#include "features/clinical/data/record_store.hpp"
#include "features/clinical/domain/clinical_records.hpp"
#include "platform/clock.hpp"

namespace caravell::clinical {

class TherapyUseCases {
 public:
  TherapyUseCases(db::DatabaseClient& database, const Clock& clock);

  Result<std::vector<Goal>> getGoals(const std::string& userId, const std::string& profileId);
  // Not achieved; the title is trimmed and required.
  Result<Goal> createGoal(const std::string& userId, const std::string& profileId, const GoalFields& fields);
  // Only the given fields; isAchieved false clears the day and the session.
  Result<Goal> updateGoal(const std::string& userId, const std::string& id, const GoalFields& fields);
  Result<bool> deleteGoal(const std::string& userId, const std::string& id);
  // Achieved on the day; with a session, the session's link row is marked too.
  Result<Goal> markGoalAchieved(const std::string& userId, const std::string& id, std::int64_t day,
                                const std::optional<std::string>& sessionId);

  Result<std::vector<TherapeuticEvent>> getEvents(const std::string& userId, const std::string& profileId);
  // Title and day required; with a session, linked to it in the same transaction.
  Result<TherapeuticEvent> createEvent(const std::string& userId, const std::string& profileId,
                                       const EventFields& fields, const std::optional<std::string>& sessionId);
  Result<TherapeuticEvent> updateEvent(const std::string& userId, const std::string& id, const EventFields& fields);
  Result<bool> deleteEvent(const std::string& userId, const std::string& id);

  Result<std::optional<MedicalHistory>> getMedicalHistory(const std::string& userId, const std::string& profileId);
  // The existing row, or a new empty one.
  Result<MedicalHistory> getOrCreateMedicalHistory(const std::string& userId, const std::string& profileId);
  // Writes the notes (blank: none), creating the row when the client has none.
  Result<MedicalHistory> saveMedicalHistoryNotes(const std::string& userId, const std::string& profileId,
                                                 const std::optional<std::string>& notes);

 private:
  // The session must be one of the user's, of this client.
  Result<void> checkSession(const std::string& userId, const std::string& profileId, const std::string& sessionId);
  // The client's row, made when missing; inside the caller's transaction.
  Result<MedicalHistory> ensureMedicalHistory(const std::string& userId, const std::string& profileId);
  Result<Goal> storedGoal(const std::string& userId, const std::string& id);
  Result<TherapeuticEvent> storedEvent(const std::string& userId, const std::string& id);
  std::int64_t nowSeconds() const;

  db::DatabaseClient& database_;
  const Clock& clock_;
  RecordStore store_;
};

}  // namespace caravell::clinical
