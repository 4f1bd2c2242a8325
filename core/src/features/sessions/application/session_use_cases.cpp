/*
 * Carries out the user-facing operations on sessions: reading them, creating, editing, deleting,
 * transferring and renumbering them, and editing their service snapshots, template choice,
 * coverage providers, goals, events and metric values. Writes run in database_.withTransaction
 * through one repository_ built on the database client. A write loads and checks the session,
 * changes rows, calls the matching seam hooks, then renumbers the affected profiles' session names
 * chronologically and rereads the result. Service and link edits return a detail read after the
 * transaction; delete clean-up runs only once it succeeds.
 */
#include "features/sessions/application/session_use_cases.hpp"

#include <algorithm>
#include <map>

#include "common/logger.hpp"
#include "common/unicode_text.hpp"
#include "features/profiles/data/profile_repository.hpp"
#include "features/service_templates/data/service_template_repository.hpp"
#include "features/services/data/catalog_repository.hpp"
#include "features/sessions/domain/session_name.hpp"
#include "features/sessions/domain/session_snapshots.hpp"
#include "platform/uuid.hpp"

namespace caravell::sessions {
namespace {

using std::chrono::seconds;

// Uses the session not-found code for every entity, so a missing goal, template or catalog entry
// carries the same code as a missing session.
Failure notFound(const std::string& what) {
  return makeFailure(FailureKind::NotFound, what + " not found", std::string(kSessionNotFoundCode));
}

Failure sessionNotFound(const std::string& id) { return notFound("Session " + id); }

Failure billedRefusal(std::string_view message) {
  return makeFailure(FailureKind::Validation, std::string(message), std::string(kSessionBilledCode));
}

// duration_cast truncates toward zero, so sub-second parts are dropped; fromSeconds below is its
// inverse at whole-second precision.
std::int64_t toSeconds(TimePoint time) {
  return std::chrono::duration_cast<seconds>(time.time_since_epoch()).count();
}

TimePoint fromSeconds(std::int64_t value) { return TimePoint{seconds{value}}; }

}  // namespace

TimePoint roundToQuarterHour(TimePoint time) {
  using std::chrono::milliseconds;
  constexpr std::int64_t kQuarter = 15 * 60 * 1000;
  const auto ms = std::chrono::duration_cast<milliseconds>(time.time_since_epoch()).count();
  const std::int64_t shifted = ms + kQuarter / 2;
  const std::int64_t floored = (shifted >= 0 ? shifted : shifted - kQuarter + 1) / kQuarter * kQuarter;
  return TimePoint{milliseconds{floored}};
}

// Each session's stored date and time are combined in the zone into one instant, the form the
// numbering helpers compare; the billed flag travels with it.
std::vector<NumberedSession> numberedSessions(const std::vector<Session>& sessions, const TimeZone& zone) {
  std::vector<NumberedSession> numbered;
  numbered.reserve(sessions.size());
  for (const auto& s : sessions) {
    numbered.push_back({s.id, s.sessionName, toSeconds(zone.combine(fromSeconds(s.date), fromSeconds(s.time))),
                        s.isBilledOrInvoiced()});
  }
  return numbered;
}

// A null seams pointer becomes empty seams, so every hook loop below can iterate without a null
// check.
SessionUseCases::SessionUseCases(db::DatabaseClient& database, const Clock& clock, const TimeZone& zone,
                                 std::shared_ptr<const SessionSeams> seams)
    : database_(database),
      clock_(clock),
      zone_(zone),
      seams_(seams ? std::move(seams) : std::make_shared<const SessionSeams>()),
      repository_(database) {}

std::int64_t SessionUseCases::nowSeconds() const { return toSeconds(clock_.now()); }

// ---- reads ----

Result<std::vector<Session>> SessionUseCases::getAll(const std::string& userId, const std::string& profileId,
                                                     const SessionFilter& filter) {
  SessionListQuery query;
  query.billedFilter = filter.billedFilter;
  // The search term is trimmed first, so a term of only spaces ends up empty.
  query.searchTerm = trimText(filter.searchTerm);
  if (filter.startDate) query.fromInstant = toSeconds(zone_.startOfDay(*filter.startDate));
  // The end day is inclusive: the range stops at the start of the following day, so a session late
  // on the end day is still listed.
  if (filter.endDate) query.untilInstant = toSeconds(zone_.startOfDay(filter.endDate->next()));
  auto sessions = repository_.listForProfile(userId, profileId, query);
  if (!sessions) return sessions;
  // Sorting happens in memory after the query, in the zone, by the filter's sort key.
  sortSessions(*sessions, filter.sortBy, zone_);
  return sessions;
}

Result<std::optional<Session>> SessionUseCases::getById(const std::string& userId, const std::string& id) {
  return repository_.findById(userId, id);
}

Result<std::optional<Session>> SessionUseCases::getByAppointmentId(const std::string& userId,
                                                                   const std::string& appointmentId) {
  return repository_.findByAppointmentId(userId, appointmentId);
}

Result<std::vector<Session>> SessionUseCases::getInDateRange(const std::string& userId, std::int64_t start,
                                                             std::int64_t end) {
  return repository_.inDateRange(userId, start, end);
}

Result<std::vector<Session>> SessionUseCases::getUnbilledSessions(const std::string& userId) {
  return repository_.unbilled(userId);
}

Result<std::int64_t> SessionUseCases::getCount(const std::string& userId) { return repository_.count(userId); }

Result<std::vector<Session>> SessionUseCases::getByRecurrenceId(const std::string& userId,
                                                                const std::string& recurrenceId) {
  return repository_.byRecurrenceId(userId, recurrenceId);
}

Result<SessionDetail> SessionUseCases::getDetail(const std::string& userId, const std::string& id) {
  // Statement by statement, so a joined feature may read a detail inside its own transaction.
  auto session = requireSession(userId, id);
  if (!session) return err(session.error());
  SessionDetail detail;
  detail.session = std::move(*session);
  auto main = repository_.mainService(id);
  if (!main) return err(main.error());
  detail.mainService = std::move(*main);
  auto additional = repository_.additionalServices(id);
  if (!additional) return err(additional.error());
  detail.additionalServices = std::move(*additional);
  auto coverage = repository_.coverageProviders(id);
  if (!coverage) return err(coverage.error());
  detail.coverageProviders = std::move(*coverage);
  auto goals = repository_.goals(id);
  if (!goals) return err(goals.error());
  detail.goals = std::move(*goals);
  auto events = repository_.events(id);
  if (!events) return err(events.error());
  detail.events = std::move(*events);
  auto metrics = repository_.metricValues(id);
  if (!metrics) return err(metrics.error());
  detail.metricValues = std::move(*metrics);
  // The listed amount is replaced by the gross of the snapshots just read, so the detail shows the
  // live total rather than a stored figure.
  detail.total = computeSessionServicesTotal(detail.mainService, detail.additionalServices);
  detail.session.amount = formatSessionAmount(detail.total.gross);
  return detail;
}

Result<bool> SessionUseCases::isSessionNumberTaken(const std::string& userId, const std::string& profileId,
                                                   std::int64_t number, CivilDay day,
                                                   const std::optional<std::string>& exceptSessionId) {
  // The code name itself is not used; the lookup makes a missing or foreign profile fail with
  // PROFILE_NOT_FOUND before any counting.
  auto codeName = codeNameOf(userId, profileId);
  if (!codeName) return err(codeName.error());
  auto all = repository_.allOfProfile(profileId);
  if (!all) return err(all.error());
  // Without an excepted session an empty id is passed, which is meant to match no session.
  return sessions::isSessionNumberTaken(numberedSessions(*all, zone_), number, day, zone_,
                                        exceptSessionId.value_or(""));
}

// ---- helpers ----

Result<Session> SessionUseCases::requireSession(const std::string& userId, const std::string& id) {
  // findById is scoped to the user, so another user's session is reported as not found.
  auto found = repository_.findById(userId, id);
  if (!found) return err(found.error());
  if (!*found) return err(sessionNotFound(id));
  return std::move(**found);
}

Result<Session> SessionUseCases::requireUnbilled(const std::string& userId, const std::string& id,
                                                 std::string_view refusal) {
  auto session = requireSession(userId, id);
  if (!session) return session;
  // Any billed or invoiced session is refused with the caller's message and kSessionBilledCode,
  // leaving the caller to name the action.
  if (session->isBilledOrInvoiced()) return err(billedRefusal(refusal));
  return session;
}

Result<std::string> SessionUseCases::codeNameOf(const std::string& userId, const std::string& profileId) {
  profiles::ProfileRepository profiles(database_);
  auto profile = profiles.findById(userId, profileId);
  if (!profile) return err(profile.error());
  if (!*profile) return err(makeFailure(FailureKind::NotFound, "Profile not found", "PROFILE_NOT_FOUND"));
  return (*profile)->codeName;
}

// planRenumbering lists only the sessions whose names must change; each is written in turn and the
// first failure aborts, with its message prefixed so the cause of a failed create, update or
// delete is visible. The renames are returned for callers that report them.
Result<std::vector<SessionRename>> SessionUseCases::renumberInside(const std::string& profileId,
                                                                   const std::string& codeName) {
  auto all = repository_.allOfProfile(profileId);
  if (!all) return err(all.error());
  auto renames = planRenumbering(numberedSessions(*all, zone_), codeName);
  const auto now = nowSeconds();
  for (const auto& rename : renames) {
    auto written = repository_.update(rename.id, {{"session_name", rename.name}}, now);
    if (!written) {
      Failure failure = written.error();
      failure.message = "Failed to renumber session counters to chronological order: " + failure.message;
      return err(std::move(failure));
    }
  }
  return renames;
}

Result<void> SessionUseCases::servicesChanged(const std::string& sessionId) {
  // With no hooks registered the session is not even read.
  if (seams_->servicesChanged.empty()) return {};
  auto session = repository_.findAnyById(sessionId);
  if (!session) return err(session.error());
  if (!*session) return err(sessionNotFound(sessionId));
  for (const auto& hook : seams_->servicesChanged) {
    if (auto done = hook(**session); !done) return done;
  }
  return {};
}

// Inside one transaction: the session must belong to the user and be unbilled, write changes the
// snapshots, and the servicesChanged hooks run last. Any failing step returns its error from the
// lambda, and the detail read is then skipped; on success the detail is read after the
// transaction.
template <class Write>
Result<SessionDetail> SessionUseCases::editServices(const std::string& userId, const std::string& sessionId,
                                                    Write&& write) {
  auto written = database_.withTransaction([&](db::Transaction&) -> Result<void> {
    auto session = requireUnbilled(userId, sessionId, "Billed sessions' services cannot be changed");
    if (!session) return err(session.error());
    if (auto done = write(*session); !done) return done;
    return servicesChanged(sessionId);
  });
  if (!written) return err(written.error());
  return getDetail(userId, sessionId);
}

// Unlike editServices there is no billed check and no hook, so goals, events and metrics stay
// editable on billed sessions.
template <class Write>
Result<SessionDetail> SessionUseCases::editLinks(const std::string& userId, const std::string& sessionId,
                                                 Write&& write) {
  auto written = database_.withTransaction([&](db::Transaction&) -> Result<void> {
    auto session = requireSession(userId, sessionId);
    if (!session) return err(session.error());
    return write(*session);
  });
  if (!written) return err(written.error());
  return getDetail(userId, sessionId);
}

// ---- session writes ----

Result<Session> SessionUseCases::create(const std::string& userId, const CreateSessionInput& input) {
  return database_.withTransaction([&](db::Transaction& tx) { return create(tx, userId, input); });
}

Result<Session> SessionUseCases::create(db::Transaction&, const std::string& userId, const CreateSessionInput& input) {
  {
    auto codeName = codeNameOf(userId, input.profileId);
    if (!codeName) return err(codeName.error());
    auto all = repository_.allOfProfile(input.profileId);
    if (!all) return err(all.error());
    // Without a start the clock's now is rounded to the nearest quarter hour, e.g. 14:52 becomes
    // 14:45.
    const TimePoint start = input.start ? *input.start : roundToQuarterHour(clock_.now());
    const std::int64_t startSeconds = toSeconds(start);
    // A blank or missing name falls back to a generated one built from the next free counter for
    // that start and the local day.
    std::string name = input.sessionName ? trimText(*input.sessionName) : std::string();
    if (name.empty()) {
      const auto counter = counterForNewSession(numberedSessions(*all, zone_), startSeconds);
      name = buildSessionName(*codeName, counter, zone_.localDay(start));
    }
    // date and time both hold the start instant; later reads combine them in the zone.
    const NewSessionRow row{.id = newUuidV4(),
                            .profileId = input.profileId,
                            .sessionName = name,
                            .date = startSeconds,
                            .time = startSeconds,
                            .appointmentId = input.appointmentId,
                            .recurrenceId = input.recurrenceId,
                            .now = nowSeconds()};
    if (auto inserted = repository_.insert(row); !inserted) return err(inserted.error());
    // Reread so the created hooks see the row as stored, with its defaults.
    auto created = repository_.findAnyById(row.id);
    if (!created) return err(created.error());
    if (!*created) return err(sessionNotFound(row.id));
    for (const auto& hook : seams_->created) {
      if (auto done = hook(**created); !done) return err(done.error());
    }
    // Renumbering can rename the new session itself, which is why the final read comes after it.
    if (auto renumbered = renumberInside(input.profileId, *codeName); !renumbered) return err(renumbered.error());
    return requireSession(userId, row.id);
  }
}

Result<Session> SessionUseCases::update(const std::string& userId, const std::string& id, const SessionChange& change) {
  // The range is checked before any transaction opens, so an out-of-range number costs no database
  // work.
  if (change.number && (*change.number < 1 || *change.number > kMaxSessionCounter)) {
    return err(makeFailure(FailureKind::Validation, "The session number must be a whole number from 1",
                           std::string(kSessionNumberRequiredCode)));
  }
  return database_.withTransaction([&](db::Transaction&) -> Result<Session> {
    auto found = requireSession(userId, id);
    if (!found) return err(found.error());
    const Session before = std::move(*found);
    // A billed session may still change its custom name; number, day, time and the finance
    // exclusion are refused.
    if (before.isBilledOrInvoiced() && (change.number || change.day || change.time || change.excludedFromFinances)) {
      return err(billedRefusal("Billed sessions can't be changed"));
    }
    auto codeName = codeNameOf(userId, before.profileId);
    if (!codeName) return err(codeName.error());

    // Day and time of day are compared in the local zone, so the same instant never counts as a
    // change.
    const TimePoint date = fromSeconds(before.date);
    const CivilDay oldDay = zone_.localDay(date);
    const CivilDay newDay = change.day.value_or(oldDay);
    const bool dayChanged = newDay != oldDay;
    const auto oldTimeOfDay = zone_.localTimeOfDay(fromSeconds(before.time));
    const seconds newTimeOfDay = change.time ? seconds(*change.time) : oldTimeOfDay;
    const bool timeChanged = newTimeOfDay != oldTimeOfDay;

    // The counter comes from the requested number or, failing that, from the standard name.
    // Example: a name parsed with counter 3 and a requested number 3 is no number change;
    // requested 4 is.
    const auto parsed = parseStandardSessionName(before.sessionName);
    std::optional<std::int64_t> counter = change.number;
    if (!counter && parsed) counter = parsed->counter;
    const bool numberChanged = change.number && (!parsed || parsed->counter != *change.number);

    std::vector<std::pair<std::string, db::Value>> columns;
    std::string name = before.sessionName;
    if (numberChanged || dayChanged) {
      // A name that does not parse and no requested number leave no counter, so neither the number
      // nor the day can change.
      if (!counter) {
        return err(makeFailure(FailureKind::Validation, "The session needs a number before its day can change",
                               std::string(kSessionNumberRequiredCode)));
      }
      // The number is checked on the day the session will be on.
      auto all = repository_.allOfProfile(before.profileId);
      if (!all) return err(all.error());
      if (sessions::isSessionNumberTaken(numberedSessions(*all, zone_), *counter, newDay, zone_, id)) {
        Failure taken = makeFailure(FailureKind::Validation,
                                    "Session number " + std::to_string(*counter) + " is already used for this client",
                                    std::string(kSessionNumberTakenCode));
        taken.details["number"] = *counter;
        return err(std::move(taken));
      }
      // A day change rebuilds the whole standard name for the new day; a number change alone swaps
      // the counter inside the existing name.
      name = dayChanged ? buildSessionName(*codeName, *counter, newDay)
                        : sessionNameWithCounter(before.sessionName, *counter, *codeName, oldDay);
      if (name != before.sessionName) columns.emplace_back("session_name", name);
    }
    if (dayChanged) columns.emplace_back("date", toSeconds(zone_.startOfDay(newDay)));
    // time holds the full instant of the new day at the new time of day, so it is rewritten when
    // either part changes.
    if (dayChanged || timeChanged) columns.emplace_back("time", toSeconds(zone_.at(newDay, newTimeOfDay)));
    if (change.customName) {
      // The outer optional asks for a change; an empty inner value, a blank text or a text equal
      // to the session name clears the custom name to null.
      std::string custom = change.customName->has_value() ? trimText(**change.customName) : std::string();
      std::optional<std::string> stored;
      if (!custom.empty() && custom != name) stored = custom;
      if (stored != before.customName) columns.emplace_back("custom_name", db::Value(stored));
    }
    if (change.excludedFromFinances && *change.excludedFromFinances != before.excludedFromFinances) {
      columns.emplace_back("excluded_from_finances", *change.excludedFromFinances);
    }
    // Nothing changed: the session is returned as read, with no write, hook or renumbering.
    if (columns.empty()) return before;
    if (auto written = repository_.update(id, columns, nowSeconds()); !written) return err(written.error());
    auto after = requireSession(userId, id);
    if (!after) return after;
    // Hooks receive both the old and the new session, and run only for schedule changes.
    if (dayChanged || timeChanged) {
      for (const auto& hook : seams_->scheduleChanged) {
        if (auto done = hook(before, *after); !done) return err(done.error());
      }
    }
    // A new day, time or name can change the chronological order, so the profile is renumbered and
    // the session reread.
    if (dayChanged || timeChanged || name != before.sessionName) {
      if (auto renumbered = renumberInside(before.profileId, *codeName); !renumbered) return err(renumbered.error());
      return requireSession(userId, id);
    }
    return after;
  });
}

// Clean-up work collected inside the transaction runs only after it succeeds. Each item runs even
// if an earlier one throws; exceptions are logged and the delete still reports success. If the
// transaction fails no item runs.
Result<void> SessionUseCases::remove(const std::string& userId, const std::string& id) {
  std::vector<AfterSessionDeleted> afterwards;
  auto deleted = database_.withTransaction([&](db::Transaction& tx) -> Result<void> {
    auto after = remove(tx, userId, id);
    if (!after) return err(after.error());
    afterwards = std::move(*after);
    return {};
  });
  if (!deleted) return deleted;
  for (auto& work : afterwards) {
    try {
      work();
    } catch (const std::exception& e) {
      createLogger("sessions").warn("Clean-up after session delete failed (non-fatal)", e);
    }
  }
  return {};
}

Result<std::vector<AfterSessionDeleted>> SessionUseCases::remove(db::Transaction&, const std::string& userId,
                                                                 const std::string& id) {
  std::vector<AfterSessionDeleted> afterwards;
  auto deleted = [&]() -> Result<void> {
    auto session = requireUnbilled(userId, id, "Billed sessions cannot be deleted");
    if (!session) return err(session.error());
    auto codeName = codeNameOf(userId, session->profileId);
    if (!codeName) return err(codeName.error());
    // Participants run before the row is removed; each may return clean-up work, and any failure
    // aborts before anything is deleted.
    for (const auto& participant : seams_->deleteParticipants) {
      auto after = participant(*session);
      if (!after) return err(after.error());
      if (*after) afterwards.push_back(std::move(*after));
    }
    if (auto removed = repository_.remove(id); !removed) return err(removed.error());
    // The remaining sessions of the profile are renumbered, closing the gap the deleted one left.
    if (auto renumbered = renumberInside(session->profileId, *codeName); !renumbered) return err(renumbered.error());
    return {};
  }();
  if (!deleted) return err(deleted.error());
  return afterwards;
}

Result<Session> SessionUseCases::transfer(const std::string& userId, const std::string& id,
                                          const std::string& targetProfileId) {
  return database_.withTransaction([&](db::Transaction& tx) { return transfer(tx, userId, id, targetProfileId); });
}

Result<Session> SessionUseCases::transfer(db::Transaction&, const std::string& userId, const std::string& id,
                                          const std::string& targetProfileId) {
  {
    auto before = requireUnbilled(userId, id, "Billed sessions cannot be transferred to another client");
    if (!before) return before;
    auto targetCodeName = codeNameOf(userId, targetProfileId);
    // The target profile is checked before the same-profile case, so a missing target fails even
    // when nothing would move.
    if (!targetCodeName) return err(targetCodeName.error());
    // Transferring to its own profile returns the session unchanged, without hooks or renumbering.
    if (before->profileId == targetProfileId) return before;
    auto originCodeName = codeNameOf(userId, before->profileId);
    if (!originCodeName) return err(originCodeName.error());
    if (auto written = repository_.update(id, {{"profile_id", targetProfileId}}, nowSeconds()); !written) {
      return err(written.error());
    }
    auto after = requireSession(userId, id);
    if (!after) return after;
    for (const auto& hook : seams_->transferred) {
      if (auto done = hook(*before, *after); !done) return err(done.error());
    }
    // Both profiles are renumbered: the origin to close its gap, the target to fit the session
    // into its order.
    if (auto renumbered = renumberInside(before->profileId, *originCodeName); !renumbered) return err(renumbered.error());
    if (auto renumbered = renumberInside(targetProfileId, *targetCodeName); !renumbered) return err(renumbered.error());
    return requireSession(userId, id);
  }
}

Result<std::vector<SessionRename>> SessionUseCases::renumber(const std::string& userId, const std::string& profileId) {
  return database_.withTransaction([&](db::Transaction&) -> Result<std::vector<SessionRename>> {
    auto codeName = codeNameOf(userId, profileId);
    if (!codeName) return err(codeName.error());
    return renumberInside(profileId, *codeName);
  });
}

Result<SeriesDeletion> SessionUseCases::deleteSeries(const std::string& userId, const std::string& recurrenceId,
                                                     std::optional<std::int64_t> from) {
  std::vector<AfterSessionDeleted> afterwards;
  // Only sessions on or after from are removed when it is given; billed sessions are kept and
  // reported. Participants, removal and renumbering follow the same order as a single delete.
  auto deleted = database_.withTransaction([&](db::Transaction&) -> Result<SeriesDeletion> {
    auto series = repository_.byRecurrenceId(userId, recurrenceId);
    if (!series) return err(series.error());
    SeriesDeletion result;
    // Used as a set: each touched profile is renumbered once, in profile id order, after all
    // removals.
    std::map<std::string, bool> touchedProfiles;
    for (const auto& session : *series) {
      if (from && session.date < *from) continue;
      if (session.isBilledOrInvoiced()) {
        result.keptBilledSessionIds.push_back(session.id);
        continue;
      }
      for (const auto& participant : seams_->deleteParticipants) {
        auto after = participant(session);
        if (!after) return err(after.error());
        if (*after) afterwards.push_back(std::move(*after));
      }
      if (auto removed = repository_.remove(session.id); !removed) return err(removed.error());
      result.deletedSessionIds.push_back(session.id);
      if (session.appointmentId) result.appointmentIds.push_back(*session.appointmentId);
      touchedProfiles[session.profileId] = true;
    }
    for (const auto& [profileId, _] : touchedProfiles) {
      auto codeName = codeNameOf(userId, profileId);
      if (!codeName) return err(codeName.error());
      if (auto renumbered = renumberInside(profileId, *codeName); !renumbered) return err(renumbered.error());
    }
    return result;
  });
  // As with a single delete, clean-up runs only after the transaction succeeded, and its failures
  // are logged and swallowed.
  if (!deleted) return deleted;
  for (auto& work : afterwards) {
    try {
      work();
    } catch (const std::exception& e) {
      createLogger("sessions").warn("Clean-up after session delete failed (non-fatal)", e);
    }
  }
  return deleted;
}

// ---- services ----

Result<SessionDetail> SessionUseCases::setMainService(const std::string& userId, const std::string& sessionId,
                                                      const SessionMainService& line) {
  return editServices(userId, sessionId, [&](const Session&) -> Result<void> {
    // Replaces the main snapshot wholesale with the given line.
    auto replaced = repository_.replaceMainService(sessionId, line, nowSeconds());
    if (!replaced) return err(replaced.error());
    return {};
  });
}

Result<SessionDetail> SessionUseCases::setMainServiceFromCatalog(const std::string& userId,
                                                                 const std::string& sessionId,
                                                                 const std::string& mainServiceId) {
  return editServices(userId, sessionId, [&](const Session&) -> Result<void> {
    // The catalog lookup is scoped to the user; the snapshot starts at one unit.
    services::CatalogRepository catalog(database_, clock_, services::CatalogKind::Main);
    auto entry = catalog.getById(userId, mainServiceId);
    if (!entry) return err(entry.error());
    if (!*entry) return err(notFound("Main service " + mainServiceId));
    auto replaced = repository_.replaceMainService(sessionId, mainSnapshotOf(**entry, 1), nowSeconds());
    if (!replaced) return err(replaced.error());
    return {};
  });
}

Result<SessionDetail> SessionUseCases::updateMainService(const std::string& userId, const std::string& sessionId,
                                                         const SessionMainService& line) {
  return editServices(userId, sessionId, [&](const Session&) -> Result<void> {
    auto existing = repository_.mainService(sessionId);
    if (!existing) return err(existing.error());
    if (!*existing) return err(notFound("Main service of session " + sessionId));
    const auto now = nowSeconds();
    if (auto written = repository_.overwriteMainService(sessionId, line, now); !written) return err(written.error());
    // When the unit count changes, the coverage providers' counts are set to the new units within
    // the same transaction.
    if ((*existing)->units != line.units) return repository_.setCoverageCounts(sessionId, line.units, now);
    return {};
  });
}

Result<SessionDetail> SessionUseCases::removeMainService(const std::string& userId, const std::string& sessionId) {
  return editServices(userId, sessionId, [&](const Session&) -> Result<void> {
    auto removed = repository_.removeMainService(sessionId);
    if (!removed) return err(removed.error());
    return {};
  });
}

Result<SessionDetail> SessionUseCases::addAdditionalService(const std::string& userId, const std::string& sessionId,
                                                            const SessionAdditionalService& line) {
  return editServices(userId, sessionId, [&](const Session&) -> Result<void> {
    auto existing = repository_.additionalServices(sessionId);
    if (!existing) return err(existing.error());
    SessionAdditionalService added = line;
    // The new line goes at the end: with two existing lines its display order is 2.
    added.displayOrder = static_cast<std::int64_t>(existing->size());
    auto inserted = repository_.insertAdditionalService(sessionId, added, nowSeconds());
    if (!inserted) return err(inserted.error());
    return {};
  });
}

Result<SessionDetail> SessionUseCases::addAdditionalServiceFromCatalog(const std::string& userId,
                                                                       const std::string& sessionId,
                                                                       const std::string& additionalServiceId) {
  return editServices(userId, sessionId, [&](const Session&) -> Result<void> {
    services::CatalogRepository catalog(database_, clock_, services::CatalogKind::Additional);
    auto entry = catalog.getById(userId, additionalServiceId);
    if (!entry) return err(entry.error());
    if (!*entry) return err(notFound("Additional service " + additionalServiceId));
    auto existing = repository_.additionalServices(sessionId);
    if (!existing) return err(existing.error());
    const auto now = nowSeconds();
    // A catalog service already on the session is not added twice: a selected line is left as is,
    // a deselected one is selected again. Otherwise a new selected line with quantity 1 is
    // appended.
    for (const auto& line : *existing) {
      if (line.additionalServiceId != additionalServiceId) continue;
      if (line.isSelected) return {};
      SessionAdditionalService selected = line;
      selected.isSelected = true;
      auto written = repository_.overwriteAdditionalService(line.id, selected, now);
      if (!written) return err(written.error());
      return {};
    }
    auto inserted = repository_.insertAdditionalService(
        sessionId, additionalSnapshotOf(**entry, 1, true, static_cast<std::int64_t>(existing->size())), now);
    if (!inserted) return err(inserted.error());
    return {};
  });
}

Result<SessionDetail> SessionUseCases::updateAdditionalService(const std::string& userId, const std::string& lineId,
                                                               const SessionAdditionalService& line) {
  // The line is read before the transaction only to find its session; the zero-row check below
  // covers a line deleted in between.
  auto existing = repository_.additionalService(lineId);
  if (!existing) return err(existing.error());
  if (!*existing) return err(notFound("Additional service " + lineId));
  return editServices(userId, (*existing)->sessionId, [&](const Session&) -> Result<void> {
    auto written = repository_.overwriteAdditionalService(lineId, line, nowSeconds());
    if (!written) return err(written.error());
    if (*written == 0) return err(notFound("Additional service " + lineId));
    return {};
  });
}

Result<SessionDetail> SessionUseCases::deleteAdditionalService(const std::string& userId, const std::string& lineId) {
  auto existing = repository_.additionalService(lineId);
  if (!existing) return err(existing.error());
  if (!*existing) return err(notFound("Additional service " + lineId));
  return editServices(userId, (*existing)->sessionId, [&](const Session&) -> Result<void> {
    auto deleted = repository_.deleteAdditionalService(lineId);
    if (!deleted) return err(deleted.error());
    if (*deleted == 0) return err(notFound("Additional service " + lineId));
    return {};
  });
}

Result<SessionDetail> SessionUseCases::clearAdditionalServices(const std::string& userId,
                                                               const std::string& sessionId) {
  return editServices(userId, sessionId, [&](const Session&) -> Result<void> {
    auto cleared = repository_.clearAdditionalServices(sessionId);
    if (!cleared) return err(cleared.error());
    return {};
  });
}

// Replaces all service snapshots with the template's: catalog entries deleted since are skipped,
// the main snapshot is replaced or removed, and additional lines are cleared then inserted with
// the template's quantities, selection and order. The session is then marked Applied with the
// template's id and name.
Result<void> SessionUseCases::applyTemplateInside(const std::string& userId, const Session& session,
                                                  const std::string& templateId) {
  service_templates::ServiceTemplateRepository templates(database_, clock_);
  auto found = templates.getById(userId, templateId);
  if (!found) return err(found.error());
  if (!*found) return err(notFound("Template " + templateId));
  const auto& chosen = **found;
  services::CatalogRepository mains(database_, clock_, services::CatalogKind::Main);
  services::CatalogRepository additionals(database_, clock_, services::CatalogKind::Additional);
  const auto now = nowSeconds();

  std::optional<SessionMainService> main;
  if (chosen.mainService) {
    auto entry = mains.getById(userId, chosen.mainService->mainServiceId);
    if (!entry) return err(entry.error());
    // An entry deleted from the catalog since is left out.
    if (*entry) main = mainSnapshotOf(**entry, chosen.mainService->defaultUnits);
  }
  if (main) {
    if (auto done = repository_.replaceMainService(session.id, *main, now); !done) return err(done.error());
  } else if (auto done = repository_.removeMainService(session.id); !done) {
    return err(done.error());
  }
  if (auto done = repository_.clearAdditionalServices(session.id); !done) return err(done.error());
  for (const auto& row : chosen.additionalServices) {
    auto entry = additionals.getById(userId, row.additionalServiceId);
    if (!entry) return err(entry.error());
    if (!*entry) continue;
    auto inserted = repository_.insertAdditionalService(
        session.id, additionalSnapshotOf(**entry, row.defaultQuantity, row.isSelectedByDefault, row.displayOrder), now);
    if (!inserted) return err(inserted.error());
  }
  auto written = repository_.update(session.id,
                                    {{"template_choice", std::string(templateChoiceName(TemplateChoice::Applied))},
                                     {"selected_template_id", chosen.id},
                                     {"selected_template_name", chosen.name}},
                                    now);
  if (!written) return err(written.error());
  return {};
}

Result<SessionDetail> SessionUseCases::applyTemplate(const std::string& userId, const std::string& sessionId,
                                                     const std::string& templateId) {
  return editServices(userId, sessionId,
                      [&](const Session& session) { return applyTemplateInside(userId, session, templateId); });
}

Result<SessionDetail> SessionUseCases::chooseNoTemplate(const std::string& userId, const std::string& sessionId) {
  // Clears every snapshot and marks the session as having chosen no template, with template id and
  // name set to null.
  return editServices(userId, sessionId, [&](const Session&) -> Result<void> {
    if (auto done = repository_.removeMainService(sessionId); !done) return err(done.error());
    if (auto done = repository_.clearAdditionalServices(sessionId); !done) return err(done.error());
    auto written = repository_.update(sessionId,
                                      {{"template_choice", std::string(templateChoiceName(TemplateChoice::None))},
                                       {"selected_template_id", db::Value()},
                                       {"selected_template_name", db::Value()}},
                                      nowSeconds());
    if (!written) return err(written.error());
    return {};
  });
}

Result<std::pair<bool, SessionDetail>> SessionUseCases::applyDefaultTemplate(const std::string& userId,
                                                                             const std::string& sessionId) {
  bool applied = false;
  auto written = database_.withTransaction([&](db::Transaction&) -> Result<void> {
    auto session = requireSession(userId, sessionId);
    if (!session) return err(session.error());
    // Applies nothing, without error, unless the session is untouched by template choice, unbilled
    // and has no snapshots at all; the first template flagged default is used.
    if (session->templateChoice != TemplateChoice::Untouched || session->isBilledOrInvoiced()) return {};
    auto main = repository_.mainService(sessionId);
    if (!main) return err(main.error());
    auto additional = repository_.additionalServices(sessionId);
    if (!additional) return err(additional.error());
    if (*main || !additional->empty()) return {};
    service_templates::ServiceTemplateRepository templates(database_, clock_);
    auto all = templates.getAll(userId);
    if (!all) return err(all.error());
    const auto chosen = std::ranges::find_if(*all, [](const auto& t) { return t.isDefault; });
    if (chosen == all->end()) return {};
    if (auto done = applyTemplateInside(userId, *session, chosen->id); !done) return done;
    // Only set after the template was applied, so a false result with a detail means the
    // conditions were not met.
    applied = true;
    return servicesChanged(sessionId);
  });
  if (!written) return err(written.error());
  auto detail = getDetail(userId, sessionId);
  if (!detail) return err(detail.error());
  return std::pair<bool, SessionDetail>(applied, std::move(*detail));
}

Result<SessionDetail> SessionUseCases::setCoverageProviders(const std::string& userId, const std::string& sessionId,
                                                            std::vector<CoverageLinkWish> wishes) {
  // One entry per provider, the last one wins, in the order first given.
  std::vector<CoverageLinkWish> unique;
  for (const auto& wish : wishes) {
    auto same = std::ranges::find_if(unique, [&](const auto& u) { return u.coverageProviderId == wish.coverageProviderId; });
    if (same == unique.end()) {
      unique.push_back(wish);
    } else {
      same->useSessionCount = wish.useSessionCount;
    }
  }
  // Every provider must belong to the session's profile before any link is written, so one foreign
  // id rejects the whole list.
  return editServices(userId, sessionId, [&](const Session& session) -> Result<void> {
    for (const auto& wish : unique) {
      auto owned = repository_.coverageProviderOfProfile(wish.coverageProviderId, session.profileId);
      if (!owned) return err(owned.error());
      if (!*owned) return err(notFound("Coverage provider " + wish.coverageProviderId));
    }
    return repository_.setCoverageProviders(sessionId, unique, nowSeconds());
  });
}

// ---- goals, events, metrics ----

Result<SessionDetail> SessionUseCases::linkGoal(const std::string& userId, const std::string& sessionId,
                                                const std::string& goalId) {
  return editLinks(userId, sessionId, [&](const Session& session) -> Result<void> {
    // Ownership is checked by table: the goal must be a row of the session's profile.
    auto owned = repository_.profileRowOfProfile("profile_goals", goalId, session.profileId);
    if (!owned) return err(owned.error());
    if (!*owned) return err(notFound("Goal " + goalId));
    return repository_.linkGoal(sessionId, goalId, nowSeconds());
  });
}

Result<SessionDetail> SessionUseCases::unlinkGoal(const std::string& userId, const std::string& sessionId,
                                                  const std::string& goalId) {
  return editLinks(userId, sessionId, [&](const Session&) -> Result<void> {
    auto done = repository_.unlinkGoal(sessionId, goalId);
    if (!done) return err(done.error());
    return {};
  });
}

Result<SessionDetail> SessionUseCases::toggleGoalAchieved(const std::string& userId, const std::string& sessionId,
                                                          const std::string& goalId) {
  return editLinks(userId, sessionId, [&](const Session&) -> Result<void> {
    auto done = repository_.toggleGoalAchieved(sessionId, goalId, nowSeconds());
    if (!done) return err(done.error());
    // A zero-row toggle means the session and goal are not linked, reported as not found with the
    // session code.
    if (*done == 0) {
      return err(makeFailure(FailureKind::NotFound,
                             "Session goal link not found for session " + sessionId + ", goal " + goalId,
                             std::string(kSessionNotFoundCode)));
    }
    return {};
  });
}

Result<SessionDetail> SessionUseCases::linkEvent(const std::string& userId, const std::string& sessionId,
                                                 const std::string& eventId) {
  return editLinks(userId, sessionId, [&](const Session& session) -> Result<void> {
    auto owned = repository_.profileRowOfProfile("profile_events", eventId, session.profileId);
    if (!owned) return err(owned.error());
    if (!*owned) return err(notFound("Event " + eventId));
    return repository_.linkEvent(sessionId, eventId, nowSeconds());
  });
}

Result<SessionDetail> SessionUseCases::unlinkEvent(const std::string& userId, const std::string& sessionId,
                                                   const std::string& eventId) {
  return editLinks(userId, sessionId, [&](const Session&) -> Result<void> {
    auto done = repository_.unlinkEvent(sessionId, eventId);
    if (!done) return err(done.error());
    return {};
  });
}

Result<SessionDetail> SessionUseCases::setMetricValue(const std::string& userId, const std::string& sessionId,
                                                      const std::string& metricId, std::int64_t value) {
  return editLinks(userId, sessionId, [&](const Session& session) -> Result<void> {
    auto owned = repository_.profileRowOfProfile("profile_metrics", metricId, session.profileId);
    if (!owned) return err(owned.error());
    if (!*owned) return err(notFound("Metric " + metricId));
    // Values are clamped rather than rejected: -5 is stored as 0, anything above kMaxMetricValue
    // as that maximum.
    return repository_.setMetricValue(sessionId, metricId, std::clamp<std::int64_t>(value, 0, kMaxMetricValue),
                                      nowSeconds());
  });
}

}  // namespace caravell::sessions
