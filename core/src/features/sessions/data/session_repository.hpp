#pragma once
// The session tables. Reads that start from a command are scoped to the logged-in
// user through the session's profile, so another user's id reads as missing. Each
// method is one statement (or one read of several); the use cases put the steps of one
// write into one transaction. Database errors come back as DatabaseFailure
// "<operation>: <cause>"; nothing throws.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/result.hpp"
#include "db/value.hpp"
#include "features/sessions/data/sql_lane.hpp"
#include "features/sessions/domain/session.hpp"
#include "features/sessions/domain/session_filter.hpp"

namespace caravell::sessions {

// The list query in SQL terms: the day range already turned into instants.
struct SessionListQuery {
  BilledFilter billedFilter = BilledFilter::All;
  std::string searchTerm;
  std::optional<std::int64_t> fromInstant;   // date >= this
  std::optional<std::int64_t> untilInstant;  // date < this
};

struct NewSessionRow {
  std::string id;
  std::string profileId;
  std::string sessionName;
  std::int64_t date = 0;
  std::int64_t time = 0;
  std::optional<std::string> appointmentId;
  std::optional<std::string> recurrenceId;
  std::int64_t now = 0;
};

struct BilledSessionLink {
  std::string sessionId;
  std::int64_t billedAt = 0;
};

struct CoverageLinkWish {
  std::string coverageProviderId;
  double useSessionCount = 1;
};

class SessionRepository {
 public:
  explicit SessionRepository(SqlLane lane) : lane_(lane) {}

  Result<std::optional<Session>> findById(const std::string& userId, const std::string& id);
  // Any user's session: for finance, which has checked its own rows.
  Result<std::optional<Session>> findAnyById(const std::string& id);
  Result<std::optional<Session>> findByAppointmentId(const std::string& userId, const std::string& appointmentId);
  // The profile's sessions under the query, unordered, with their live amounts.
  Result<std::vector<Session>> listForProfile(const std::string& userId, const std::string& profileId,
                                              const SessionListQuery& query);
  // Every session of the profile as stored (what the numbering sees).
  Result<std::vector<Session>> allOfProfile(const std::string& profileId);
  Result<std::vector<Session>> inDateRange(const std::string& userId, std::int64_t start, std::int64_t end);
  // Those in the range that no appointment schedules (read through the link index).
  Result<std::vector<Session>> withoutAppointmentInRange(const std::string& userId, std::int64_t start,
                                                         std::int64_t end);
  Result<std::vector<Session>> unbilled(const std::string& userId);
  Result<std::vector<Session>> byRecurrenceId(const std::string& userId, const std::string& recurrenceId);
  Result<std::int64_t> count(const std::string& userId);

  Result<void> insert(const NewSessionRow& row);
  // Writes the given columns (names from the use cases, never from outside) and the change time.
  Result<std::int64_t> update(const std::string& id, const std::vector<std::pair<std::string, db::Value>>& columns,
                              std::int64_t now);
  Result<std::int64_t> remove(const std::string& id);

  Result<std::optional<SessionMainService>> mainService(const std::string& sessionId);
  // Deletes the session's line and inserts this one with a new id; answers it.
  Result<std::string> replaceMainService(const std::string& sessionId, const SessionMainService& line, std::int64_t now);
  Result<std::int64_t> overwriteMainService(const std::string& sessionId, const SessionMainService& line,
                                            std::int64_t now);
  Result<std::int64_t> removeMainService(const std::string& sessionId);

  Result<std::vector<SessionAdditionalService>> additionalServices(const std::string& sessionId);
  Result<std::optional<SessionAdditionalService>> additionalService(const std::string& id);
  Result<std::string> insertAdditionalService(const std::string& sessionId, const SessionAdditionalService& line,
                                              std::int64_t now);
  Result<std::int64_t> overwriteAdditionalService(const std::string& id, const SessionAdditionalService& line,
                                                  std::int64_t now);
  Result<std::int64_t> deleteAdditionalService(const std::string& id);
  Result<std::int64_t> clearAdditionalServices(const std::string& sessionId);

  Result<std::vector<SessionCoverageProvider>> coverageProviders(const std::string& sessionId);
  // Links to providers not wished for go; the others are inserted or get their count.
  Result<void> setCoverageProviders(const std::string& sessionId, const std::vector<CoverageLinkWish>& wishes,
                                    std::int64_t now);
  Result<void> setCoverageCounts(const std::string& sessionId, double count, std::int64_t now);
  // Whether the provider belongs to the profile.
  Result<bool> coverageProviderOfProfile(const std::string& providerId, const std::string& profileId);

  Result<std::vector<SessionGoal>> goals(const std::string& sessionId);
  Result<std::vector<SessionEvent>> events(const std::string& sessionId);
  Result<std::vector<SessionMetricValue>> metricValues(const std::string& sessionId);
  // Whether the row of `table` (profile_goals, profile_events, profile_metrics) belongs to the profile.
  Result<bool> profileRowOfProfile(std::string_view table, const std::string& rowId, const std::string& profileId);
  // Inserts the link when there is none (an existing one is left): one statement.
  Result<void> linkGoal(const std::string& sessionId, const std::string& goalId, std::int64_t now);
  Result<std::int64_t> unlinkGoal(const std::string& sessionId, const std::string& goalId);
  Result<std::int64_t> toggleGoalAchieved(const std::string& sessionId, const std::string& goalId, std::int64_t now);
  // A goal achieved in this session stops being achieved once the session no longer
  // marks it (unmarked or unlinked).
  Result<void> releaseGoalAchievedIn(const std::string& sessionId, const std::string& goalId, std::int64_t now);
  Result<void> linkEvent(const std::string& sessionId, const std::string& eventId, std::int64_t now);
  Result<std::int64_t> unlinkEvent(const std::string& sessionId, const std::string& eventId);
  Result<void> setMetricValue(const std::string& sessionId, const std::string& metricId, std::int64_t value,
                              std::int64_t now);

  // Only an unbilled session not linked to a transaction changes: answers the rows changed.
  Result<std::int64_t> markAsBilled(const std::string& sessionId, const std::string& accountElementId,
                                    std::int64_t now);
  Result<std::int64_t> unmarkBilledByAccountElement(const std::string& accountElementId);
  Result<std::vector<BilledSessionLink>> billedLinks(const std::string& accountElementId);
  Result<std::int64_t> restoreBilledLink(const std::string& accountElementId, const BilledSessionLink& link);

 private:
  Result<std::vector<Session>> selectSessions(std::string_view operation, const std::string& where,
                                              const db::Params& params);
  // The user's sessions that also meet `condition` (after "WHERE p.user_id = ?"; `params`
  // start with the user), oldest first, each with the live amount of its services.
  Result<std::vector<Session>> selectOwnedWithAmounts(std::string_view operation, const std::string& condition,
                                                      const db::Params& params);

  SqlLane lane_;
};

}  // namespace caravell::sessions
