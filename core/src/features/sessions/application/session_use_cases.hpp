#pragma once
// Every session write of the screens, each one transaction: the row, its name, the
// renumbering of the client's counters and whatever joined features do through the
// seams commit together or not at all. Billed or invoiced sessions are financially
// committed: they refuse delete, transfer, number, day, time, service, coverage and
// exclusion changes, and renumbering never renames them.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/result.hpp"
#include "db/database_client.hpp"
#include "features/sessions/data/session_repository.hpp"
#include "features/sessions/domain/session.hpp"
#include "features/sessions/domain/session_filter.hpp"
#include "features/sessions/domain/session_name.hpp"
#include "features/sessions/domain/session_seams.hpp"
#include "features/sessions/domain/session_services_total.hpp"
#include "platform/clock.hpp"
#include "platform/time_zone.hpp"

namespace caravell::sessions {

// Failure codes the screens tell apart.
inline constexpr std::string_view kSessionNotFoundCode = "SESSION_NOT_FOUND";
inline constexpr std::string_view kSessionBilledCode = "SESSION_BILLED";
inline constexpr std::string_view kSessionAlreadyBilledCode = "SESSION_ALREADY_BILLED";
inline constexpr std::string_view kSessionNumberTakenCode = "SESSION_NUMBER_TAKEN";
inline constexpr std::string_view kSessionNumberRequiredCode = "SESSION_NUMBER_REQUIRED";

struct SessionDetail {
  Session session;  // its amount live from the services
  std::optional<SessionMainService> mainService;
  std::vector<SessionAdditionalService> additionalServices;
  std::vector<SessionCoverageProvider> coverageProviders;
  std::vector<SessionGoal> goals;
  std::vector<SessionEvent> events;
  std::vector<SessionMetricValue> metricValues;
  SessionServicesTotal total;
};

struct CreateSessionInput {
  std::string profileId;
  // Blank: the standard name at the session's place among the client's sessions.
  std::optional<std::string> sessionName{};
  // Absent: now, to the nearest quarter hour.
  std::optional<TimePoint> start{};
  std::optional<std::string> appointmentId{};
  std::optional<std::string> recurrenceId{};
};

// What the General tab changes; absent fields stay.
struct SessionChange {
  std::optional<std::int64_t> number;                  // the counter of the standard name
  std::optional<std::optional<std::string>> customName;  // blank or the standard name: none
  std::optional<CivilDay> day;
  std::optional<std::chrono::minutes> time;            // wall clock, seconds 0
  std::optional<bool> excludedFromFinances;
};

struct SeriesDeletion {
  std::vector<std::string> deletedSessionIds;
  std::vector<std::string> appointmentIds;     // of the deleted sessions
  std::vector<std::string> keptBilledSessionIds;
};

// Now to the nearest quarter hour, half up, seconds 0.
TimePoint roundToQuarterHour(TimePoint time);

class SessionUseCases {
 public:
  SessionUseCases(db::DatabaseClient& database, const Clock& clock, const TimeZone& zone,
                  std::shared_ptr<const SessionSeams> seams);

  Result<std::vector<Session>> getAll(const std::string& userId, const std::string& profileId,
                                      const SessionFilter& filter);
  Result<std::optional<Session>> getById(const std::string& userId, const std::string& id);
  Result<std::optional<Session>> getByAppointmentId(const std::string& userId, const std::string& appointmentId);
  Result<std::vector<Session>> getInDateRange(const std::string& userId, std::int64_t start, std::int64_t end);
  Result<std::vector<Session>> getUnbilledSessions(const std::string& userId);
  Result<std::int64_t> getCount(const std::string& userId);
  Result<std::vector<Session>> getByRecurrenceId(const std::string& userId, const std::string& recurrenceId);
  Result<SessionDetail> getDetail(const std::string& userId, const std::string& id);
  // A read failure is a failure, never "free".
  Result<bool> isSessionNumberTaken(const std::string& userId, const std::string& profileId, std::int64_t number,
                                    CivilDay day, const std::optional<std::string>& exceptSessionId);

  Result<Session> create(const std::string& userId, const CreateSessionInput& input);
  Result<Session> update(const std::string& userId, const std::string& id, const SessionChange& change);
  Result<void> remove(const std::string& userId, const std::string& id);
  Result<Session> transfer(const std::string& userId, const std::string& id, const std::string& targetProfileId);
  // Makes the client's counters chronological; answers the sessions renamed.
  Result<std::vector<SessionRename>> renumber(const std::string& userId, const std::string& profileId);
  // One transaction for the whole series (from `from` on, when given); billed ones stay.
  Result<SeriesDeletion> deleteSeries(const std::string& userId, const std::string& recurrenceId,
                                      std::optional<std::int64_t> from);

