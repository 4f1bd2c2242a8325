#pragma once
// Every calendar read and write of the screen. Each write is one transaction: the
// appointment rows, the sessions they schedule and whatever joined features do through
// the session seams commit together or not at all (a 100-session series too), so a
// failed step leaves nothing behind and a retry makes no duplicates. Committed changes
// then go to the outbox.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "common/result.hpp"
#include "db/database_client.hpp"
#include "features/calendar/data/appointment_repository.hpp"
#include "features/calendar/domain/appointment.hpp"
#include "features/calendar/domain/calendar_outbox.hpp"
#include "features/calendar/domain/recurrence_rule.hpp"
#include "features/sessions/application/session_use_cases.hpp"
#include "platform/clock.hpp"
#include "platform/time_zone.hpp"

namespace caravell::calendar {

inline constexpr std::size_t kMaxSeriesSessions = 100;
inline constexpr std::string_view kDefaultPlaceholder = "Session";
inline constexpr std::string_view kDefaultCopySuffix = "Copy";

// One box on the grid: a row, or one occurrence of a recurring master.
struct CalendarEvent {
  Appointment appointment;
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::optional<std::string> instanceDate{};  // set for occurrences of a master
};

// A session without appointment, shown read-only.
struct PastSession {
  std::string sessionId{};
  std::string profileId{};
  std::string sessionName{};
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::string title{};
  std::optional<std::string> mainServiceTitle{};
};

struct CalendarRange {
  std::vector<CalendarEvent> events{};
  std::vector<PastSession> pastSessions{};
};

struct SessionContextInfo {
  std::optional<sessions::Session> session{};
  std::optional<sessions::SessionMainService> mainService{};
  bool askScope = false;
  bool clientLocked = false;
  std::int64_t seriesSize = 0;
};

// What the form changes; absent fields stay.
struct AppointmentChanges {
  std::optional<std::string> subject{};
  std::optional<std::int64_t> start{};
  std::optional<std::int64_t> end{};
  std::optional<bool> isAllDay{};
  std::optional<std::optional<std::string>> notes{};
  std::optional<std::string> color{};
  std::optional<std::string> profileId{};  // session appointments: a transfer
  std::optional<bool> isOnlineSession{};
};

struct NewAppointment {
  std::string subject{};
  std::int64_t start = 0;
  std::int64_t end = 0;
  bool isAllDay = false;
  std::optional<std::string> notes{};
  std::string color{kDefaultColor};
  std::optional<RecurrenceRule> recurrence{};
};

struct NewSessionAppointment {
  std::string profileId{};
  std::int64_t start = 0;
  std::string color{kDefaultColor};
  std::optional<std::string> notes{};
  bool isOnlineSession = false;
  std::optional<sessions::SessionMainService> mainService{};
  std::vector<sessions::SessionAdditionalService> additionalServices{};
  std::optional<RecurrenceRule> recurrence{};
  std::string placeholder{kDefaultPlaceholder};
};

struct Deletion {
  std::vector<std::string> appointmentIds{};
  std::vector<std::string> sessionIds{};
};

// Who is logged in, for hooks that run inside another feature's write.
using CurrentUser = std::function<std::optional<std::string>()>;

class CalendarUseCases {
 public:
  CalendarUseCases(db::DatabaseClient& database, const Clock& clock, const TimeZone& zone,
                   std::shared_ptr<sessions::SessionUseCases> sessions, std::shared_ptr<CalendarOutbox> outbox,
                   CurrentUser currentUser);

  // ---- reads ----
  Result<std::vector<Appointment>> getAll();
  Result<std::optional<Appointment>> getById(const std::string& id);
  Result<std::vector<Appointment>> getByProfileId(const std::string& userId, const std::string& profileId);
  // Rows overlapping [from, to), occurrences of every master reaching it, and the
  // sessions in it without appointment; by start.
  Result<CalendarRange> getRange(const std::string& userId, std::int64_t from, std::int64_t to);
  Result<SessionContextInfo> sessionContext(const std::string& userId, const std::string& id);
  // Changed occurrences of the master starting at or after the instance.
  Result<std::int64_t> splitOverwriteCount(const std::string& masterId, const std::string& instanceDate);
  Result<std::optional<std::string>> detectMainService(const std::string& userId, const std::string& title);

