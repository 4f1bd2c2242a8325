/*
 * Handles a client's goals, therapeutic events and medical history record. Titles are trimmed and
 * checked before any transaction opens. Writes run in a transaction that checks the profile or
 * session belongs to the user, writes column lists through the owned-row helpers, and reads the
 * row back through storedGoal or storedEvent. Goals and events can be tied to a session through
 * session_goals and session_events, once checkSession confirms the session is the same client's.
 * The medical history row is created when first needed by ensureMedicalHistory, which the
 * transactional callers wrap.
 */
#include "features/clinical/application/therapy_use_cases.hpp"

#include "common/unicode_text.hpp"
#include "features/clinical/application/clinical_failures.hpp"
#include "features/clinical/data/owned_rows.hpp"
#include "features/clinical/data/session_reader.hpp"
#include "platform/uuid.hpp"

namespace caravell::clinical {
namespace {

// Only whitespace-only text becomes empty; other text keeps its spaces. For example, "  " gives
// nullopt, while " note " stays " note ".
std::optional<std::string> blankToNull(const std::optional<std::string>& text) {
  if (!text || trimText(*text).empty()) return std::nullopt;
  return *text;
}

Failure titleRequired() { return refused("Please enter a title", "TITLE_REQUIRED"); }

}  // namespace

TherapyUseCases::TherapyUseCases(db::DatabaseClient& database, const Clock& clock)
    : database_(database), clock_(clock), store_(database) {}

std::int64_t TherapyUseCases::nowSeconds() const {
  return std::chrono::duration_cast<std::chrono::seconds>(clock_.now().time_since_epoch()).count();
}

// Three outcomes apart from a lookup error: not found when the user has no such session, a refusal
// when the session is another profile's, otherwise success.
Result<void> TherapyUseCases::checkSession(const std::string& userId, const std::string& profileId,
                                           const std::string& sessionId) {
  auto owner = sessionProfile(database_, userId, sessionId);
  if (!owner) return err(owner.error());
  if (!*owner) return err(notFound("Session not found"));
  if (**owner != profileId) return err(refused("The session belongs to another client", "SESSION_OF_OTHER_CLIENT"));
  return {};
}

Result<Goal> TherapyUseCases::storedGoal(const std::string& userId, const std::string& id) {
  auto goal = store_.goal(userId, id);
  if (!goal) return err(goal.error());
  if (!*goal) return err(notFound("Goal " + id + " not found"));
  return std::move(**goal);
}

Result<TherapeuticEvent> TherapyUseCases::storedEvent(const std::string& userId, const std::string& id) {
  auto event = store_.event(userId, id);
  if (!event) return err(event.error());
  if (!*event) return err(notFound("Event not found"));
  return std::move(**event);
}

Result<std::vector<Goal>> TherapyUseCases::getGoals(const std::string& userId, const std::string& profileId) {
  return store_.goals(userId, profileId);
}

Result<Goal> TherapyUseCases::createGoal(const std::string& userId, const std::string& profileId,
                                         const GoalFields& fields) {
  // A missing title is read as "", so an absent title and a blank title both fail with
  // TITLE_REQUIRED.
  const std::string title = trimText(fields.title.value_or(""));
  if (title.empty()) return err(titleRequired());
  return database_.withTransaction([&](db::Transaction&) -> Result<Goal> {
    auto owned = profileOfUser(database_, userId, profileId);
    if (!owned) return err(owned.error());
    if (!*owned) return err(profileNotFound());
    const std::string id = newUuidV4();
    // A new goal always starts unachieved, and an absent or blank description is stored as empty.
    const Columns columns{{"title", title},
                          {"description", fields.description ? blankToNull(*fields.description) : std::nullopt},
                          {"is_achieved", false}};
    if (auto inserted = insertOwned(database_, "profile_goals", id, profileId, columns, nowSeconds(), "Failed to create goal");
        !inserted) {
      return err(inserted.error());
    }
    return storedGoal(userId, id);
  });
}

Result<Goal> TherapyUseCases::updateGoal(const std::string& userId, const std::string& id, const GoalFields& fields) {
  // Only a title that is present is checked; an absent title leaves the stored one alone.
  if (fields.title && trimText(*fields.title).empty()) return err(titleRequired());
  return database_.withTransaction([&](db::Transaction&) -> Result<Goal> {
    // The current row is read first, so a missing goal fails before any write, and its achieved
    // state and day can be used below.
    auto before = storedGoal(userId, id);
    if (!before) return err(before.error());
    Columns columns;
    if (fields.title) columns.emplace_back("title", trimText(*fields.title));
    if (fields.description) columns.emplace_back("description", blankToNull(*fields.description));
    if (fields.isAchieved) {
      columns.emplace_back("is_achieved", *fields.isAchieved);
      // Unmarking clears both the day and the linked session.
      if (!*fields.isAchieved) {
        columns.emplace_back("achieved_date", db::Value());
        columns.emplace_back("achieved_session_id", db::Value());
      } else {
        // The sent day wins over the stored one. A goal already achieved on day d and re-marked
        // without a day keeps d, while a goal never achieved and marked without a day is refused.
        // achieved_session_id is left unchanged here.
        const auto day = fields.achievedDate ? fields.achievedDate : before->achievedDate;
        if (!day) return err(refused("An achieved goal needs its day", "DATE_REQUIRED"));
        columns.emplace_back("achieved_date", *day);
      }
    } else if (fields.achievedDate && before->isAchieved) {
      columns.emplace_back("achieved_date", *fields.achievedDate);
    }
    // The bool from updateOwned is not checked, because the read of before already showed that the
    // goal exists.
    auto updated = updateOwned(database_, "profile_goals", userId, id, columns, nowSeconds(), "Failed to update goal");
    if (!updated) return err(updated.error());
    return storedGoal(userId, id);
  });
}

// Unlike the metric delete, a delete that matches no row is turned into a not-found failure.
Result<bool> TherapyUseCases::deleteGoal(const std::string& userId, const std::string& id) {
  auto deleted = deleteOwned(database_, "profile_goals", userId, id, "Failed to delete goal");
  if (!deleted) return err(deleted.error());
  if (!*deleted) return err(notFound("Goal " + id + " not found"));
  return true;
}

Result<Goal> TherapyUseCases::markGoalAchieved(const std::string& userId, const std::string& id, std::int64_t day,
                                               const std::optional<std::string>& sessionId) {
  return database_.withTransaction([&](db::Transaction&) -> Result<Goal> {
    auto goal = storedGoal(userId, id);
    if (!goal) return err(goal.error());
    const auto now = nowSeconds();
    if (sessionId) {
      // The session is checked against the goal's own profile, not a profile given by the caller.
      if (auto checked = checkSession(userId, goal->profileId, *sessionId); !checked) return err(checked.error());
      // One link per session and goal: an existing one is marked, else one is made.
      auto marked = database_.execute(
          "UPDATE session_goals SET marked_achieved_in_session = 1, updated_at = ? WHERE session_id = ? AND goal_id = ?",
          {now, *sessionId, id});
      if (!marked) return err(withOperation(marked.error(), "Failed to link goal to session"));
      // An update that changed no row means there was no link yet, so one is inserted instead.
      if (*marked == 0) {
        auto linked = database_.execute(
            "INSERT INTO session_goals (id, session_id, goal_id, marked_achieved_in_session, created_at, updated_at) "
            "VALUES (?, ?, ?, 1, ?, ?)",
            {newUuidV4(), *sessionId, id, now, now});
        if (!linked) return err(withOperation(linked.error(), "Failed to link goal to session"));
      }
    }
    // The goal's achieved_session_id is set to sessionId in every case, so a call without a
    // session writes an empty value over any earlier link. Rows already in session_goals stay.
    auto updated = updateOwned(database_, "profile_goals", userId, id,
                               {{"is_achieved", true}, {"achieved_date", day}, {"achieved_session_id", sessionId}}, now,
                               "Failed to update goal");
    if (!updated) return err(updated.error());
    return storedGoal(userId, id);
  });
}

Result<std::vector<TherapeuticEvent>> TherapyUseCases::getEvents(const std::string& userId,
                                                                 const std::string& profileId) {
  return store_.events(userId, profileId);
}

Result<TherapeuticEvent> TherapyUseCases::createEvent(const std::string& userId, const std::string& profileId,
                                                      const EventFields& fields,
                                                      const std::optional<std::string>& sessionId) {
  const std::string title = trimText(fields.title.value_or(""));
  if (title.empty()) return err(titleRequired());
  // Title and date are both checked before the transaction, so an incomplete event never touches
  // the database.
  if (!fields.eventDate) return err(refused("Please choose a date", "DATE_REQUIRED"));
  return database_.withTransaction([&](db::Transaction&) -> Result<TherapeuticEvent> {
    auto owned = profileOfUser(database_, userId, profileId);
    if (!owned) return err(owned.error());
    if (!*owned) return err(profileNotFound());
    // The session is checked after ownership and before the insert, so a bad session leaves no
    // event row behind.
    if (sessionId) {
      if (auto checked = checkSession(userId, profileId, *sessionId); !checked) return err(checked.error());
    }
    const std::string id = newUuidV4();
    const auto now = nowSeconds();
    const Columns columns{{"title", title},
                          {"description", fields.description ? blankToNull(*fields.description) : std::nullopt},
                          {"event_date", *fields.eventDate}};
    if (auto inserted = insertOwned(database_, "profile_events", id, profileId, columns, now, "Failed to create event");
        !inserted) {
      return err(inserted.error());
    }
    // The link is written only after the event row exists, within the same transaction.
    if (sessionId) {
      auto linked = database_.execute(
          "INSERT INTO session_events (id, session_id, event_id, created_at, updated_at) VALUES (?, ?, ?, ?, ?)",
          {newUuidV4(), *sessionId, id, now, now});
      if (!linked) return err(withOperation(linked.error(), "Failed to link event to session"));
    }
    return storedEvent(userId, id);
  });
}

Result<TherapeuticEvent> TherapyUseCases::updateEvent(const std::string& userId, const std::string& id,
                                                      const EventFields& fields) {
  // Only the given fields change, and an event's date cannot be cleared because an absent date
  // means unchanged. No profile read is needed; updateOwned's false becomes not found.
  if (fields.title && trimText(*fields.title).empty()) return err(titleRequired());
  return database_.withTransaction([&](db::Transaction&) -> Result<TherapeuticEvent> {
    Columns columns;
    if (fields.title) columns.emplace_back("title", trimText(*fields.title));
    if (fields.description) columns.emplace_back("description", blankToNull(*fields.description));
    if (fields.eventDate) columns.emplace_back("event_date", *fields.eventDate);
    auto updated = updateOwned(database_, "profile_events", userId, id, columns, nowSeconds(), "Failed to update event");
    if (!updated) return err(updated.error());
    if (!*updated) return err(notFound("Event not found"));
    return storedEvent(userId, id);
  });
}

Result<bool> TherapyUseCases::deleteEvent(const std::string& userId, const std::string& id) {
  auto deleted = deleteOwned(database_, "profile_events", userId, id, "Failed to delete event");
  if (!deleted) return err(deleted.error());
  if (!*deleted) return err(notFound("Event not found"));
  return true;
}

Result<std::optional<MedicalHistory>> TherapyUseCases::getMedicalHistory(const std::string& userId,
                                                                         const std::string& profileId) {
  return store_.medicalHistory(userId, profileId);
}

// Opens no transaction of its own, so callers wrap it. An existing row is returned as is;
// otherwise a row with only owner and time is made and read back.
Result<MedicalHistory> TherapyUseCases::ensureMedicalHistory(const std::string& userId,
                                                             const std::string& profileId) {
  auto existing = store_.medicalHistory(userId, profileId);
  if (!existing) return err(existing.error());
  if (*existing) return std::move(**existing);
  auto owned = profileOfUser(database_, userId, profileId);
  if (!owned) return err(owned.error());
  if (!*owned) return err(profileNotFound());
  if (auto inserted = insertOwned(database_, "profile_medical_history", newUuidV4(), profileId, {}, nowSeconds(),
                                  "Failed to create medical history");
      !inserted) {
    return err(inserted.error());
  }
  auto created = store_.medicalHistory(userId, profileId);
  if (!created) return err(created.error());
  if (!*created) return err(notFound("Medical history not found"));
  return std::move(**created);
}

Result<MedicalHistory> TherapyUseCases::getOrCreateMedicalHistory(const std::string& userId,
                                                                  const std::string& profileId) {
  // The existence check and the insert share one transaction.
  return database_.withTransaction(
      [&](db::Transaction&) -> Result<MedicalHistory> { return ensureMedicalHistory(userId, profileId); });
}

Result<MedicalHistory> TherapyUseCases::saveMedicalHistoryNotes(const std::string& userId, const std::string& profileId,
                                                                const std::optional<std::string>& notes) {
  return database_.withTransaction([&](db::Transaction&) -> Result<MedicalHistory> {
    auto row = ensureMedicalHistory(userId, profileId);
    if (!row) return err(row.error());
    // The row is ensured first so that its id can be used; blank notes are stored as empty.
    auto updated = updateOwned(database_, "profile_medical_history", userId, row->id, {{"notes", blankToNull(notes)}},
                               nowSeconds(), "Failed to update medical history");
    if (!updated) return err(updated.error());
    auto after = store_.medicalHistory(userId, profileId);
    if (!after) return err(after.error());
    if (!*after) return err(notFound("Medical history not found"));
    return std::move(**after);
  });
}

}  // namespace caravell::clinical