  // The same writes inside a transaction the caller holds (the calendar writes a session
  // and its appointment together). The caller commits; after a remove it runs the
  // returned work once the commit is done.
  Result<Session> create(db::Transaction& tx, const std::string& userId, const CreateSessionInput& input);
  Result<Session> transfer(db::Transaction& tx, const std::string& userId, const std::string& id,
                           const std::string& targetProfileId);
  Result<std::vector<AfterSessionDeleted>> remove(db::Transaction& tx, const std::string& userId,
                                                  const std::string& id);
  // date = time = `start`; a standard name takes the new day. A series session moved on its
  // own is flagged as an exception when `markSeriesException`. Refused when billed.
  Result<Session> moveTo(db::Transaction& tx, const std::string& userId, const std::string& id, TimePoint start,
                         bool markSeriesException);
  // The series key and the exception flag as given.
  Result<Session> setSeries(db::Transaction& tx, const std::string& userId, const std::string& id,
                            const std::optional<std::string>& recurrenceId, bool recurrenceException);
  Result<void> setMainService(db::Transaction& tx, const std::string& userId, const std::string& sessionId,
                              const SessionMainService& line);
  Result<void> addAdditionalService(db::Transaction& tx, const std::string& userId, const std::string& sessionId,
                                    const SessionAdditionalService& line);
  // For hooks that run inside a session write (they have no user at hand): the session's
  // appointment link, and its main line.
  Result<void> attachAppointment(const std::string& sessionId, const std::optional<std::string>& appointmentId);
  Result<std::optional<SessionMainService>> mainServiceOf(const std::string& sessionId);

  // The services: each answers the session's detail after the write.
  Result<SessionDetail> setMainService(const std::string& userId, const std::string& sessionId,
                                       const SessionMainService& line);
  Result<SessionDetail> setMainServiceFromCatalog(const std::string& userId, const std::string& sessionId,
                                                  const std::string& mainServiceId);
  // Overwrites the line; changed units become every coverage link's count.
  Result<SessionDetail> updateMainService(const std::string& userId, const std::string& sessionId,
                                          const SessionMainService& line);
  Result<SessionDetail> removeMainService(const std::string& userId, const std::string& sessionId);
  Result<SessionDetail> addAdditionalService(const std::string& userId, const std::string& sessionId,
                                             const SessionAdditionalService& line);
  // A catalog entry already on the session is selected again, never added twice.
  Result<SessionDetail> addAdditionalServiceFromCatalog(const std::string& userId, const std::string& sessionId,
                                                        const std::string& additionalServiceId);
  Result<SessionDetail> updateAdditionalService(const std::string& userId, const std::string& lineId,
                                                const SessionAdditionalService& line);
  Result<SessionDetail> deleteAdditionalService(const std::string& userId, const std::string& lineId);
  Result<SessionDetail> clearAdditionalServices(const std::string& userId, const std::string& sessionId);
  Result<SessionDetail> applyTemplate(const std::string& userId, const std::string& sessionId,
                                      const std::string& templateId);
  Result<SessionDetail> chooseNoTemplate(const std::string& userId, const std::string& sessionId);
  // Applies the user's default template once, to an untouched unbilled session without
  // services; answers whether it did.
  Result<std::pair<bool, SessionDetail>> applyDefaultTemplate(const std::string& userId, const std::string& sessionId);
  Result<SessionDetail> setCoverageProviders(const std::string& userId, const std::string& sessionId,
                                             std::vector<CoverageLinkWish> wishes);

  Result<SessionDetail> linkGoal(const std::string& userId, const std::string& sessionId, const std::string& goalId);
  Result<SessionDetail> unlinkGoal(const std::string& userId, const std::string& sessionId, const std::string& goalId);
  Result<SessionDetail> toggleGoalAchieved(const std::string& userId, const std::string& sessionId,
                                           const std::string& goalId);
  Result<SessionDetail> linkEvent(const std::string& userId, const std::string& sessionId, const std::string& eventId);
  Result<SessionDetail> unlinkEvent(const std::string& userId, const std::string& sessionId,
                                    const std::string& eventId);
  Result<SessionDetail> setMetricValue(const std::string& userId, const std::string& sessionId,
                                       const std::string& metricId, std::int64_t value);

  const TimeZone& zone() const { return zone_; }

 private:
  std::int64_t nowSeconds() const;
  Result<Session> requireSession(const std::string& userId, const std::string& id);
  // The session, refused when it is billed or linked to a transaction.
  Result<Session> requireUnbilled(const std::string& userId, const std::string& id, std::string_view refusal);
  Result<std::string> codeNameOf(const std::string& userId, const std::string& profileId);
  Result<std::vector<SessionRename>> renumberInside(const std::string& profileId, const std::string& codeName);
  Result<void> servicesChanged(const std::string& sessionId);
  // Runs `write` on the unbilled session in a transaction, then the services seam.
  template <class Write>
  Result<SessionDetail> editServices(const std::string& userId, const std::string& sessionId, Write&& write);
  template <class Write>
  Result<SessionDetail> editLinks(const std::string& userId, const std::string& sessionId, Write&& write);
  Result<void> applyTemplateInside(const std::string& userId, const Session& session, const std::string& templateId);

  db::DatabaseClient& database_;
  const Clock& clock_;
  const TimeZone& zone_;
  std::shared_ptr<const SessionSeams> seams_;
  SessionRepository repository_;
};

// The numbering view of stored sessions.
std::vector<NumberedSession> numberedSessions(const std::vector<Session>& sessions, const TimeZone& zone);

}  // namespace caravell::sessions
