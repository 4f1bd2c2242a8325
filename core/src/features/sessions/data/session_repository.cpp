/*
 * SessionRepository turns rows of the sessions table and its child tables into domain values and
 * writes them back through lane_. The child tables hold the main and additional service lines,
 * coverage provider links, goal and event links, and metric values. Reads that start from a
 * command join profiles and filter on the owning user. findAnyById and allOfProfile read by id
 * alone, and the child-table methods key on a session or line id the caller has already checked.
 * Every database error is returned with an operation prefix added to its message, and nothing is
 * thrown. selectOwnedWithAmounts does not use the stored amount: it works out each session's
 * amount from the joined service lines.
 */
#include "features/sessions/data/session_repository.hpp"

#include <algorithm>

#include "common/search_text.hpp"
#include "features/sessions/domain/session_services_total.hpp"
#include "platform/uuid.hpp"

namespace caravell::sessions {
namespace {

// The column order is fixed. sessionFromRow reads these by index 0 to 17, and
// selectOwnedWithAmounts appends its line columns after them.
constexpr std::string_view kSessionColumns =
    "s.id, s.profile_id, s.session_name, s.date, s.time, s.amount, s.account_element_id, s.billed_at, "
    "s.excluded_from_finances, s.appointment_id, s.template_choice, s.selected_template_id, "
    "s.selected_template_name, s.recurrence_id, s.recurrence_exception, s.custom_name, s.created_at, s.updated_at";
// Must equal the number of names in kSessionColumns. selectOwnedWithAmounts uses it as the offset
// of the first appended column: main line at 18 to 21, additional line at 22 to 25.
constexpr std::size_t kSessionColumnCount = 18;
// Every read that starts from a command goes through the owner of the profile.
constexpr std::string_view kOwnedSessions = " FROM sessions s JOIN profiles p ON p.id = s.profile_id WHERE p.user_id = ?";

// The same list is used for SELECT and INSERT, so mainFromRow indices and the push order in
// replaceMainService must follow it. title is at 3, source at 8 and multiplier at 10. The 16
// columns plus created_at and updated_at give the 18 placeholders of the insert.
constexpr std::string_view kMainColumns =
    "id, session_id, main_service_id, title, description, unit_duration_minutes, price_per_unit, units, source, "
    "source_code, multiplier, reason, tax_rate, tax_paragraph, builtin_category_key, custom_category_id";
// The index and push order are shared with additionalFromRow and insertAdditionalService. title is
// at 3, source at 7, multiplier at 9, display_order at 15 and is_selected at 16. The 17 columns
// plus two timestamps give 19 placeholders.
constexpr std::string_view kAdditionalColumns =
    "id, session_id, additional_service_id, title, description, price, quantity, source, source_code, multiplier, "
    "reason, tax_rate, tax_paragraph, builtin_category_key, custom_category_id, display_order, is_selected";

// Keeps everything in the cause except the message, which gets the operation as prefix. For
// example, "Failed to get session" and a cause message "busy" give "Failed to get session: busy".
Failure databaseFailure(std::string_view operation, const Failure& cause) {
  Failure failure = cause;
  failure.message = std::string(operation) + ": " + cause.message;
  return failure;
}

// Returns a success unchanged and only rewrites the message of a failure, so callers can return
// the result of execute directly.
template <class T>
Result<T> wrap(std::string_view operation, Result<T> result) {
  if (!result) return err(databaseFailure(operation, result.error()));
  return result;
}

// Text columns that are NULL become "", and required integers become 0. Nullable columns keep
// their optional. Flag columns are true for any nonzero value.
Session sessionFromRow(const db::Row& row) {
  Session s;
  s.id = row[0].asText().value_or("");
  s.profileId = row[1].asText().value_or("");
  s.sessionName = row[2].asText().value_or("");
  s.date = row[3].asInteger().value_or(0);
  s.time = row[4].asInteger().value_or(0);
  s.amount = row[5].asText();
  s.accountElementId = row[6].asText();
  s.billedAt = row[7].asInteger();
  s.excludedFromFinances = row[8].asInteger().value_or(0) != 0;
  s.appointmentId = row[9].asText();
  s.templateChoice = parseTemplateChoice(row[10].asText().value_or(""));
  s.selectedTemplateId = row[11].asText();
  s.selectedTemplateName = row[12].asText();
  s.recurrenceId = row[13].asText();
  s.recurrenceException = row[14].asInteger().value_or(0) != 0;
  s.customName = row[15].asText();
  s.createdAt = row[16].asInteger().value_or(0);
  s.updatedAt = row[17].asInteger().value_or(0);
  return s;
}

// An empty string counts the same as NULL for both keys. For example, builtin "" and custom "c1"
// give a ref holding only the custom id. Only when both keys are missing is there no category at
// all.
std::optional<services::CategoryRef> categoryFrom(const db::Value& builtin, const db::Value& custom) {
  services::CategoryRef ref{builtin.asText(), custom.asText()};
  if (ref.builtinKey && ref.builtinKey->empty()) ref.builtinKey.reset();
  if (ref.customCategoryId && ref.customCategoryId->empty()) ref.customCategoryId.reset();
  if (!ref.builtinKey && !ref.customCategoryId) return std::nullopt;
  return ref;
}

// title, description, source, source_code, multiplier, reason, tax_rate, tax_paragraph, category from `at`.
ServiceLineFields fieldsFrom(const db::Row& row, std::size_t title, std::size_t source, std::size_t multiplier) {
  ServiceLineFields f;
  f.title = row[title].asText().value_or("");
  f.description = row[title + 1].asText();
  // A NULL source reads as "custom", and a name that does not parse falls back to Custom as well.
  f.source = services::parseServiceSource(row[source].asText().value_or("custom")).value_or(services::ServiceSource::Custom);
  f.sourceCode = row[source + 1].asText();
  // A missing multiplier means 1 so the line price is unchanged, while a missing tax rate stays
  // absent and is not read as 0.
  f.multiplier = row[multiplier].asReal().value_or(1);
  f.reason = row[multiplier + 1].asText();
  f.taxRate = row[multiplier + 2].asReal();
  f.taxParagraph = row[multiplier + 3].asText();
  f.category = categoryFrom(row[multiplier + 4], row[multiplier + 5]);
  return f;
}

SessionMainService mainFromRow(const db::Row& row) {
  SessionMainService m;
  m.id = row[0].asText().value_or("");
  m.sessionId = row[1].asText().value_or("");
  m.mainServiceId = row[2].asText();
  // A NULL duration takes the services default. Price is stored as a real and converted through
  // Money::fromDouble, and a NULL units value counts as one unit.
  m.unitDurationMinutes = static_cast<int>(row[5].asInteger().value_or(services::kDefaultUnitDurationMinutes));
  m.pricePerUnit = Money::fromDouble(row[6].asReal().value_or(0));
  m.units = row[7].asReal().value_or(1);
  m.fields = fieldsFrom(row, 3, 8, 10);
  return m;
}

SessionAdditionalService additionalFromRow(const db::Row& row) {
  SessionAdditionalService a;
  a.id = row[0].asText().value_or("");
  a.sessionId = row[1].asText().value_or("");
  a.additionalServiceId = row[2].asText();
  a.price = Money::fromDouble(row[5].asReal().value_or(0));
  a.quantity = row[6].asReal().value_or(1);
  a.fields = fieldsFrom(row, 3, 7, 9);
  a.displayOrder = row[15].asInteger().value_or(0);
  // A NULL is_selected counts as selected, so such a line is included when totals are computed.
  a.isSelected = row[16].asInteger().value_or(1) != 0;
  return a;
}

// A link table between a session and one of its client's records.
struct LinkTable {
  std::string_view table;
  std::string_view recordColumn;
  // Extra column set on insert (the goal link starts marked), empty for none.
  std::string_view insertedFlag;
  std::string_view what;
};
// A goal linked to a session starts with marked_achieved_in_session = 1. Event links have no extra
// column.
constexpr LinkTable kGoalLinks{"session_goals", "goal_id", "marked_achieved_in_session", "goal"};
constexpr LinkTable kEventLinks{"session_events", "event_id", "", "event"};

// Inserts the link unless it exists, in one statement.
Result<void> insertLinkOnce(SqlLane& lane, const LinkTable& link, const std::string& sessionId,
                            const std::string& recordId, std::int64_t now) {
  const std::string table(link.table);
  const std::string column(link.recordColumn);
  // With a flag, the statement becomes "(id, session_id, goal_id, marked_achieved_in_session,
  // created_at, updated_at) SELECT ?, ?, ?, 1, ?, ?". The session and record ids are bound twice,
  // once for the new row and once for the NOT EXISTS check. A repeated call therefore inserts
  // nothing and still succeeds, and the fresh uuid is then dropped.
  const std::string flagColumn = link.insertedFlag.empty() ? "" : ", " + std::string(link.insertedFlag);
  const std::string flagValue = link.insertedFlag.empty() ? "" : ", 1";
  auto done = lane.execute("INSERT INTO " + table + " (id, session_id, " + column + flagColumn +
                               ", created_at, updated_at) SELECT ?, ?, ?" + flagValue + ", ?, ? WHERE NOT EXISTS "
                               "(SELECT 1 FROM " + table + " WHERE session_id = ? AND " + column + " = ?)",
                           {newUuidV4(), sessionId, recordId, now, now, sessionId, recordId});
  if (!done) return err(databaseFailure("Failed to link " + std::string(link.what), done.error()));
  return {};
}

// Deletes every link row for the pair and passes on the integer that execute returns.
Result<std::int64_t> deleteLink(SqlLane& lane, const LinkTable& link, const std::string& sessionId,
                                const std::string& recordId) {
  return wrap("Failed to unlink " + std::string(link.what),
              lane.execute("DELETE FROM " + std::string(link.table) + " WHERE session_id = ? AND " +
                               std::string(link.recordColumn) + " = ?",
                           {sessionId, recordId}));
}

// The values of title … custom_category_id in the column order of the snapshot tables.
void pushFields(db::Params& params, const ServiceLineFields& f) {
  // Only title and description go here. The line-specific price and quantity columns come between
  // these and pushRest, which matches the column order of both snapshot tables.
  params.emplace_back(f.title);
  params.emplace_back(f.description);
}

// Pushes source through to custom_category_id. source is stored by its name, and a missing
// category writes NULL into both category columns.
void pushRest(db::Params& params, const ServiceLineFields& f) {
  params.emplace_back(std::string(services::serviceSourceName(f.source)));
  params.emplace_back(f.sourceCode);
  params.emplace_back(f.multiplier);
  params.emplace_back(f.reason);
  params.emplace_back(f.taxRate);
  params.emplace_back(f.taxParagraph);
  params.emplace_back(f.category ? db::Value(f.category->builtinKey) : db::Value());
  params.emplace_back(f.category ? db::Value(f.category->customCategoryId) : db::Value());
}

}  // namespace

// where is appended straight after the column list, so it must start with " FROM" and alias
// sessions as s. params bind in the order of its placeholders.
Result<std::vector<Session>> SessionRepository::selectSessions(std::string_view operation, const std::string& where,
                                                               const db::Params& params) {
  auto rows = lane_.select("SELECT " + std::string(kSessionColumns) + where, params);
  if (!rows) return err(databaseFailure(operation, rows.error()));
  std::vector<Session> sessions;
  sessions.reserve(rows->size());
  for (const auto& row : *rows) sessions.push_back(sessionFromRow(row));
  return sessions;
}

// A session owned by another user comes back as an empty optional, the same as a missing one.
Result<std::optional<Session>> SessionRepository::findById(const std::string& userId, const std::string& id) {
  auto found = selectSessions("Failed to get session", std::string(kOwnedSessions) + " AND s.id = ?", {userId, id});
  if (!found) return err(found.error());
  if (found->empty()) return std::optional<Session>();
  return std::optional<Session>(std::move(found->front()));
}

// Has no owner join, so any session id is found.
Result<std::optional<Session>> SessionRepository::findAnyById(const std::string& id) {
  auto found = selectSessions("Failed to get session", " FROM sessions s WHERE s.id = ?", {id});
  if (!found) return err(found.error());
  if (found->empty()) return std::optional<Session>();
  return std::optional<Session>(std::move(found->front()));
}

// If several sessions share the appointment, the first row the query returns is used.
Result<std::optional<Session>> SessionRepository::findByAppointmentId(const std::string& userId,
                                                                      const std::string& appointmentId) {
  auto found = selectSessions("Failed to get session by appointment",
                              std::string(kOwnedSessions) + " AND s.appointment_id = ?", {userId, appointmentId});
  if (!found) return err(found.error());
  if (found->empty()) return std::optional<Session>();
  return std::optional<Session>(std::move(found->front()));
}

// condition is appended after "WHERE p.user_id = ?", so it must start with " AND", and params must
// start with the user id.
Result<std::vector<Session>> SessionRepository::selectOwnedWithAmounts(std::string_view operation,
                                                                       const std::string& condition,
                                                                       const db::Params& params) {
  // One read: each session with its main line and its selected additional lines, one row
  // per additional line (or one without). Rows of one session come together, so the
  // session columns are read once and its lines summed as they pass.
  auto rows = lane_.select(
      "SELECT " + std::string(kSessionColumns) +
          ", m.price_per_unit, m.units, m.multiplier, m.tax_rate, a.price, a.quantity, a.multiplier, a.tax_rate"
          " FROM sessions s JOIN profiles p ON p.id = s.profile_id"
          " LEFT JOIN session_service_main m ON m.session_id = s.id"
          " LEFT JOIN session_service_additional a ON a.session_id = s.id AND a.is_selected = 1"
          " WHERE p.user_id = ?" +
          condition + " ORDER BY s.date, s.id",
      params);
  if (!rows) return err(databaseFailure(operation, rows.error()));
  constexpr std::size_t kMain = kSessionColumnCount;
  constexpr std::size_t kAdditional = kSessionColumnCount + 4;
  // Builds a priced line from four columns starting at at. Price defaults to 0, units or quantity
  // to 1 and multiplier to 1, and tax rate stays absent.
  auto lineAt = [](const db::Row& row, std::size_t at) {
    return PricedLine{Money::fromDouble(row[at].asReal().value_or(0)), row[at + 1].asReal().value_or(1),
                      row[at + 2].asReal().value_or(1), row[at + 3].asReal()};
  };
  std::vector<Session> sessions;
  std::vector<PricedLine> lines;
  // Sets the last session's amount from the lines gathered for it and then empties the list. A
  // session with no main line and no selected additional line gets no amount, whatever the stored
  // column holds.
  auto closeSession = [&] {
    if (sessions.empty()) return;
    sessions.back().amount =
        lines.empty() ? std::nullopt : formatSessionAmount(computeSessionServicesTotal(lines).gross);
    lines.clear();
  };
  for (const auto& row : *rows) {
    // A session id that is not text counts as a new session on every row.
    const auto* id = std::get_if<std::string>(&row[0].storage());
    // Example: a session with a main line and two selected additional lines comes as two rows. The
    // first row starts the session and adds the main line and the first additional line. The
    // second row has the same id and adds only its additional line.
    if (sessions.empty() || !id || *id != sessions.back().id) {
      closeSession();
      sessions.push_back(sessionFromRow(row));
      // The main line repeats on each row of its session, so it is taken only from the first row.
      // Taking it from every row would count it once per additional line.
      if (!row[kMain].isNull()) lines.push_back(lineAt(row, kMain));
    }
    if (!row[kAdditional].isNull()) lines.push_back(lineAt(row, kAdditional));
  }
  // The loop closes a session only when the next one starts, so the last session is closed here.
  // With no rows, sessions is empty and nothing happens.
  closeSession();
  return sessions;
}

// Placeholders are added in the same order as their params: user, profile, search patterns, from,
// until. The date range is half-open, from inclusive and until exclusive. The Unbilled filter also
// leaves out sessions excluded from finances.
Result<std::vector<Session>> SessionRepository::listForProfile(const std::string& userId, const std::string& profileId,
                                                               const SessionListQuery& query) {
  std::string where = " AND s.profile_id = ?";
  db::Params params{userId, profileId};
  if (!query.searchTerm.empty()) {
    const auto patterns = searchPatterns(query.searchTerm);
    where += " AND " + searchCondition(std::string(kSearchTextSqlFunction) + "(s.session_name)", patterns.size());
    for (const auto& pattern : patterns) params.emplace_back(pattern);
  }
  if (query.fromInstant) {
    where += " AND s.date >= ?";
    params.emplace_back(*query.fromInstant);
  }
  if (query.untilInstant) {
    where += " AND s.date < ?";
    params.emplace_back(*query.untilInstant);
  }
  if (query.billedFilter == BilledFilter::Billed) where += " AND s.billed_at IS NOT NULL";
  if (query.billedFilter == BilledFilter::Unbilled) where += " AND s.billed_at IS NULL AND s.excluded_from_finances = 0";
  return selectOwnedWithAmounts("Failed to get sessions", where, params);
}

// Has no owner check and no ORDER BY.
Result<std::vector<Session>> SessionRepository::allOfProfile(const std::string& profileId) {
  return selectSessions("Failed to get sessions", " FROM sessions s WHERE s.profile_id = ?", {profileId});
}

// The range is half-open, start inclusive and end exclusive, ordered by date and then id.
Result<std::vector<Session>> SessionRepository::inDateRange(const std::string& userId, std::int64_t start,
                                                            std::int64_t end) {
  return selectSessions("Failed to get sessions in range",
                        std::string(kOwnedSessions) + " AND s.date >= ? AND s.date < ? ORDER BY s.date, s.id",
                        {userId, start, end});
}

// Same range rule as inDateRange, limited to sessions with no appointment.
Result<std::vector<Session>> SessionRepository::withoutAppointmentInRange(const std::string& userId,
                                                                          std::int64_t start, std::int64_t end) {
  return selectSessions("Failed to get sessions in range",
                        std::string(kOwnedSessions) +
                            " AND s.appointment_id IS NULL AND s.date >= ? AND s.date < ? ORDER BY s.date, s.id",
                        {userId, start, end});
}

// Billed sessions and sessions excluded from finances are left out, and amounts are computed from
// the lines.
Result<std::vector<Session>> SessionRepository::unbilled(const std::string& userId) {
  return selectOwnedWithAmounts("Failed to get unbilled sessions",
                                " AND s.billed_at IS NULL AND s.excluded_from_finances = 0", {userId});
}

Result<std::vector<Session>> SessionRepository::byRecurrenceId(const std::string& userId,
                                                               const std::string& recurrenceId) {
  return selectSessions("Failed to get series sessions",
                        std::string(kOwnedSessions) + " AND s.recurrence_id = ? ORDER BY s.date, s.id",
                        {userId, recurrenceId});
}

// Counts only sessions whose profile belongs to userId. An empty result reads as 0.
Result<std::int64_t> SessionRepository::count(const std::string& userId) {
  auto rows = lane_.select("SELECT COUNT(*)" + std::string(kOwnedSessions), {userId});
  if (!rows) return err(databaseFailure("Failed to count sessions", rows.error()));
  return rows->empty() ? 0 : (*rows)[0][0].asInteger().value_or(0);
}

// A new session is always unbilled and has no amount or account element. template_choice is set to
// 'untouched', and created_at and updated_at are both now.
Result<void> SessionRepository::insert(const NewSessionRow& row) {
  auto done = lane_.execute(
      "INSERT INTO sessions (id, profile_id, session_name, date, time, amount, account_element_id, billed_at, "
      "appointment_id, recurrence_id, template_choice, created_at, updated_at) "
      "VALUES (?, ?, ?, ?, ?, NULL, NULL, NULL, ?, ?, 'untouched', ?, ?)",
      {row.id, row.profileId, row.sessionName, row.date, row.time, row.appointmentId, row.recurrenceId, row.now, row.now});
  if (!done) return err(databaseFailure("Failed to create session", done.error()));
  return {};
}

// Column names are spliced into SQL verbatim, and only the values are bound. For example,
// {{"session_name", "X"}} gives "UPDATE sessions SET updated_at = ?, session_name = ? WHERE id =
// ?" with params now, "X", id. An empty list still updates updated_at. There is no owner check.
Result<std::int64_t> SessionRepository::update(const std::string& id,
                                               const std::vector<std::pair<std::string, db::Value>>& columns,
                                               std::int64_t now) {
  std::string sql = "UPDATE sessions SET updated_at = ?";
  db::Params params{now};
  for (const auto& [column, value] : columns) {
    sql += ", " + column + " = ?";
    params.push_back(value);
  }
  sql += " WHERE id = ?";
  params.emplace_back(id);
  return wrap("Failed to update session " + id, lane_.execute(sql, params));
}

// Deletes by id only.
Result<std::int64_t> SessionRepository::remove(const std::string& id) {
  return wrap("Failed to delete session " + id, lane_.execute("DELETE FROM sessions WHERE id = ?", {id}));
}

// Reads the first main line of the session. No row gives an empty optional.
Result<std::optional<SessionMainService>> SessionRepository::mainService(const std::string& sessionId) {
  auto rows = lane_.select("SELECT " + std::string(kMainColumns) + " FROM session_service_main WHERE session_id = ?",
                           {sessionId});
  if (!rows) return err(databaseFailure("Failed to get main service", rows.error()));
  if (rows->empty()) return std::optional<SessionMainService>();
  return std::optional<SessionMainService>(mainFromRow(rows->front()));
}

// Deletes the session's current main line first and then inserts a new row with a fresh id, which
// is returned. Params follow kMainColumns: the three ids, title and description, duration, price,
// units, source through category, then both timestamps, 18 values for 18 placeholders.
Result<std::string> SessionRepository::replaceMainService(const std::string& sessionId, const SessionMainService& line,
                                                          std::int64_t now) {
  if (auto removed = removeMainService(sessionId); !removed) return err(removed.error());
  const std::string id = newUuidV4();
  db::Params params{id, sessionId, line.mainServiceId};
  pushFields(params, line.fields);
  params.emplace_back(line.unitDurationMinutes);
  params.emplace_back(line.pricePerUnit.toDouble());
  params.emplace_back(line.units);
  pushRest(params, line.fields);
  params.emplace_back(now);
  params.emplace_back(now);
  auto done = lane_.execute("INSERT INTO session_service_main (" + std::string(kMainColumns) +
                                ", created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                            params);
  if (!done) return err(databaseFailure("Failed to set main service", done.error()));
  return id;
}

// Rewrites every main row of the session in place, keeping its id and created_at. Params follow
// the SET list and end with updated_at and then session_id for the WHERE clause.
Result<std::int64_t> SessionRepository::overwriteMainService(const std::string& sessionId,
                                                             const SessionMainService& line, std::int64_t now) {
  db::Params params{line.mainServiceId};
  pushFields(params, line.fields);
  params.emplace_back(line.unitDurationMinutes);
  params.emplace_back(line.pricePerUnit.toDouble());
  params.emplace_back(line.units);
  pushRest(params, line.fields);
  params.emplace_back(now);
  params.emplace_back(sessionId);
  return wrap("Failed to update main service",
              lane_.execute("UPDATE session_service_main SET main_service_id = ?, title = ?, description = ?, "
                            "unit_duration_minutes = ?, price_per_unit = ?, units = ?, source = ?, source_code = ?, "
                            "multiplier = ?, reason = ?, tax_rate = ?, tax_paragraph = ?, builtin_category_key = ?, "
                            "custom_category_id = ?, updated_at = ? WHERE session_id = ?",
                            params));
}

// Removes all main rows of the session. replaceMainService calls it before inserting.
Result<std::int64_t> SessionRepository::removeMainService(const std::string& sessionId) {
  return wrap("Failed to remove main service",
              lane_.execute("DELETE FROM session_service_main WHERE session_id = ?", {sessionId}));
}

// The order by display_order, then created_at, then id gives a fixed order even when display
// orders tie.
Result<std::vector<SessionAdditionalService>> SessionRepository::additionalServices(const std::string& sessionId) {
  auto rows = lane_.select("SELECT " + std::string(kAdditionalColumns) +
                               " FROM session_service_additional WHERE session_id = ? ORDER BY display_order, created_at, id",
                           {sessionId});
  if (!rows) return err(databaseFailure("Failed to get additional services", rows.error()));
  std::vector<SessionAdditionalService> lines;
  for (const auto& row : *rows) lines.push_back(additionalFromRow(row));
  return lines;
}

// Reads by line id alone, and no row gives an empty optional.
Result<std::optional<SessionAdditionalService>> SessionRepository::additionalService(const std::string& id) {
  auto rows = lane_.select("SELECT " + std::string(kAdditionalColumns) + " FROM session_service_additional WHERE id = ?",
                           {id});
  if (!rows) return err(databaseFailure("Failed to get additional service", rows.error()));
  if (rows->empty()) return std::optional<SessionAdditionalService>();
  return std::optional<SessionAdditionalService>(additionalFromRow(rows->front()));
}

// The new line gets a fresh id, which is returned. display_order and is_selected come after the
// category columns, matching kAdditionalColumns.
Result<std::string> SessionRepository::insertAdditionalService(const std::string& sessionId,
                                                               const SessionAdditionalService& line, std::int64_t now) {
  const std::string id = newUuidV4();
  db::Params params{id, sessionId, line.additionalServiceId};
  pushFields(params, line.fields);
  params.emplace_back(line.price.toDouble());
  params.emplace_back(line.quantity);
  pushRest(params, line.fields);
  params.emplace_back(line.displayOrder);
  params.emplace_back(line.isSelected);
  params.emplace_back(now);
  params.emplace_back(now);
  auto done = lane_.execute("INSERT INTO session_service_additional (" + std::string(kAdditionalColumns) +
                                ", created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                            params);
  if (!done) return err(databaseFailure("Failed to add additional service", done.error()));
  return id;
}

// Params follow the SET list, ending with updated_at and then the line id for the WHERE clause.
Result<std::int64_t> SessionRepository::overwriteAdditionalService(const std::string& id,
                                                                   const SessionAdditionalService& line,
                                                                   std::int64_t now) {
  db::Params params{line.additionalServiceId};
  pushFields(params, line.fields);
  params.emplace_back(line.price.toDouble());
  params.emplace_back(line.quantity);
  pushRest(params, line.fields);
  params.emplace_back(line.displayOrder);
  params.emplace_back(line.isSelected);
  params.emplace_back(now);
  params.emplace_back(id);
  return wrap("Failed to update additional service " + id,
              lane_.execute("UPDATE session_service_additional SET additional_service_id = ?, title = ?, "
                            "description = ?, price = ?, quantity = ?, source = ?, source_code = ?, multiplier = ?, "
                            "reason = ?, tax_rate = ?, tax_paragraph = ?, builtin_category_key = ?, "
                            "custom_category_id = ?, display_order = ?, is_selected = ?, updated_at = ? WHERE id = ?",
                            params));
}

// Deletes by line id alone.
Result<std::int64_t> SessionRepository::deleteAdditionalService(const std::string& id) {
  return wrap("Failed to delete additional service " + id,
              lane_.execute("DELETE FROM session_service_additional WHERE id = ?", {id}));
}

// Removes every additional line of the session, selected or not.
Result<std::int64_t> SessionRepository::clearAdditionalServices(const std::string& sessionId) {
  return wrap("Failed to clear additional services",
              lane_.execute("DELETE FROM session_service_additional WHERE session_id = ?", {sessionId}));
}

// A NULL use_session_count reads as 1. Links come back in creation order, with id breaking ties.
Result<std::vector<SessionCoverageProvider>> SessionRepository::coverageProviders(const std::string& sessionId) {
  auto rows = lane_.select(
      "SELECT id, session_id, coverage_provider_id, use_session_count FROM session_coverage_provider "
      "WHERE session_id = ? ORDER BY created_at, id",
      {sessionId});
  if (!rows) return err(databaseFailure("Failed to get coverageProviders for session " + sessionId, rows.error()));
  std::vector<SessionCoverageProvider> links;
  for (const auto& row : *rows) {
    links.push_back({row[0].asText().value_or(""), row[1].asText().value_or(""), row[2].asText().value_or(""),
                     row[3].asReal().value_or(1)});
  }
  return links;
}

// Deletes links whose provider is not among the wishes and then upserts each wish. Example:
// existing {A, B} and wishes {B, C} delete A, update B's count and insert C. The ON CONFLICT
// clause needs a unique key on (session_id, coverage_provider_id). A link that already exists
// keeps its id, so the fresh uuid is used only for a new row. If a provider appears twice in the
// wishes, its later count wins.
Result<void> SessionRepository::setCoverageProviders(const std::string& sessionId,
                                                     const std::vector<CoverageLinkWish>& wishes, std::int64_t now) {
  const std::string operation = "Failed to set coverageProviders for session " + sessionId;
  auto existing = coverageProviders(sessionId);
  if (!existing) return err(existing.error());
  for (const auto& link : *existing) {
    const bool wanted = std::ranges::any_of(
        wishes, [&](const CoverageLinkWish& w) { return w.coverageProviderId == link.coverageProviderId; });
    if (wanted) continue;
    if (auto done = lane_.execute("DELETE FROM session_coverage_provider WHERE id = ?", {link.id}); !done) {
      return err(databaseFailure(operation, done.error()));
    }
  }
  for (const auto& wish : wishes) {
    auto done = lane_.execute(
        "INSERT INTO session_coverage_provider (id, session_id, coverage_provider_id, use_session_count, created_at, "
        "updated_at) VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (session_id, coverage_provider_id) DO UPDATE SET "
        "use_session_count = excluded.use_session_count, updated_at = excluded.updated_at",
        {newUuidV4(), sessionId, wish.coverageProviderId, wish.useSessionCount, now, now});
    if (!done) return err(databaseFailure(operation, done.error()));
  }
  return {};
}

// Writes the same count to every provider link of the session.
Result<void> SessionRepository::setCoverageCounts(const std::string& sessionId, double count, std::int64_t now) {
  auto done = lane_.execute(
      "UPDATE session_coverage_provider SET use_session_count = ?, updated_at = ? WHERE session_id = ?",
      {count, now, sessionId});
  if (!done) return err(databaseFailure("Failed to set coverageProviders for session " + sessionId, done.error()));
  return {};
}

// True only when the provider row exists and belongs to the profile.
Result<bool> SessionRepository::coverageProviderOfProfile(const std::string& providerId, const std::string& profileId) {
  auto rows = lane_.select("SELECT 1 FROM coverage_provider WHERE id = ? AND profile_id = ?", {providerId, profileId});
  if (!rows) return err(databaseFailure("Failed to get coverage provider", rows.error()));
  return !rows->empty();
}

// A NULL flag reads as not marked achieved.
Result<std::vector<SessionGoal>> SessionRepository::goals(const std::string& sessionId) {
  auto rows = lane_.select(
      "SELECT id, session_id, goal_id, marked_achieved_in_session FROM session_goals WHERE session_id = ? "
      "ORDER BY created_at, id",
      {sessionId});
  if (!rows) return err(databaseFailure("Failed to get session goals", rows.error()));
  std::vector<SessionGoal> links;
  for (const auto& row : *rows) {
    links.push_back({row[0].asText().value_or(""), row[1].asText().value_or(""), row[2].asText().value_or(""),
                     row[3].asInteger().value_or(0) != 0});
  }
  return links;
}

Result<std::vector<SessionEvent>> SessionRepository::events(const std::string& sessionId) {
  auto rows = lane_.select(
      "SELECT id, session_id, event_id FROM session_events WHERE session_id = ? ORDER BY created_at, id", {sessionId});
  if (!rows) return err(databaseFailure("Failed to get session events", rows.error()));
  std::vector<SessionEvent> links;
  for (const auto& row : *rows) {
    links.push_back({row[0].asText().value_or(""), row[1].asText().value_or(""), row[2].asText().value_or("")});
  }
  return links;
}

// A NULL value reads as 0.
Result<std::vector<SessionMetricValue>> SessionRepository::metricValues(const std::string& sessionId) {
  auto rows = lane_.select(
      "SELECT id, session_id, metric_id, value FROM session_metric_values WHERE session_id = ? ORDER BY created_at, id",
      {sessionId});
  if (!rows) return err(databaseFailure("Failed to get session metric values", rows.error()));
  std::vector<SessionMetricValue> values;
  for (const auto& row : *rows) {
    values.push_back({row[0].asText().value_or(""), row[1].asText().value_or(""), row[2].asText().value_or(""),
                      row[3].asInteger().value_or(0)});
  }
  return values;
}

// Any other table name fails with an Unexpected failure before a query runs.
Result<bool> SessionRepository::profileRowOfProfile(std::string_view table, const std::string& rowId,
                                                    const std::string& profileId) {
  // The table name is one of three fixed names, never from outside.
  if (table != "profile_goals" && table != "profile_events" && table != "profile_metrics") {
    return err(makeFailure(FailureKind::Unexpected, "not a profile record table"));
  }
  auto rows = lane_.select("SELECT 1 FROM " + std::string(table) + " WHERE id = ? AND profile_id = ?",
                           {rowId, profileId});
  if (!rows) return err(databaseFailure("Failed to read " + std::string(table), rows.error()));
  return !rows->empty();
}

Result<void> SessionRepository::linkGoal(const std::string& sessionId, const std::string& goalId, std::int64_t now) {
  return insertLinkOnce(lane_, kGoalLinks, sessionId, goalId, now);
}

Result<std::int64_t> SessionRepository::unlinkGoal(const std::string& sessionId, const std::string& goalId) {
  return deleteLink(lane_, kGoalLinks, sessionId, goalId);
}

// 1 - x flips 0 and 1 in one statement without reading the row first. If the session has no link
// to the goal, nothing changes.
Result<std::int64_t> SessionRepository::toggleGoalAchieved(const std::string& sessionId, const std::string& goalId,
                                                           std::int64_t now) {
  return wrap("Failed to toggle goal",
              lane_.execute("UPDATE session_goals SET marked_achieved_in_session = 1 - marked_achieved_in_session, "
                            "updated_at = ? WHERE session_id = ? AND goal_id = ?",
                            {now, sessionId, goalId}));
}

// Clears the profile goal's achieved state only if it was achieved in this session and the
// session's link no longer marks it, because the link was removed or its flag is 0. For this to
// have effect, it must run after the unlink or toggle.
Result<void> SessionRepository::releaseGoalAchievedIn(const std::string& sessionId, const std::string& goalId,
                                                      std::int64_t now) {
  auto done = lane_.execute(
      "UPDATE profile_goals SET is_achieved = 0, achieved_date = NULL, achieved_session_id = NULL, updated_at = ? "
      "WHERE id = ? AND achieved_session_id = ? AND NOT EXISTS (SELECT 1 FROM session_goals WHERE session_id = ? "
      "AND goal_id = ? AND marked_achieved_in_session = 1)",
      {now, goalId, sessionId, sessionId, goalId});
  if (!done) return err(databaseFailure("Failed to update goal", done.error()));
  return {};
}

Result<void> SessionRepository::linkEvent(const std::string& sessionId, const std::string& eventId, std::int64_t now) {
  return insertLinkOnce(lane_, kEventLinks, sessionId, eventId, now);
}

Result<std::int64_t> SessionRepository::unlinkEvent(const std::string& sessionId, const std::string& eventId) {
  return deleteLink(lane_, kEventLinks, sessionId, eventId);
}

// Upserts on (session_id, metric_id), so a session holds at most one value per metric, and the
// last write wins.
Result<void> SessionRepository::setMetricValue(const std::string& sessionId, const std::string& metricId,
                                               std::int64_t value, std::int64_t now) {
  auto done = lane_.execute(
      "INSERT INTO session_metric_values (id, session_id, metric_id, value, created_at, updated_at) "
      "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (session_id, metric_id) DO UPDATE SET value = excluded.value, "
      "updated_at = excluded.updated_at",
      {newUuidV4(), sessionId, metricId, value, now, now});
  if (!done) return err(databaseFailure("Failed to set metric value", done.error()));
  return {};
}

// The WHERE clause leaves a session that is already billed, or already linked to an account
// element, unchanged.
Result<std::int64_t> SessionRepository::markAsBilled(const std::string& sessionId, const std::string& accountElementId,
                                                     std::int64_t now) {
  return wrap("Failed to mark session " + sessionId + " as billed",
              lane_.execute("UPDATE sessions SET account_element_id = ?, billed_at = ?, updated_at = ? "
                            "WHERE id = ? AND billed_at IS NULL AND account_element_id IS NULL",
                            {accountElementId, now, now, sessionId}));
}

// Clears the link and billed time on every session of the account element, and updated_at is left
// as it was.
Result<std::int64_t> SessionRepository::unmarkBilledByAccountElement(const std::string& accountElementId) {
  return wrap("Failed to unmark billed sessions",
              lane_.execute("UPDATE sessions SET account_element_id = NULL, billed_at = NULL WHERE account_element_id = ?",
                            {accountElementId}));
}

// Captures which sessions the element billed and when, ordered by id, so that restoreBilledLink
// can write them back.
Result<std::vector<BilledSessionLink>> SessionRepository::billedLinks(const std::string& accountElementId) {
  auto rows = lane_.select("SELECT id, billed_at FROM sessions WHERE account_element_id = ? AND billed_at IS NOT NULL "
                           "ORDER BY id",
                           {accountElementId});
  if (!rows) return err(databaseFailure("Failed to get billed session links", rows.error()));
  std::vector<BilledSessionLink> links;
  for (const auto& row : *rows) links.push_back({row[0].asText().value_or(""), row[1].asInteger().value_or(0)});
  return links;
}

// Writes the saved element and billed time back without the guard that markAsBilled applies, so
// the original billed_at is restored.
Result<std::int64_t> SessionRepository::restoreBilledLink(const std::string& accountElementId,
                                                          const BilledSessionLink& link) {
  return wrap("Failed to restore billed session links",
              lane_.execute("UPDATE sessions SET account_element_id = ?, billed_at = ? WHERE id = ?",
                            {accountElementId, link.billedAt, link.sessionId}));
}

}  // namespace caravell::sessions
