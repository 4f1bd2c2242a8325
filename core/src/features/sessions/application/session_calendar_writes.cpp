// The session writes the calendar runs inside its own transactions.
#include "features/sessions/application/session_use_cases.hpp"
#include "features/sessions/domain/session_name.hpp"

namespace caravell::sessions {
namespace {

// Whole seconds since the epoch, the unit the date and time columns hold.
std::int64_t toSeconds(TimePoint time) {
  return std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
}

}  // namespace

// Moves a session to a new start and writes only what changes: the name, whose date part follows
// the new local day, the date and time columns, and the series exception flag. The transaction
// parameter is not used in the body, so the writes run in whatever transaction the caller has
// open.
Result<Session> SessionUseCases::moveTo(db::Transaction&, const std::string& userId, const std::string& id,
                                        TimePoint start, bool markSeriesException) {
  auto before = requireUnbilled(userId, id, "Billed sessions can't be changed");
  if (!before) return before;
  const std::int64_t startSeconds = toSeconds(start);
  std::vector<std::pair<std::string, db::Value>> columns;
  const std::string name = withUpdatedSessionNameDate(before->sessionName, zone_.localDay(start));
  if (name != before->sessionName) columns.emplace_back("session_name", name);
  // Either column differing counts as a move, and both are then set to the same start second.
  const bool moved = before->date != startSeconds || before->time != startSeconds;
  if (moved) {
    columns.emplace_back("date", startSeconds);
    columns.emplace_back("time", startSeconds);
  }
  // Only a series member not yet marked becomes an exception; moving it again adds nothing for
  // this flag.
  if (markSeriesException && before->recurrenceId && !before->recurrenceException) {
    columns.emplace_back("recurrence_exception", true);
  }
  // Nothing changed: the session is returned as read, with no write and no new change time.
  if (columns.empty()) return before;
  if (auto written = repository_.update(id, columns, nowSeconds()); !written) return err(written.error());
  auto after = requireSession(userId, id);
  if (!after) return after;
  if (moved) {
    // Each schedule hook sees the session before and after the move; the first failure returns its
    // error, and later hooks do not run.
    for (const auto& hook : seams_->scheduleChanged) {
      if (auto done = hook(*before, *after); !done) return err(done.error());
    }
    auto codeName = codeNameOf(userId, before->profileId);
    if (!codeName) return err(codeName.error());
    // Renumbering within the profile may change the moved session's row, so it is read once more
    // before returning.
    if (auto renumbered = renumberInside(before->profileId, *codeName); !renumbered) return err(renumbered.error());
    return requireSession(userId, id);
  }
  return after;
}

Result<Session> SessionUseCases::setSeries(db::Transaction&, const std::string& userId, const std::string& id,
                                           const std::optional<std::string>& recurrenceId, bool recurrenceException) {
  auto before = requireSession(userId, id);
  if (!before) return before;
  // An unchanged series link and flag answer the stored session without a write.
  if (before->recurrenceId == recurrenceId && before->recurrenceException == recurrenceException) return before;
  auto written = repository_.update(
      id, {{"recurrence_id", db::Value(recurrenceId)}, {"recurrence_exception", recurrenceException}}, nowSeconds());
  if (!written) return err(written.error());
  return requireSession(userId, id);
}

Result<void> SessionUseCases::setMainService(db::Transaction&, const std::string& userId,
                                             const std::string& sessionId, const SessionMainService& line) {
  auto session = requireUnbilled(userId, sessionId, "Billed sessions' services cannot be changed");
  if (!session) return err(session.error());
  auto replaced = repository_.replaceMainService(sessionId, line, nowSeconds());
  if (!replaced) return err(replaced.error());
  // The result of servicesChanged for the session becomes this method's result.
  return servicesChanged(sessionId);
}

Result<void> SessionUseCases::addAdditionalService(db::Transaction&, const std::string& userId,
                                                   const std::string& sessionId, const SessionAdditionalService& line) {
  auto session = requireUnbilled(userId, sessionId, "Billed sessions' services cannot be changed");
  if (!session) return err(session.error());
  auto existing = repository_.additionalServices(sessionId);
  if (!existing) return err(existing.error());
  SessionAdditionalService added = line;
  // The new line goes last: with three lines stored at orders 0 to 2, it gets display order 3.
  added.displayOrder = static_cast<std::int64_t>(existing->size());
  auto inserted = repository_.insertAdditionalService(sessionId, added, nowSeconds());
  if (!inserted) return err(inserted.error());
  return servicesChanged(sessionId);
}

Result<void> SessionUseCases::attachAppointment(const std::string& sessionId,
                                                const std::optional<std::string>& appointmentId) {
  // An empty appointment id writes NULL, detaching the session from any appointment.
  auto written = repository_.update(sessionId, {{"appointment_id", db::Value(appointmentId)}}, nowSeconds());
  if (!written) return err(written.error());
  return {};
}

Result<std::optional<SessionMainService>> SessionUseCases::mainServiceOf(const std::string& sessionId) {
  return repository_.mainService(sessionId);
}

}  // namespace caravell::sessions
