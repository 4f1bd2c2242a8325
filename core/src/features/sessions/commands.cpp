/*
 * Registers the sessions commands on a CommandTable. Each handler reads its arguments through an
 * ArgReader and calls finish before it touches the use cases, so bad arguments fail before any
 * read or write. It then calls one SessionUseCases method with the calling user's id and turns the
 * result into JSON, passing any error through unchanged. Reads answer lists, single sessions or
 * null. The service, template, coverage, goal, event and metric writes go through addDetailCommand
 * and answer the session's detail. Every handler holds its own copy of the shared_ptr to the same
 * use cases object.
 */
#include "features/sessions/commands.hpp"

#include "features/sessions/session_args.hpp"
#include "features/sessions/sessions_json.hpp"

namespace caravell::sessions {
namespace {

using nlohmann::json;

// A command that answers the session's detail after a write on one session.
template <class Read, class Run>
void addDetailCommand(CommandTable& table, std::string name, std::shared_ptr<SessionUseCases> useCases, Read read,
                      Run run) {
  // The lambda holds copies of the shared_ptr and of both functors, so it stays valid after
  // registration returns. `read` runs first and `finish` after it, so `run` sees its input only
  // once every argument has been read and accepted. The values `read` falls back to ("" or 0)
  // therefore only reach `run` when finish succeeds.
  table.addForUser(std::move(name), [useCases, read, run](const SessionUser& user, ArgReader& args) -> Result<json> {
    auto input = read(args);
    if (auto done = args.finish(); !done) return err(done.error());
    // `run` must return a Result holding a SessionDetail. Its error, such as a refusal on a billed
    // session, goes back to the caller as is.
    auto detail = run(*useCases, user.id, input);
    if (!detail) return err(detail.error());
    // The detail is formatted with the use cases' zone, the same zone they use for days and times.
    return sessionDetailToJson(*detail, useCases->zone());
  });
}

}  // namespace

// Handlers capture `useCases` by value, so the use cases live as long as any registered command
// does.
void registerSessionsCommands(CommandTable& table, std::shared_ptr<SessionUseCases> useCases) {
  const TimeZone& zone = useCases->zone();

  // Answers the items and also the filter as read, so the screen receives the exact filter the
  // list was built with.
  table.addForUser("sessions.getAll", [useCases, &zone](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto profileId = args.text("profileId", kIdRule);
    const auto filter = readSessionFilter(args);
    if (auto done = args.finish(); !done) return err(done.error());
    // Dereferencing the read values after finish assumes finish reports any read that failed. The
    // same pattern recurs in every handler below.
    auto sessions = useCases->getAll(user.id, *profileId, filter);
    if (!sessions) return err(sessions.error());
    return json{{"items", sessionsToJson(*sessions, zone)}, {"filter", sessionFilterToJson(filter)}};
  });

  table.addForUser("sessions.getById", [useCases, &zone](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto id = args.text("id", kIdRule);
    if (auto done = args.finish(); !done) return err(done.error());
    auto session = useCases->getById(user.id, *id);
    if (!session) return err(session.error());
    // A missing session is not an error: the outer Result succeeds and holds an empty optional,
    // which becomes JSON null.
    return *session ? sessionToJson(**session, zone) : json(nullptr);
  });

  table.addForUser("sessions.getByAppointmentId",
                   [useCases, &zone](const SessionUser& user, ArgReader& args) -> Result<json> {
                     const auto id = args.text("appointmentId", kIdRule);
                     if (auto done = args.finish(); !done) return err(done.error());
                     auto session = useCases->getByAppointmentId(user.id, *id);
                     if (!session) return err(session.error());
                     // Same shape as getById: no session for the appointment gives null, not a
                     // failure.
                     return *session ? sessionToJson(**session, zone) : json(nullptr);
                   });

  table.addForUser("sessions.getInDateRange", [useCases, &zone](const SessionUser& user, ArgReader& args) -> Result<json> {
    // Both bounds share the instant range check and go to the use cases unchanged; their order is
    // not checked here.
    const auto start = args.integer("start", kInstantRange);
    const auto end = args.integer("end", kInstantRange);
    if (auto done = args.finish(); !done) return err(done.error());
    auto sessions = useCases->getInDateRange(user.id, *start, *end);
    if (!sessions) return err(sessions.error());
    return sessionsToJson(*sessions, zone);
  });

  table.addForUser("sessions.getUnbilledSessions",
                   [useCases, &zone](const SessionUser& user, ArgReader& args) -> Result<json> {
                     if (auto done = args.finish(); !done) return err(done.error());
                     auto sessions = useCases->getUnbilledSessions(user.id);
                     if (!sessions) return err(sessions.error());
                     return sessionsToJson(*sessions, zone);
                   });

  // Takes no arguments; finish still runs, so stray arguments are refused.
  table.addForUser("sessions.getCount", [useCases](const SessionUser& user, ArgReader& args) -> Result<json> {
    if (auto done = args.finish(); !done) return err(done.error());
    auto count = useCases->getCount(user.id);
    if (!count) return err(count.error());
    return json(*count);
  });

  table.addForUser("sessions.getDetail", [useCases, &zone](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto id = args.text("id", kIdRule);
    if (auto done = args.finish(); !done) return err(done.error());
    auto detail = useCases->getDetail(user.id, *id);
    if (!detail) return err(detail.error());
    return sessionDetailToJson(*detail, zone);
  });

  table.addForUser("sessions.isSessionNumberTaken", [useCases](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto profileId = args.text("profileId", kIdRule);
    // The counter is bounded to 1..kMaxSessionCounter before the lookup runs.
    const auto number = args.integer("number", {.min = 1, .max = kMaxSessionCounter});
    const auto day = readDay(args, "day", true);
    // Optional: when present, that session is left out of the check, so a session being edited
    // does not find its own number taken.
    const auto except = args.optionalText("sessionId", kIdRule);
    if (auto done = args.finish(); !done) return err(done.error());
    auto taken = useCases->isSessionNumberTaken(user.id, *profileId, *number, *day, except);
    if (!taken) return err(taken.error());
    return json(*taken);
  });

  // Only the client and an optional name are read. Start, appointment and series stay absent, so
  // the use cases pick the start and the standard name when none is given.
  table.addForUser("sessions.create", [useCases, &zone](const SessionUser& user, ArgReader& args) -> Result<json> {
    CreateSessionInput input;
    // An empty id is only a placeholder; it never reaches `create` unless finish succeeds.
    input.profileId = args.text("profileId", kIdRule).value_or("");
    input.sessionName = args.optionalText("sessionName", kSessionNameRule);
    if (auto done = args.finish(); !done) return err(done.error());
    auto created = useCases->create(user.id, input);
    if (!created) return err(created.error());
    return sessionToJson(*created, zone);
  });

  table.addForUser("sessions.update", [useCases, &zone](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto id = args.text("id", kIdRule);
    // readSessionChange fills only the fields present, which is what lets update leave the others
    // as they are.
    const auto change = readSessionChange(args);
    if (auto done = args.finish(); !done) return err(done.error());
    auto updated = useCases->update(user.id, *id, change);
    if (!updated) return err(updated.error());
    return sessionToJson(*updated, zone);
  });

  table.addForUser("sessions.delete", [useCases](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto id = args.text("id", kIdRule);
    if (auto done = args.finish(); !done) return err(done.error());
    // Success answers a fixed flag, since remove returns no value; a refusal such as a billed
    // session comes back as the error.
    if (auto deleted = useCases->remove(user.id, *id); !deleted) return err(deleted.error());
    return json{{"deleted", true}};
  });

  table.addForUser("sessions.transfer", [useCases, &zone](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto id = args.text("id", kIdRule);
    // Here "profileId" names the target client the session moves to, not its current one.
    const auto target = args.text("profileId", kIdRule);
    if (auto done = args.finish(); !done) return err(done.error());
    auto moved = useCases->transfer(user.id, *id, *target);
    if (!moved) return err(moved.error());
    return sessionToJson(*moved, zone);
  });

  table.addForUser("sessions.renumber", [useCases](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto profileId = args.text("profileId", kIdRule);
    if (auto done = args.finish(); !done) return err(done.error());
    auto renamed = useCases->renumber(user.id, *profileId);
    if (!renamed) return err(renamed.error());
    json out = json::array();
    // Each renamed session becomes an id and its new sessionName. The array is empty when
    // renumbering renamed nothing.
    for (const auto& rename : *renamed) out.push_back({{"id", rename.id}, {"sessionName", rename.name}});
    return json{{"renamed", std::move(out)}};
  });

  table.addForUser("sessions.getByRecurrenceId",
                   [useCases, &zone](const SessionUser& user, ArgReader& args) -> Result<json> {
                     const auto id = args.text("recurrenceId", kIdRule);
                     if (auto done = args.finish(); !done) return err(done.error());
                     auto sessions = useCases->getByRecurrenceId(user.id, *id);
                     if (!sessions) return err(sessions.error());
                     return sessionsToJson(*sessions, zone);
                   });

  table.addForUser("sessions.deleteSeries", [useCases](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto id = args.text("recurrenceId", kIdRule);
    // Optional lower bound: absent means the whole series is deleted.
    const auto from = args.optionalInteger("from", kInstantRange);
    if (auto done = args.finish(); !done) return err(done.error());
    auto deleted = useCases->deleteSeries(user.id, *id, from);
    if (!deleted) return err(deleted.error());
    // The answer lists the deleted session ids, their appointment ids and the billed sessions that
    // were kept, each as an array.
    return json{{"deletedSessionIds", deleted->deletedSessionIds},
                {"appointmentIds", deleted->appointmentIds},
                {"keptBilledSessionIds", deleted->keptBilledSessionIds}};
  });

  using UC = SessionUseCases;
  // Shared reader for commands whose only argument is the session id.
  auto sessionId = [](ArgReader& args) { return args.text("sessionId", kIdRule).value_or(""); };

  addDetailCommand(
      table, "sessions.setMainService", useCases,
      [](ArgReader& args) { return std::pair(args.text("sessionId", kIdRule).value_or(""), readMainLine(args)); },
      [](UC& uc, const std::string& user, const auto& in) { return uc.setMainService(user, in.first, *in.second); });
  addDetailCommand(
      table, "sessions.setMainServiceFromCatalog", useCases,
      [](ArgReader& args) {
        // Both ids are read before finish, so a missing one fails the command without touching the
        // catalog.
        return std::pair(args.text("sessionId", kIdRule).value_or(""), args.text("mainServiceId", kIdRule).value_or(""));
      },
      [](UC& uc, const std::string& user, const auto& in) { return uc.setMainServiceFromCatalog(user, in.first, in.second); });
  addDetailCommand(
      table, "sessions.updateMainService", useCases,
      [](ArgReader& args) { return std::pair(args.text("sessionId", kIdRule).value_or(""), readMainLine(args)); },
      [](UC& uc, const std::string& user, const auto& in) { return uc.updateMainService(user, in.first, *in.second); });
  // The reader returns a plain string, so `run` takes the id directly instead of a pair.
  addDetailCommand(table, "sessions.removeMainService", useCases, sessionId,
                   [](UC& uc, const std::string& user, const std::string& id) { return uc.removeMainService(user, id); });
  addDetailCommand(
      table, "sessions.addAdditionalService", useCases,
      [](ArgReader& args) { return std::pair(args.text("sessionId", kIdRule).value_or(""), readAdditionalLine(args)); },
      [](UC& uc, const std::string& user, const auto& in) { return uc.addAdditionalService(user, in.first, *in.second); });
  addDetailCommand(
      table, "sessions.addAdditionalServiceFromCatalog", useCases,
      [](ArgReader& args) {
        return std::pair(args.text("sessionId", kIdRule).value_or(""),
                         args.text("additionalServiceId", kIdRule).value_or(""));
      },
      [](UC& uc, const std::string& user, const auto& in) {
        return uc.addAdditionalServiceFromCatalog(user, in.first, in.second);
      });
  addDetailCommand(
      table, "sessions.updateAdditionalService", useCases,
      [](ArgReader& args) { return std::pair(args.text("id", kIdRule).value_or(""), readAdditionalLine(args)); },
      [](UC& uc, const std::string& user, const auto& in) { return uc.updateAdditionalService(user, in.first, *in.second); });
  // As with update, the line id alone identifies the session whose detail is answered.
  addDetailCommand(
      table, "sessions.deleteAdditionalService", useCases,
      [](ArgReader& args) { return args.text("id", kIdRule).value_or(""); },
      [](UC& uc, const std::string& user, const std::string& id) { return uc.deleteAdditionalService(user, id); });
  addDetailCommand(table, "sessions.clearAdditionalServices", useCases, sessionId,
                   [](UC& uc, const std::string& user, const std::string& id) { return uc.clearAdditionalServices(user, id); });
  addDetailCommand(
      table, "sessions.applyTemplate", useCases,
      [](ArgReader& args) {
        return std::pair(args.text("sessionId", kIdRule).value_or(""), args.text("templateId", kIdRule).value_or(""));
      },
      [](UC& uc, const std::string& user, const auto& in) { return uc.applyTemplate(user, in.first, in.second); });
  addDetailCommand(table, "sessions.chooseNoTemplate", useCases, sessionId,
                   [](UC& uc, const std::string& user, const std::string& id) { return uc.chooseNoTemplate(user, id); });
  addDetailCommand(
      table, "sessions.setCoverageProviders", useCases,
      [](ArgReader& args) { return std::pair(args.text("sessionId", kIdRule).value_or(""), readCoverageWishes(args)); },
      [](UC& uc, const std::string& user, const auto& in) { return uc.setCoverageProviders(user, in.first, in.second); });

  // Goal, event and metric links: {sessionId, goalId | eventId | metricId[, value]}.
  struct LinkInput {
    std::string sessionId;
    // Holds the goal id or the event id, depending on the field name the reader was made with.
    std::string otherId;
  };
  // Builds a reader for a given field name. Only the pointer is captured, which is enough because
  // each call passes a string literal, and literals live for the whole program.
  auto linkReader = [](const char* field) {
    return [field](ArgReader& args) {
      return LinkInput{args.text("sessionId", kIdRule).value_or(""), args.text(field, kIdRule).value_or("")};
    };
  };
  addDetailCommand(table, "sessions.linkGoal", useCases, linkReader("goalId"),
                   [](UC& uc, const std::string& user, const LinkInput& in) { return uc.linkGoal(user, in.sessionId, in.otherId); });
  addDetailCommand(table, "sessions.unlinkGoal", useCases, linkReader("goalId"),
                   [](UC& uc, const std::string& user, const LinkInput& in) { return uc.unlinkGoal(user, in.sessionId, in.otherId); });
  addDetailCommand(table, "sessions.toggleGoalAchieved", useCases, linkReader("goalId"),
                   [](UC& uc, const std::string& user, const LinkInput& in) {
                     return uc.toggleGoalAchieved(user, in.sessionId, in.otherId);
                   });
  addDetailCommand(table, "sessions.linkEvent", useCases, linkReader("eventId"),
                   [](UC& uc, const std::string& user, const LinkInput& in) { return uc.linkEvent(user, in.sessionId, in.otherId); });
  addDetailCommand(table, "sessions.unlinkEvent", useCases, linkReader("eventId"),
                   [](UC& uc, const std::string& user, const LinkInput& in) { return uc.unlinkEvent(user, in.sessionId, in.otherId); });
  addDetailCommand(
      table, "sessions.setMetricValue", useCases,
      [](ArgReader& args) {
        // A tuple carries the three values. The metric value is range-checked to
        // 0..kMaxMetricValue, and its fallback 0 only reaches setMetricValue when finish succeeds.
        return std::tuple(args.text("sessionId", kIdRule).value_or(""), args.text("metricId", kIdRule).value_or(""),
                          args.integer("value", {.min = 0, .max = kMaxMetricValue}).value_or(0));
      },
      [](UC& uc, const std::string& user, const auto& in) {
        return uc.setMetricValue(user, std::get<0>(in), std::get<1>(in), std::get<2>(in));
      });

  // Registered directly rather than through addDetailCommand, because the result pairs a flag with
  // the detail. The detail is answered whether or not the template was applied.
  table.addForUser("sessions.applyDefaultTemplate", [useCases, &zone](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto id = args.text("sessionId", kIdRule);
    if (auto done = args.finish(); !done) return err(done.error());
    auto applied = useCases->applyDefaultTemplate(user.id, *id);
    if (!applied) return err(applied.error());
    return json{{"applied", applied->first}, {"detail", sessionDetailToJson(applied->second, zone)}};
  });
}

}  // namespace caravell::sessions