  // ---- writes ----
  Result<Appointment> create(const NewAppointment& input);
  Result<Appointment> update(const std::string& userId, const std::string& id, const AppointmentChanges& changes);
  Result<Appointment> resize(const std::string& id, std::int64_t end);
  Result<Deletion> remove(const std::string& userId, const std::string& id);
  Result<Appointment> editOccurrence(const std::string& masterId, const std::string& instanceDate, EditScope scope,
                                     const AppointmentChanges& changes);
  Result<Deletion> deleteOccurrence(const std::string& masterId, const std::string& instanceDate, EditScope scope);
  Result<std::vector<Appointment>> createSession(const std::string& userId, const NewSessionAppointment& input);
  Result<std::vector<Appointment>> extendToSeries(const std::string& userId, const std::string& id,
                                                  const RecurrenceRule& rule, const std::string& placeholder);
  Result<Appointment> convertToSession(const std::string& userId, const std::string& id, const std::string& profileId,
                                       const std::optional<std::string>& mainServiceId,
                                       const std::string& placeholder);
  Result<Appointment> duplicate(const std::string& userId, const std::string& id, std::optional<std::int64_t> start,
                                const std::string& copySuffix, const std::string& placeholder);
  Result<std::vector<Appointment>> editSessionSeries(const std::string& userId, const std::string& id,
                                                     const std::string& instanceDate, EditScope scope,
                                                     const AppointmentChanges& changes);
  Result<Deletion> deleteSessionSeries(const std::string& userId, const std::string& id,
                                       const std::string& instanceDate, EditScope scope);

  // ---- hooks inside session and client writes ----
  Result<void> sessionCreated(const sessions::Session& session);
  Result<void> sessionScheduleChanged(const sessions::Session& after);
  Result<void> sessionServicesChanged(const sessions::Session& session);
  Result<void> sessionTransferred(const sessions::Session& after);
  Result<void> sessionDeleted(const sessions::Session& session);
  Result<void> profileDeleted(const std::string& profileId);

  const TimeZone& zone() const { return zone_; }

 private:
  TimeZone zoneNamed(const std::string& name);
  std::int64_t nowSeconds() const;
  Result<Appointment> require(const std::string& id);
  Result<std::string> codeNameOf(const std::string& userId, const std::string& profileId);
  // Session + services + appointment, linked; inside the caller's transaction.
  Result<Appointment> createSessionPair(db::Transaction& tx, const std::string& userId,
                                        const NewSessionAppointment& input, std::int64_t start,
                                        const std::optional<std::string>& seriesKey,
                                        const std::optional<std::string>& subjectSuffix);
  // One pair per start, all in the caller's transaction and series.
  Result<std::vector<Appointment>> createSessionPairs(db::Transaction& tx, const std::string& userId,
                                                      const NewSessionAppointment& input,
                                                      const std::vector<std::int64_t>& starts,
                                                      const std::optional<std::string>& seriesKey);
  // The appointment following its session's start, end and subject.
  Result<void> followSession(const std::string& userId, const sessions::Session& session, bool retitle);
  void publish(std::vector<CalendarChange> changes);
  // The same change for each appointment, as one batch.
  void publishEach(ChangeKind kind, const std::vector<Appointment>& appointments);
  void publishEach(ChangeKind kind, const std::vector<std::string>& appointmentIds);
  Result<Deletion> deleteSessions(db::Transaction& tx, const std::string& userId,
                                  const std::vector<sessions::Session>& sessions,
                                  std::vector<sessions::AfterSessionDeleted>& afterwards);

  db::DatabaseClient& database_;
  const Clock& clock_;
  const TimeZone& zone_;
  std::shared_ptr<sessions::SessionUseCases> sessions_;
  std::shared_ptr<CalendarOutbox> outbox_;
  CurrentUser currentUser_;
  AppointmentRepository repository_;
  std::mutex zonesMutex_;
  std::map<std::string, TimeZone> zones_;
};

}  // namespace caravell::calendar
