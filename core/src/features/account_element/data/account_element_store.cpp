/*
 * Maps account elements between the domain type and several tables: one main row, two party rows,
 * ordered service lines and an optional preset snapshot per element, plus an append-only event
 * table and a read-only other-parties table. All SQL runs on the transaction reference the store
 * holds, and every database error is rewrapped as a Database failure prefixed with the operation.
 * Writes put the main row first and the children after it through writeChildren, and update clears
 * and rewrites every child. List and overview reads gather ids first, then load whole elements
 * with findByIds, which returns them in the order of the ids given.
 */
#include "features/account_element/data/account_element_store.hpp"

#include <map>
#include <utility>

#include "common/search_text.hpp"
#include "platform/uuid.hpp"

namespace caravell::account_element {
namespace {

// Keeps only the cause's message, so the result reads like "Failed to check bill code: <cause
// message>", and the cause's own kind is replaced by Database.
Failure databaseFailure(std::string_view operation, const Failure& cause) {
  return makeFailure(FailureKind::Database, std::string(operation) + ": " + cause.message);
}

// Passes a successful result through untouched and rewraps only the error, so each select can be
// wrapped inline with its operation name.
template <class T>
Result<T> orFail(std::string_view operation, Result<T> result) {
  if (!result) return err(databaseFailure(operation, result.error()));
  return result;
}

db::Value decimalValue(Decimal value) { return value.toDouble(); }

// Builds the list for an IN clause: 3 gives "?,?,?" and 0 gives an empty string, so callers check
// for an empty list first, as findByIds and list both do.
std::string placeholders(std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += i == 0 ? "?" : ",?";
  return out;
}

// A missing or unknown type text fails parsing and falls back to PartyType::Me. A missing party_id
// reads as empty.
Party partyFrom(const db::Row& row) {
  Party party;
  party.type = parsePartyType(row.text("type").value_or("")).value_or(PartyType::Me);
  party.partyId = row.text("party_id").value_or("");
  party.name = row.text("name");
  party.addressLine1 = row.text("address_line_1");
  party.addressLine2 = row.text("address_line_2");
  party.email = row.text("email");
  party.invoiceRecipientName = row.text("invoice_recipient_name");
  party.invoiceRecipientAddress = row.text("invoice_recipient_address");
  return party;
}

// A missing quantity or factor reads as 1, and so does a stored 0 or negative value, e.g. amount 0
// comes back as Decimal::one(). Cost is rounded to ten-thousandths on the way in, and a missing
// tax rate reads as 0.
ServiceLine lineFrom(const db::Row& row) {
  ServiceLine line;
  line.id = row.text("id").value_or("");
  line.serviceId = row.text("service_id").value_or("");
  line.serviceName = row.text("service_name").value_or("");
  line.cost = roundedToTenThousandths(Money::fromDouble(row.real("cost").value_or(0)));
  const auto amount = Decimal::fromDouble(row.real("amount").value_or(1));
  line.amount = amount.micros() > 0 ? amount : Decimal::one();
  const auto multiplier = Decimal::fromDouble(row.real("multiplier").value_or(1));
  line.multiplier = multiplier.micros() > 0 ? multiplier : Decimal::one();
  line.taxRate = Decimal::fromDouble(row.real("tax_rate").value_or(0));
  line.taxParagraph = row.text("tax_paragraph");
  line.isAdditional = row.boolean("is_additional").value_or(false);
  line.sessionId = row.text("session_id");
  line.source = parseLineSource(row.text("source").value_or("")).value_or(LineSource::Custom);
  line.sourceCode = row.text("source_code");
  line.reason = row.text("reason");
  // Set only when the column holds an integer; otherwise the field keeps its default.
  if (const auto minutes = row.integer("unit_duration_minutes")) line.unitDurationMinutes = static_cast<int>(*minutes);
  line.category = makeCategoryRef(row.text("builtin_category_key"), row.text("custom_category_id"));
  return line;
}

// Fills only the main-row fields. findByIds attaches parties, lines and the snapshot from their
// own tables. Unknown enum texts fall back to Income, Unpaid and None.
AccountElement mainFrom(const db::Row& row) {
  AccountElement e;
  e.id = row.text("id").value_or("");
  e.billCode = row.text("bill_code").value_or("");
  e.billingAccountId = row.text("billing_account_id").value_or("");
  e.referencedAccountElementId = row.text("referenced_account_element_id");
  e.notes = row.text("notes");
  e.isFinalized = row.boolean("is_finalized").value_or(false);
  e.direction = parseDirection(row.text("direction").value_or("")).value_or(Direction::Income);
  e.payment.paidStatus = parsePaidStatus(row.text("paid_status").value_or("")).value_or(PaidStatus::Unpaid);
  e.payment.paymentMethod = parsePaymentMethod(row.text("payment_method").value_or("")).value_or(PaymentMethod::None);
  e.payment.paidAt = row.integer("paid_at");
  e.payment.dueDate = row.integer("due_date");
  // A missing party row reads as the practice with the copied id.
  e.source.partyId = row.text("source_party_id").value_or("");
  e.beneficiary.partyId = row.text("beneficiary_party_id").value_or("");
  e.invoicePresetId = row.text("invoice_preset_id");
  e.counterpartyReferenceNumber = row.text("counterparty_reference_number");
  e.isExample = row.boolean("is_example").value_or(false);
  // The element's day lives in created_at, which the list date filters and Date sorting use.
  e.date = row.integer("created_at").value_or(0);
  e.updatedAt = row.integer("updated_at").value_or(0);
  e.deliveredAt = row.integer("delivered_at");
  return e;
}

// Prefixed with e. because findByIds and list alias account_elements as e.
constexpr const char* kMainColumns =
    "e.id, e.bill_code, e.billing_account_id, e.referenced_account_element_id, e.notes, e.is_finalized, "
    "e.direction, e.paid_status, e.payment_method, e.paid_at, e.due_date, e.source_party_id, "
    "e.beneficiary_party_id, e.invoice_preset_id, e.counterparty_reference_number, e.is_example, e.created_at, "
    "e.updated_at, e.delivered_at";

// A line's gross in SQL, rounded per line like the core does: for ordering only.
constexpr const char* kGrossSql =
    "(SELECT COALESCE(SUM(ROUND(s.cost * s.multiplier * s.amount, 2) + "
    "ROUND(ROUND(s.cost * s.multiplier * s.amount, 2) * s.tax_rate, 2)), 0) "
    "FROM account_element_services s WHERE s.account_element_id = e.id)";

// The counterparty name used for sorting is the source party for income and the beneficiary
// otherwise. It is lower-cased, and a missing name becomes an empty string.
constexpr const char* kCounterpartyNameSql =
    "(SELECT LOWER(COALESCE(p.name, '')) FROM account_element_parties p WHERE p.account_element_id = e.id AND "
    "p.role = CASE e.direction WHEN 'income' THEN 'source' ELSE 'beneficiary' END LIMIT 1)";

// Uses the category of the element's first stored line, preferring the built-in key over the
// custom id. An element without lines gets NULL from the subquery.
constexpr const char* kCategorySql =
    "(SELECT COALESCE(s.builtin_category_key, s.custom_category_id, '') FROM account_element_services s "
    "WHERE s.account_element_id = e.id ORDER BY s.rowid LIMIT 1)";

// Only fixed SQL fragments are spliced in, never caller text, so the sort needs no parameters.
std::string orderBy(SortKey key, bool descending) {
  const char* dir = descending ? " DESC" : " ASC";
  std::string expression;
  switch (key) {
    case SortKey::BillCode: expression = "e.bill_code"; break;
    case SortKey::Date: expression = "e.created_at"; break;
    case SortKey::Party: expression = kCounterpartyNameSql; break;
    // Worked example for one line with cost 10, factor 1.15, quantity 2 and rate 0.19. The net is
    // ROUND(23,2) = 23.00, the tax is ROUND(23.00*0.19,2) = 4.37, and the line adds 27.37. An
    // element without lines sorts as 0.
    case SortKey::Gross: expression = kGrossSql; break;
    case SortKey::Status: expression = "e.paid_status"; break;
    case SortKey::Category: expression = kCategorySql; break;
  }
  // The id last, so equal keys keep one order across pages.
  return " ORDER BY " + expression + dir + ", e.id" + dir;
}

}  // namespace

// The element's own date goes to created_at, while now goes only to updated_at. The children are
// written after the main row they reference.
Result<void> AccountElementStore::insert(const AccountElement& e, std::int64_t now) {
  auto inserted = tx_.execute(
      "INSERT INTO account_elements (id, bill_code, billing_account_id, referenced_account_element_id, notes, "
      "is_finalized, direction, paid_status, payment_method, paid_at, due_date, source_party_id, "
      "beneficiary_party_id, invoice_preset_id, counterparty_reference_number, is_example, created_at, updated_at, "
      "delivered_at) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
      {e.id, e.billCode, e.billingAccountId, e.referencedAccountElementId, e.notes, e.isFinalized,
       directionName(e.direction), paidStatusName(e.payment.paidStatus), paymentMethodName(e.payment.paymentMethod),
       e.payment.paidAt, e.payment.dueDate, e.source.partyId, e.beneficiary.partyId, e.invoicePresetId,
       e.counterpartyReferenceNumber, e.isExample, e.date, now, e.deliveredAt});
  if (!inserted) return err(databaseFailure("Failed to create account element", inserted.error()));
  return writeChildren(e, now);
}

// Each child row gets a fresh UUID, so ids held in the element, such as line.id, are not stored.
// Lines are inserted in vector order, and findByIds reads them back ordered by rowid. Writing
// stops at the first failed insert.
Result<void> AccountElementStore::writeChildren(const AccountElement& e, std::int64_t now) {
  for (const auto* party : {&e.source, &e.beneficiary}) {
    // The role follows from which member the pointer addresses. findByIds maps "source" back and
    // treats any other role as beneficiary.
    const char* role = party == &e.source ? "source" : "beneficiary";
    auto written = tx_.execute(
        "INSERT INTO account_element_parties (id, account_element_id, role, party_id, name, address_line_1, "
        "address_line_2, email, invoice_recipient_name, invoice_recipient_address, type, created_at, updated_at) "
        "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)",
        {newUuidV4(), e.id, role, party->partyId, party->name, party->addressLine1, party->addressLine2, party->email,
         party->invoiceRecipientName, party->invoiceRecipientAddress, partyTypeName(party->type), now, now});
    if (!written) return err(databaseFailure("Failed to write account element party", written.error()));
  }
  for (const auto& line : e.lines) {
    auto written = tx_.execute(
        "INSERT INTO account_element_services (id, account_element_id, service_id, service_name, cost, amount, "
        "is_additional, session_id, tax_rate, tax_paragraph, source, source_code, multiplier, reason, "
        "unit_duration_minutes, builtin_category_key, custom_category_id, created_at, updated_at) "
        "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
        {newUuidV4(), e.id, line.serviceId, line.serviceName, line.cost.toDouble(), decimalValue(line.amount),
         line.isAdditional, line.sessionId, decimalValue(line.taxRate), line.taxParagraph, lineSourceName(line.source),
         line.sourceCode, decimalValue(line.multiplier), line.reason,
         line.unitDurationMinutes ? db::Value(static_cast<std::int64_t>(*line.unitDurationMinutes)) : db::Value(),
         line.category ? line.category->builtinKey : std::nullopt,
         line.category ? line.category->customCategoryId : std::nullopt, now, now});
    if (!written) return err(databaseFailure("Failed to write account element line", written.error()));
  }
  // Written only when present, so an element without a snapshot has no row in that table.
  if (e.presetSnapshot) {
    const auto& s = *e.presetSnapshot;
    auto written = tx_.execute(
        "INSERT INTO account_element_preset_snapshots (id, account_element_id, preset_id, preset_category, "
        "display_name, data, created_at, updated_at) VALUES (?,?,?,?,?,?,?,?)",
        {newUuidV4(), e.id, s.presetId, s.presetCategory, s.displayName, s.data, now, now});
    if (!written) return err(databaseFailure("Failed to write account element snapshot", written.error()));
  }
  return {};
}

// billing_account_id, referenced_account_element_id and is_example are not in the SET list, so
// they keep their values from insert.
Result<void> AccountElementStore::update(const AccountElement& e, std::int64_t now) {
  auto updated = tx_.execute(
      "UPDATE account_elements SET bill_code = ?, notes = ?, is_finalized = ?, direction = ?, paid_status = ?, "
      "payment_method = ?, paid_at = ?, due_date = ?, source_party_id = ?, beneficiary_party_id = ?, "
      "invoice_preset_id = ?, counterparty_reference_number = ?, created_at = ?, updated_at = ?, delivered_at = ? "
      "WHERE id = ?",
      {e.billCode, e.notes, e.isFinalized, directionName(e.direction), paidStatusName(e.payment.paidStatus),
       paymentMethodName(e.payment.paymentMethod), e.payment.paidAt, e.payment.dueDate, e.source.partyId,
       e.beneficiary.partyId, e.invoicePresetId, e.counterpartyReferenceNumber, e.date, now, e.deliveredAt, e.id});
  if (!updated) return err(databaseFailure("Failed to update account element", updated.error()));
  // Checked before the children are cleared, so an unknown id deletes nothing.
  if (*updated != 1) return err(makeFailure(FailureKind::NotFound, "The account element does not exist"));
  // Every child row is deleted and rewritten rather than compared, so party, line and snapshot row
  // ids change on every update.
  for (const char* table : {"account_element_parties", "account_element_services", "account_element_preset_snapshots"}) {
    auto cleared = tx_.execute(std::string("DELETE FROM ") + table + " WHERE account_element_id = ?", {e.id});
    if (!cleared) return err(databaseFailure("Failed to update account element", cleared.error()));
  }
  return writeChildren(e, now);
}

// Unlike update, this and the other single-field writes below do not check the changed-row count,
// so an unknown id returns success.
Result<void> AccountElementStore::setFinalized(const std::string& id, std::int64_t now) {
  auto done = tx_.execute("UPDATE account_elements SET is_finalized = 1, updated_at = ? WHERE id = ?", {now, id});
  if (!done) return err(databaseFailure("Failed to finalize account element", done.error()));
  return {};
}

Result<void> AccountElementStore::updatePayment(const std::string& id, const Payment& p, std::int64_t now) {
  auto done = tx_.execute(
      "UPDATE account_elements SET paid_status = ?, payment_method = ?, paid_at = ?, due_date = ?, updated_at = ? "
      "WHERE id = ?",
      {paidStatusName(p.paidStatus), paymentMethodName(p.paymentMethod), p.paidAt, p.dueDate, now, id});
  if (!done) return err(databaseFailure("Failed to update payment info", done.error()));
  return {};
}

Result<void> AccountElementStore::updateDelivery(const std::string& id, std::optional<std::int64_t> deliveredAt,
                                                 std::int64_t now) {
  auto done = tx_.execute("UPDATE account_elements SET delivered_at = ?, updated_at = ? WHERE id = ?",
                          {deliveredAt, now, id});
  if (!done) return err(databaseFailure("Failed to update delivery info", done.error()));
  return {};
}

// 'cancelled' is the stored name that kStatuses gives PaidStatus::Cancelled.
Result<void> AccountElementStore::markCancelled(const std::string& id, std::int64_t now) {
  auto done = tx_.execute(
      "UPDATE account_elements SET paid_status = 'cancelled', is_finalized = 1, updated_at = ? WHERE id = ?",
      {now, id});
  if (!done) return err(databaseFailure("Failed to cancel account element", done.error()));
  return {};
}

// The count of deleted rows decides the answer, so 0 gives false.
Result<bool> AccountElementStore::remove(const std::string& id) {
  auto done = tx_.execute("DELETE FROM account_elements WHERE id = ?", {id});
  if (!done) return err(databaseFailure("Failed to delete account element", done.error()));
  return *done > 0;
}

// Reuses the batch read with one id; an empty result means there is no such element.
Result<std::optional<AccountElement>> AccountElementStore::findById(const std::string& id) {
  auto found = findByIds({id});
  if (!found) return err(found.error());
  if (found->empty()) return std::optional<AccountElement>{};
  return std::optional<AccountElement>{std::move(found->front())};
}

// Four selects share one IN list and one params vector. Main rows come first; then parties, lines
// and snapshots are attached through a map keyed by element id. Ids without a main row are
// dropped, and child rows whose element id is not in the map are skipped.
Result<std::vector<AccountElement>> AccountElementStore::findByIds(const std::vector<std::string>& ids) {
  std::vector<AccountElement> out;
  // Returns early so that no IN clause with zero placeholders is built.
  if (ids.empty()) return out;
  db::Params params(ids.begin(), ids.end());
  const std::string in = "(" + placeholders(ids.size()) + ")";
  auto mains = orFail("Failed to read account elements",
                      tx_.select(std::string("SELECT ") + kMainColumns + " FROM account_elements e WHERE e.id IN " + in,
                                 params));
  if (!mains) return err(mains.error());
  std::map<std::string, AccountElement> byId;
  for (const auto& row : *mains) {
    auto e = mainFrom(row);
    byId.emplace(e.id, std::move(e));
  }
  auto parties = orFail("Failed to read account element parties",
                        tx_.select("SELECT * FROM account_element_parties WHERE account_element_id IN " + in, params));
  if (!parties) return err(parties.error());
  // Any role other than exactly "source" lands on the beneficiary, and a later row of the same
  // role overwrites an earlier one.
  for (const auto& row : *parties) {
    auto it = byId.find(row.text("account_element_id").value_or(""));
    if (it == byId.end()) continue;
    (row.text("role") == std::optional<std::string>("source") ? it->second.source : it->second.beneficiary) =
        partyFrom(row);
  }
  auto lines = orFail("Failed to read account element lines",
                      tx_.select("SELECT * FROM account_element_services WHERE account_element_id IN " + in +
                                     " ORDER BY rowid",
                                 params));
  if (!lines) return err(lines.error());
  for (const auto& row : *lines) {
    auto it = byId.find(row.text("account_element_id").value_or(""));
    if (it != byId.end()) it->second.lines.push_back(lineFrom(row));
  }
  auto snapshots = orFail(
      "Failed to read account element snapshots",
      tx_.select("SELECT * FROM account_element_preset_snapshots WHERE account_element_id IN " + in, params));
  if (!snapshots) return err(snapshots.error());
  // A later snapshot row for the same element replaces an earlier one.
  for (const auto& row : *snapshots) {
    auto it = byId.find(row.text("account_element_id").value_or(""));
    if (it == byId.end()) continue;
    it->second.presetSnapshot = PresetSnapshot{row.text("preset_id").value_or(""),
                                               row.text("preset_category").value_or(""),
                                               row.text("display_name").value_or(""), row.text("data")};
  }
  // In the order asked for.
  out.reserve(byId.size());
  // Walking ids instead of the map keeps the caller's order, while the map itself is sorted by id.
  // list relies on this to keep its ORDER BY order.
  for (const auto& id : ids) {
    auto it = byId.find(id);
    if (it != byId.end()) out.push_back(std::move(it->second));
  }
  return out;
}

// The check is scoped to one billing account, so the same code may exist under another account.
Result<bool> AccountElementStore::billCodeTaken(const std::string& billingAccountId, const std::string& billCode) {
  auto rows = orFail("Failed to check bill code",
                     tx_.select("SELECT 1 FROM account_elements WHERE billing_account_id = ? AND bill_code = ? LIMIT 1",
                                {billingAccountId, billCode}));
  if (!rows) return err(rows.error());
  return !rows->empty();
}

// Builds one WHERE clause with its params pushed in placeholder order and runs it twice. The first
// run is a COUNT for the total of the filtered set; the second reads a page of ids with ORDER BY,
// LIMIT and OFFSET. findByIds then loads that page. Example: limit 25 and offset 50 give items 51
// to 75.
Result<ListPage> AccountElementStore::list(const ListQuery& q) {
  std::string where = " WHERE e.billing_account_id = ?";
  db::Params params{q.billingAccountId};
  // Appends a condition and its one value together, so placeholders and params stay paired.
  const auto add = [&](const std::string& condition, const db::Value& value) {
    where += " AND " + condition;
    params.push_back(value);
  };
  if (q.direction) add("e.direction = ?", directionName(*q.direction));
  // Start bounds are inclusive and end bounds exclusive, so a day filter passes the next day's
  // midnight as its end.
  if (q.startDate) add("e.created_at >= ?", *q.startDate);
  if (q.endDate) add("e.created_at < ?", *q.endDate);
  if (q.paidStart) add("e.paid_at >= ?", *q.paidStart);
  if (q.paidEnd) add("e.paid_at < ?", *q.paidEnd);
  if (!q.statuses.empty()) {
    where += " AND e.paid_status IN (" + placeholders(q.statuses.size()) + ")";
    for (auto s : q.statuses) params.emplace_back(paidStatusName(s));
  }
  if (!q.methods.empty()) {
    where += " AND e.payment_method IN (" + placeholders(q.methods.size()) + ")";
    for (auto m : q.methods) params.emplace_back(paymentMethodName(m));
  }
  // When unset, both delivered and undelivered elements pass.
  if (q.delivered) where += *q.delivered ? " AND e.delivered_at IS NOT NULL" : " AND e.delivered_at IS NULL";
  if (!q.includeExamples) where += " AND e.is_example = 0";
  if (!q.searchText.empty()) {
    // The house search rule (case, accents and umlaut spellings); % and _ are literal.
    const auto patterns = searchPatterns(q.searchText);
    // Pushes the pattern params just before returning the condition text. The three calls are
    // appended to where in the order they run, so the params line up with their placeholders.
    const auto condition = [&](std::string_view expression) {
      for (const auto& pattern : patterns) params.emplace_back(pattern);
      return searchCondition(expression, patterns.size());
    };
    where += " AND (" + condition("search_text(e.bill_code, e.counterparty_reference_number)");
    where += " OR EXISTS (SELECT 1 FROM account_element_services s WHERE s.account_element_id = e.id AND " +
             condition("search_text(s.service_name)") + ")";
    where += " OR EXISTS (SELECT 1 FROM account_element_parties p WHERE p.account_element_id = e.id AND " +
             condition("search_text(p.name)") + "))";
  }
  auto counted = orFail("Failed to count account elements",
                        tx_.select("SELECT COUNT(*) FROM account_elements e" + where, params));
  if (!counted) return err(counted.error());
  ListPage page;
  // An empty result or a non-integer cell counts as 0.
  page.total = counted->empty() ? 0 : (*counted)[0][0].asInteger().value_or(0);
  // This is a copy, so LIMIT and OFFSET are added only for the page query; the count query above
  // ran without them.
  auto pageParams = params;
  pageParams.emplace_back(q.limit);
  pageParams.emplace_back(q.offset);
  auto ids = orFail("Failed to list account elements",
                    tx_.select("SELECT e.id FROM account_elements e" + where + orderBy(q.sort, q.descending) +
                                   " LIMIT ? OFFSET ?",
                               pageParams));
  if (!ids) return err(ids.error());
  std::vector<std::string> idList;
  // A non-text id becomes empty and matches no element in findByIds.
  for (const auto& row : *ids) idList.push_back(row[0].asText().value_or(""));
  auto items = findByIds(idList);
  if (!items) return err(items.error());
  page.items = std::move(*items);
  return page;
}

// Reversals (rows that reference another element) and both cancellation statuses are left out,
// while overdue elements are included whatever their dates. The result keeps the created_at, id
// order, because findByIds preserves the order of the ids given.
Result<std::vector<AccountElement>> AccountElementStore::forOverview(const std::string& billingAccountId,
                                                                     std::int64_t start, std::int64_t end) {
  auto ids = orFail(
      "Failed to read account elements for the overview",
      tx_.select("SELECT e.id FROM account_elements e WHERE e.billing_account_id = ? AND "
                 "e.paid_status NOT IN ('cancelled', 'cancellation') AND e.referenced_account_element_id IS NULL AND "
                 "((e.created_at >= ? AND e.created_at < ?) OR (e.paid_at >= ? AND e.paid_at < ?) OR "
                 "e.paid_status = 'overdue') ORDER BY e.created_at, e.id",
                 {billingAccountId, start, end, start, end}));
  if (!ids) return err(ids.error());
  std::vector<std::string> idList;
  idList.reserve(ids->size());
  for (const auto& row : *ids) idList.push_back(row[0].asText().value_or(""));
  // In batches: the engine caps the parameters of one statement.
  std::vector<AccountElement> out;
  // Example: 1203 ids are read in batches of 500, 500 and 203.
  constexpr std::size_t kBatch = 500;
  for (std::size_t i = 0; i < idList.size(); i += kBatch) {
    std::vector<std::string> batch(idList.begin() + static_cast<std::ptrdiff_t>(i),
                                   idList.begin() + static_cast<std::ptrdiff_t>(std::min(idList.size(), i + kBatch)));
    auto items = findByIds(batch);
    if (!items) return err(items.error());
    for (auto& item : *items) out.push_back(std::move(item));
  }
  return out;
}

// Order matters. The first update makes late unpaid rows overdue, and the second touches only
// overdue rows with no due date or one on or after cutoff, so nothing the first changed is turned
// back. Example with cutoff at today's midnight: an unpaid element due yesterday becomes overdue,
// an overdue one due tomorrow becomes unpaid, and the answer is 2.
Result<std::int64_t> AccountElementStore::syncOverdue(const std::string& billingAccountId, std::int64_t cutoff,
                                                      std::int64_t now) {
  auto late = tx_.execute(
      "UPDATE account_elements SET paid_status = 'overdue', updated_at = ? WHERE billing_account_id = ? AND "
      "paid_status = 'unpaid' AND due_date IS NOT NULL AND due_date < ?",
      {now, billingAccountId, cutoff});
  if (!late) return err(databaseFailure("Failed to sync overdue statuses", late.error()));
  auto back = tx_.execute(
      "UPDATE account_elements SET paid_status = 'unpaid', updated_at = ? WHERE billing_account_id = ? AND "
      "paid_status = 'overdue' AND (due_date IS NULL OR due_date >= ?)",
      {now, billingAccountId, cutoff});
  if (!back) return err(databaseFailure("Failed to sync overdue statuses", back.error()));
  return *late + *back;
}

// occurredAt fills occurred_at, created_at and updated_at alike; the id comes from the caller.
Result<void> AccountElementStore::appendHistory(const HistoryEntry& h) {
  auto done = tx_.execute(
      "INSERT INTO account_element_events (id, account_element_id, user_id, event_type, fields_changed, "
      "previous_values, new_values, occurred_at, created_at, updated_at) VALUES (?,?,?,?,?,?,?,?,?,?)",
      {h.id, h.accountElementId, h.userId, h.eventType, h.fieldsChanged, h.previousValues, h.newValues, h.occurredAt,
       h.occurredAt, h.occurredAt});
  if (!done) return err(databaseFailure("Failed to append account element event", done.error()));
  return {};
}

// rowid breaks ties, so entries with the same occurredAt keep their insertion order.
Result<std::vector<HistoryEntry>> AccountElementStore::history(const std::string& elementId) {
  auto rows = orFail("Failed to list account element events",
                     tx_.select("SELECT * FROM account_element_events WHERE account_element_id = ? "
                                "ORDER BY occurred_at, rowid",
                                {elementId}));
  if (!rows) return err(rows.error());
  std::vector<HistoryEntry> out;
  for (const auto& row : *rows) {
    // accountElementId is taken from the argument, not the row, and a missing occurred_at reads as
    // 0.
    out.push_back({row.text("id").value_or(""), elementId, row.text("user_id"), row.text("event_type").value_or(""),
                   row.text("fields_changed"), row.text("previous_values"), row.text("new_values"),
                   row.integer("occurred_at").value_or(0)});
  }
  return out;
}

// A missing name or address line reads as an empty string; only email stays optional.
Result<std::optional<OtherParty>> AccountElementStore::otherParty(const std::string& id) {
  auto rows = orFail("Failed to read other party",
                     tx_.select("SELECT * FROM account_element_other_parties WHERE id = ?", {id}));
  if (!rows) return err(rows.error());
  if (rows->empty()) return std::optional<OtherParty>{};
  const auto& row = rows->front();
  return std::optional<OtherParty>{OtherParty{id, row.text("name").value_or(""), row.text("address_line_1").value_or(""),
                                              row.text("address_line_2").value_or(""), row.text("email")}};
}

}  // namespace caravell::account_element
