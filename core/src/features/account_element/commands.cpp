/*
 * Registers the account element commands on a command table. Each handler reads its arguments
 * through the helpers above. The helpers record problems on the ArgReader and return a fallback
 * value instead of stopping, so every field still gets read. The handler then calls args.finish(),
 * which returns any recorded failure before a use case runs. Mutating handlers publish an
 * "account_element.changed" event carrying the id and a kind, and only after the use case
 * succeeds. Results are turned into JSON with the element's time zone taken from the use cases.
 */
#include "features/account_element/commands.hpp"

#include <string>
#include <vector>

#include "features/account_element/account_element_json.hpp"

namespace caravell {
namespace {

using nlohmann::json;
using namespace account_element;

// Maximum lengths for each kind of text field; only kNotes and kReason accept multiline text.
constexpr TextRule kId{.maxLength = 100};
constexpr TextRule kName{.maxLength = 300};
constexpr TextRule kLineName{.maxLength = 200};
constexpr TextRule kShort{.maxLength = 50};
constexpr TextRule kEmail{.maxLength = 320};
constexpr TextRule kNumberText{.maxLength = 40};
constexpr TextRule kDay{.maxLength = 10};
constexpr TextRule kNotes{.maxLength = 10'000, .multiline = true};
constexpr TextRule kReason{.maxLength = 1'000, .multiline = true};
constexpr TextRule kSearch{.maxLength = 200};
// Caps on how many objects optionalObjects accepts for a list: 200 lines per element, 50 sessions
// per request and 50 services per session.
constexpr std::size_t kMaxLines = 200;
constexpr std::size_t kMaxSessions = 50;
constexpr std::size_t kMaxServicesPerSession = 50;
// A day-late instant up to the end of year 9999.
constexpr IntegerRange kInstant{.min = 0, .max = 253'402'300'799};

// A price bound of one million whole units, expressed in Money's scaled integer, so the check
// compares micros directly and matches the ±1000000 in the error text.
constexpr std::int64_t kMaxPriceMicros = 1'000'000LL * Money::kScale;
// Quantities may go up to 10000, in Decimal's own scale.
constexpr std::int64_t kMaxQuantityMicros = 10'000LL * Decimal::kScale;

// A value that fails to parse or lies outside ±kMaxPriceMicros records kOutOfRange and yields zero
// Money. A value with more than four decimals also records a failure, but the parsed value is
// still returned. Either way the handler's finish() call rejects the request.
Money readMoneyValue(ArgReader& args, std::string_view field, const std::string& text) {
  auto parsed = Money::parse(text);
  if (!parsed || parsed->micros() < -kMaxPriceMicros || parsed->micros() > kMaxPriceMicros) {
    args.fail(field, arg_error::kOutOfRange, std::string(field) + " must be an amount between -1000000 and 1000000");
    return Money();
  }
  // Prices keep four decimals; finer ones are refused rather than rounded silently.
  if (roundedToTenThousandths(*parsed) != *parsed) {
    args.fail(field, arg_error::kOutOfRange, std::string(field) + " takes at most four decimals");
  }
  return *parsed;
}

// An absent field gives nullopt and no error. A present but bad value gives a recorded failure
// plus zero Money, not nullopt.
std::optional<Money> optionalMoney(ArgReader& args, std::string_view field) {
  auto text = args.optionalText(field, kNumberText);
  if (!text) return std::nullopt;
  return readMoneyValue(args, field, *text);
}

// With minExclusive the lower bound itself is refused: for amount with min 0, "0" fails and "0.5"
// passes. For taxRate, where minExclusive is false, "0" passes. The upper bound is always
// inclusive.
std::optional<Decimal> optionalDecimal(ArgReader& args, std::string_view field, Decimal min, Decimal max,
                                       bool minExclusive) {
  auto text = args.optionalText(field, kNumberText);
  if (!text) return std::nullopt;
  auto parsed = Decimal::parse(*text);
  const bool below = parsed && (minExclusive ? *parsed <= min : *parsed < min);
  if (!parsed || below || *parsed > max) {
    args.fail(field, arg_error::kOutOfRange,
              std::string(field) + " must be a number " + (minExclusive ? "above " : "from ") + min.toPlain() + " to " +
                  max.toPlain());
    return std::nullopt;
  }
  return *parsed;
}

// On a bad day the failed parse (nullopt) is returned after recording kType, so callers cannot
// tell it from an absent field without finish().
std::optional<CivilDay> optionalDay(ArgReader& args, std::string_view field) {
  auto text = args.optionalText(field, kDay);
  if (!text) return std::nullopt;
  auto day = CivilDay::parse(*text);
  if (!day) args.fail(field, arg_error::kType, std::string(field) + " must be a day YYYY-MM-DD");
  return day;
}

// There are three outcomes. An outer nullopt from nullableText passes through as an empty Patch.
// An inner nullopt becomes a Patch holding an empty day. A parsed day becomes a Patch holding it.
// A malformed day records kType and falls back to the empty Patch.
Patch<CivilDay> nullableDay(ArgReader& args, std::string_view field) {
  auto text = args.nullableText(field, kDay);
  if (!text) return std::nullopt;
  if (!*text) return Patch<CivilDay>{std::optional<CivilDay>{}};
  auto day = CivilDay::parse(**text);
  if (!day) {
    args.fail(field, arg_error::kType, std::string(field) + " must be a day YYYY-MM-DD");
    return std::nullopt;
  }
  return Patch<CivilDay>{day};
}

// A missing field records kRequired, and a present but malformed one records kType through
// optionalDay. Both return a default CivilDay that only survives if finish() is skipped.
CivilDay requiredDay(ArgReader& args, std::string_view field) {
  if (!args.has(field)) {
    args.fail(field, arg_error::kRequired, std::string(field) + " is required");
    return {};
  }
  return optionalDay(args, field).value_or(CivilDay{});
}

// Both keys are optional text; makeCategoryRef alone decides what the pair means.
std::optional<CategoryRef> readCategory(ArgReader& object) {
  return makeCategoryRef(object.optionalText("builtinKey", kId), object.optionalText("customCategoryId", kId));
}

// No "category" field gives an empty Patch. A field that is present but yields no object gives a
// Patch holding no category. An object is read through readCategory.
Patch<CategoryRef> nullableCategory(ArgReader& args, std::string_view field) {
  if (!args.has(field)) return std::nullopt;
  auto object = args.optionalObject(field);
  if (!object) return Patch<CategoryRef>{std::optional<CategoryRef>{}};
  return Patch<CategoryRef>{readCategory(*object)};
}

// The names list is what the reader accepts, and parse turns the accepted name into the enum. A
// required field goes through choice, so a missing one is recorded as a failure. An optional field
// goes through optionalChoice and simply yields nothing when absent.
template <class E>
std::optional<E> readEnum(ArgReader& args, std::string_view field, std::initializer_list<std::string_view> names,
                          std::optional<E> (*parse)(std::string_view), bool required) {
  auto text = required ? args.choice(field, names) : args.optionalChoice(field, names);
  if (!text) return std::nullopt;
  return parse(*text);
}

// Reads one service line from its own reader. cost is always required, even when the name is not.
// amount must be above zero and at most 10000 and defaults to one. taxRate ranges from 0 to 1
// inclusive and defaults to 0. source defaults to Custom.
ServiceLine readLine(ArgReader& r, bool nameRequired) {
  ServiceLine line;
  if (nameRequired) {
    line.serviceName = r.text("serviceName", kLineName).value_or("");
  } else {
    line.serviceName = r.optionalText("serviceName", kLineName).value_or("");
  }
  if (auto cost = r.text("cost", kNumberText)) line.cost = readMoneyValue(r, "cost", *cost);
  line.amount = optionalDecimal(r, "amount", Decimal(), Decimal::fromMicros(kMaxQuantityMicros), true)
                    .value_or(Decimal::one());
  line.taxRate = optionalDecimal(r, "taxRate", Decimal(), Decimal::one(), false).value_or(Decimal());
  line.taxParagraph = r.optionalText("taxParagraph", kLineName);
  if (auto category = r.optionalObject("category")) line.category = readCategory(*category);
  line.serviceId = r.optionalText("serviceId", kId).value_or("");
  line.sessionId = r.optionalText("sessionId", kId);
  line.isAdditional = r.flag("isAdditional", false);
  line.source = readEnum<LineSource>(r, "source", {"custom", "gop", "gop_2024", "gebueh", "ebm"}, parseLineSource, false)
                    .value_or(LineSource::Custom);
  line.sourceCode = r.optionalText("sourceCode", kShort);
  // The factor is read and range-checked for every line, so an out-of-range multiplier fails the
  // request even when the source then ignores it.
  const auto factor = optionalDecimal(r, "multiplier", Decimal::fromMicros(100'000),
                                      Decimal::fromMicros(10 * Decimal::kScale), false);
  // Only the fee schedules raise a fee by a factor.
  line.multiplier = lineSourceTakesMultiplier(line.source) ? factor.value_or(Decimal::one()) : Decimal::one();
  line.reason = r.optionalText("reason", kReason);
  // Minutes per unit run from 1 to 1440; without the field the line keeps its default.
  if (auto minutes = r.optionalInteger("unitDurationMinutes", {.min = 1, .max = 1'440})) {
    line.unitDurationMinutes = static_cast<int>(*minutes);
  }
  return line;
}

// An absent field gives an empty vector; the item cap is enforced by optionalObjects.
std::vector<ServiceLine> readLines(ArgReader& args, std::string_view field, bool nameRequired) {
  std::vector<ServiceLine> lines;
  if (auto items = args.optionalObjects(field, kMaxLines)) {
    for (auto& item : *items) lines.push_back(readLine(item, nameRequired));
  }
  return lines;
}

// A required party uses object(), so its absence is recorded as a failure. Inside the object, type
// is required and every other field is optional.
std::optional<PartyRequest> readParty(ArgReader& args, std::string_view field, bool required) {
  std::optional<ArgReader> object;
  if (required) {
    object = args.object(field);
  } else {
    object = args.optionalObject(field);
  }
  if (!object) return std::nullopt;
  PartyRequest p;
  // The Me fallback only applies when type is missing or not allowed, and then a failure is
  // already recorded.
  p.type = readEnum<PartyType>(*object, "type", {"me", "profile", "other"}, parsePartyType, true).value_or(PartyType::Me);
  p.partyId = object->optionalText("partyId", kId).value_or("");
  p.name = object->optionalText("name", kName);
  p.addressLine1 = object->optionalText("addressLine1", kName);
  p.addressLine2 = object->optionalText("addressLine2", kName);
  p.email = object->optionalText("email", kEmail);
  return p;
}


// Passes a use case error through unchanged; on success the element is rendered in the given zone.
Result<json> elementAnswer(const Result<AccountElement>& element, const TimeZone& zone) {
  if (!element) return err(element.error());
  return elementJson(*element, zone);
}

}  // namespace

// The handlers share uc and the changed lambda by copy. changed holds events by reference, so the
// EventBus must outlive every handler stored in the table.
void registerAccountElementCommands(CommandTable& table, std::shared_ptr<AccountElementUseCases> uc, EventBus& events) {
  // Each event names a single id; kind tells listeners which operation ran.
  const auto changed = [&events](const std::string& id, const char* kind) {
    events.publish("account_element.changed", json{{"ids", json::array({id})}, {"kind", kind}});
  };

  // Pure calculation with no user data: line names are optional here. The answer holds each line's
  // money and the totals for all lines together.
  table.addForUser("account_element.computeTotals", [](const SessionUser&, ArgReader& args) -> Result<json> {
    auto lines = readLines(args, "lines", false);
    if (auto done = args.finish(); !done) return err(done.error());
    json out = json::array();
    for (const auto& line : lines) out.push_back(moneyJson(lineMoney(line)));
    return json{{"lines", out}, {"totals", totalsJson(totalsOf(lines))}};
  });

  // value and from are required, and *from is only dereferenced after finish() succeeded, which
  // guarantees it was present. A missing taxRate converts at rate 0.
  table.addForUser("account_element.convertPrice", [](const SessionUser&, ArgReader& args) -> Result<json> {
    const auto value = args.text("value", kNumberText);
    const auto rate = optionalDecimal(args, "taxRate", Decimal(), Decimal::one(), false).value_or(Decimal());
    const auto from = args.choice("from", {"net", "gross"});
    Money amount;
    if (value) amount = readMoneyValue(args, "value", *value);
    if (auto done = args.finish(); !done) return err(done.error());
    // Only "gross" converts to net; the other allowed choice, "net", converts to gross.
    const auto converted = *from == "gross" ? grossToNet(amount, rate) : netToGross(amount, rate);
    return json{{"value", converted.toPlain()}};
  });

  // Creates the element, announces it, then reads it back so the answer carries the stored
  // element. A getById error is returned even though the event has already been published. A
  // missing element becomes JSON null.
  table.addForUser("account_element.create", [uc, changed](const SessionUser& user, ArgReader& args) -> Result<json> {
    CreateRequest r;
    if (auto p = readParty(args, "source", true)) r.source = *p;
    if (auto p = readParty(args, "beneficiary", true)) r.beneficiary = *p;
    // Unlike edit, create accepts only the paid, unpaid and overdue statuses. Cancelled states are
    // reached through the cancel command or through edit.
    r.paidStatus = readEnum<PaidStatus>(args, "paidStatus", {"paid", "unpaid", "overdue"}, parsePaidStatus, true).value_or(PaidStatus::Unpaid);
    r.paymentMethod =
        readEnum<PaymentMethod>(args, "paymentMethod", {"card", "cash", "none", "other"}, parsePaymentMethod, true).value_or(PaymentMethod::None);
    r.paidAt = optionalDay(args, "paidAt");
    r.dueDate = optionalDay(args, "dueDate");
    r.date = requiredDay(args, "date");
    r.lines = readLines(args, "lines", true);
    r.cost = optionalMoney(args, "cost");
    r.taxRate = optionalDecimal(args, "taxRate", Decimal(), Decimal::one(), false);
    if (auto category = args.optionalObject("category")) r.category = readCategory(*category);
    r.notes = args.optionalText("notes", kNotes);
    r.clientNotes = args.optionalText("clientNotes", kNotes);
    r.invoicePresetId = args.optionalText("invoicePresetId", kId);
    r.counterpartyReferenceNumber = args.optionalText("counterpartyReferenceNumber", kId);
    r.isExample = args.flag("isExample", false);
    if (auto done = args.finish(); !done) return err(done.error());
    auto created = uc->create(user.id, r);
    if (!created) return err(created.error());
    changed(created->id, "create");
    auto element = uc->getById(user.id, created->id);
    if (!element) return err(element.error());
    return json{{"id", created->id},
                {"billCode", created->billCode},
                {"element", *element ? elementJson(**element, uc->zone()) : json(nullptr)}};
  });

  // Each session names its id and up to 50 service lines; line names are optional here, unlike in
  // create.
  table.addForUser("account_element.createFromSessions",
                   [uc, changed](const SessionUser& user, ArgReader& args) -> Result<json> {
                     CreateFromSessionsRequest r;
                     r.profileId = args.text("profileId", kId).value_or("");
                     if (auto items = args.optionalObjects("sessions", kMaxSessions)) {
                       for (auto& item : *items) {
                         SessionBillingRequest session;
                         session.sessionId = item.text("sessionId", kId).value_or("");
                         if (auto services = item.optionalObjects("services", kMaxServicesPerSession)) {
                           for (auto& s : *services) {
                             SessionServiceRequest service;
                             service.sessionServiceId = s.optionalText("sessionServiceId", kId);
                             service.isMain = s.flag("isMain", false);
                             service.line = readLine(s, false);
                             session.services.push_back(std::move(service));
                           }
                         }
                         r.sessions.push_back(std::move(session));
                       }
                     }
                     // The fallbacks only take effect when a failure is already recorded, since
                     // paidStatus and paymentMethod are required.
                     r.paidStatus = readEnum<PaidStatus>(args, "paidStatus", {"paid", "unpaid", "overdue"}, parsePaidStatus, true)
                                        .value_or(PaidStatus::Unpaid);
                     r.paymentMethod = readEnum<PaymentMethod>(args, "paymentMethod", {"card", "cash", "none", "other"}, parsePaymentMethod, true)
                                           .value_or(PaymentMethod::None);
                     r.paidAt = optionalDay(args, "paidAt");
                     r.dueDate = optionalDay(args, "dueDate");
                     r.date = requiredDay(args, "date");
                     r.notes = args.optionalText("notes", kNotes);
                     r.clientNotes = args.optionalText("clientNotes", kNotes);
                     r.invoicePresetId = args.optionalText("invoicePresetId", kId);
                     if (auto done = args.finish(); !done) return err(done.error());
                     auto created = uc->createFromSessions(user.id, r);
                     if (!created) return err(created.error());
                     changed(created->id, "create");
                     auto element = uc->getById(user.id, created->id);
                     if (!element) return err(element.error());
                     return json{{"id", created->id},
                                 {"billCode", created->billCode},
                                 {"element", *element ? elementJson(**element, uc->zone()) : json(nullptr)}};
                   });

  // Every field is optional or nullable, so an omitted field leaves that part of the element as it
  // is. Lines are only read when the key is present, because readLines would otherwise report an
  // empty list. Edit also admits the cancelled and cancellation statuses.
  table.addForUser("account_element.edit", [uc, changed](const SessionUser& user, ArgReader& args) -> Result<json> {
    EditRequest r;
    r.id = args.text("id", kId).value_or("");
    r.source = readParty(args, "source", false);
    r.beneficiary = readParty(args, "beneficiary", false);
    if (args.has("lines")) r.lines = readLines(args, "lines", true);
    r.cost = optionalMoney(args, "cost");
    r.taxRate = optionalDecimal(args, "taxRate", Decimal(), Decimal::one(), false);
    r.category = nullableCategory(args, "category");
    r.date = optionalDay(args, "date");
    r.notes = args.nullableText("notes", kNotes);
    r.clientNotes = args.nullableText("clientNotes", kNotes);
    r.paidStatus = readEnum<PaidStatus>(args, "paidStatus", {"paid", "unpaid", "overdue", "cancelled", "cancellation"}, parsePaidStatus, false);
    r.paymentMethod = readEnum<PaymentMethod>(args, "paymentMethod", {"card", "cash", "none", "other"}, parsePaymentMethod, false);
    r.paidAt = nullableDay(args, "paidAt");
    r.dueDate = nullableDay(args, "dueDate");
    r.invoicePresetId = args.nullableText("invoicePresetId", kId);
    r.counterpartyReferenceNumber = args.nullableText("counterpartyReferenceNumber", kId);
    if (auto done = args.finish(); !done) return err(done.error());
    auto element = uc->edit(user.id, r);
    // The event is sent only on success; the result, error or element, goes back through
    // elementAnswer.
    if (element) changed(element->id, "edit");
    return elementAnswer(element, uc->zone());
  });

  table.addForUser("account_element.finalize", [uc, changed](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto id = args.text("id", kId);
    if (auto done = args.finish(); !done) return err(done.error());
    // The id dereference relies on finish() having rejected a missing id; the same holds for every
    // handler below that uses *id.
    auto element = uc->finalize(user.id, *id);
    if (element) changed(*id, "finalize");
    return elementAnswer(element, uc->zone());
  });

  table.addForUser("account_element.markDelivered",
                   [uc, changed](const SessionUser& user, ArgReader& args) -> Result<json> {
                     const auto id = args.text("id", kId);
                     // at is an optional instant bounded by kInstant; nothing is passed on when it
                     // is absent.
                     const auto at = args.optionalInteger("at", kInstant);
                     if (auto done = args.finish(); !done) return err(done.error());
                     auto element = uc->markDelivered(user.id, *id, at);
                     if (element) changed(*id, "deliver");
                     return elementAnswer(element, uc->zone());
                   });

  table.addForUser("account_element.unmarkDelivered",
                   [uc, changed](const SessionUser& user, ArgReader& args) -> Result<json> {
                     const auto id = args.text("id", kId);
                     if (auto done = args.finish(); !done) return err(done.error());
                     auto element = uc->unmarkDelivered(user.id, *id);
                     if (element) changed(*id, "undeliver");
                     return elementAnswer(element, uc->zone());
                   });

  table.addForUser("account_element.cancel", [uc, changed](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto id = args.text("id", kId);
    if (auto done = args.finish(); !done) return err(done.error());
    // The answer describes the reversal entry that cancel creates: its id, bill code, preset and
    // direction.
    auto cancelled = uc->cancel(user.id, *id);
    if (!cancelled) return err(cancelled.error());
    changed(*id, "cancel");
    return json{{"reversionId", cancelled->reversionId},
                {"reversionBillCode", cancelled->reversionBillCode},
                {"invoicePresetId", cancelled->invoicePresetId ? json(*cancelled->invoicePresetId) : json(nullptr)},
                {"direction", directionName(cancelled->direction)}};
  });

  table.addForUser("account_element.delete", [uc, changed](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto id = args.text("id", kId);
    if (auto done = args.finish(); !done) return err(done.error());
    // freedBillCode is null when the removal released no bill code.
    auto removed = uc->remove(user.id, *id);
    if (!removed) return err(removed.error());
    changed(*id, "delete");
    return json{{"deleted", true},
                {"freedBillCode", removed->freedBillCode ? json(*removed->freedBillCode) : json(nullptr)}};
  });

  table.addForUser("account_element.pay", [uc, changed](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto id = args.text("id", kId);
    // Paying requires a real method, so "none" is not among the accepted names here.
    const auto method = readEnum<PaymentMethod>(args, "method", {"card", "cash", "other"}, parsePaymentMethod, true);
    const auto paidAt = optionalDay(args, "paidAt");
    if (auto done = args.finish(); !done) return err(done.error());
    auto element = uc->pay(user.id, *id, *method, paidAt);
    if (element) changed(*id, "pay");
    return elementAnswer(element, uc->zone());
  });

  table.addForUser("account_element.unpay", [uc, changed](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto id = args.text("id", kId);
    if (auto done = args.finish(); !done) return err(done.error());
    auto element = uc->unpay(user.id, *id);
    if (element) changed(*id, "unpay");
    return elementAnswer(element, uc->zone());
  });

  table.addForUser("account_element.getById", [uc](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto id = args.text("id", kId);
    if (auto done = args.finish(); !done) return err(done.error());
    auto element = uc->getById(user.id, *id);
    if (!element) return err(element.error());
    // An unknown id yields JSON null rather than an error.
    return *element ? elementJson(**element, uc->zone()) : json(nullptr);
  });

  table.addForUser("account_element.getHistory", [uc](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto id = args.text("id", kId);
    if (auto done = args.finish(); !done) return err(done.error());
    auto entries = uc->history(user.id, *id);
    if (!entries) return err(entries.error());
    json out = json::array();
    for (const auto& entry : *entries) out.push_back(historyJson(entry));
    return out;
  });

  table.addForUser("account_element.syncOverdueStatuses", [uc](const SessionUser& user, ArgReader& args) -> Result<json> {
    if (auto done = args.finish(); !done) return err(done.error());
    // Answers with what the use case reports in changedRows.
    auto changedRows = uc->syncOverdueStatuses(user.id);
    if (!changedRows) return err(changedRows.error());
    return json{{"changed", *changedRows}};
  });

  // Filters, sort and paging arrive as optional fields. Day bounds become instants through
  // uc->dayStart only after finish() succeeded.
  table.addForUser("account_element.list", [uc](const SessionUser& user, ArgReader& args) -> Result<json> {
    ListQuery q;
    q.direction = readEnum<Direction>(args, "direction", {"income", "expense"}, parseDirection, false);
    q.searchText = args.optionalText("search", kSearch).value_or("");
    const auto start = optionalDay(args, "startDate");
    const auto end = optionalDay(args, "endDate");
    const auto paidStart = optionalDay(args, "paidStart");
    const auto paidEnd = optionalDay(args, "paidEnd");
    // One "status" list mixes delivery filters and paid statuses. A non-list value records kType
    // and is then treated as an empty list. Any entry that is not a string or a known status
    // records kNotAllowed.
    if (const auto* statuses = args.raw("status")) {
      if (!statuses->is_null() && !statuses->is_array()) args.fail("status", arg_error::kType, "status must be a list");
      for (const auto& s : statuses->is_array() ? *statuses : json::array()) {
        const auto text = s.is_string() ? s.get<std::string>() : std::string();
        // If both delivery words appear, the last one wins. An explicit "delivered" flag further
        // down overrides both.
        if (text == "delivered" || text == "not_delivered") {
          q.delivered = text == "delivered";
        } else if (auto parsed = parsePaidStatus(text)) {
          q.statuses.push_back(*parsed);
        } else {
          args.fail("status", arg_error::kNotAllowed, "Unknown status");
        }
      }
    }
    if (const auto* methods = args.raw("paymentMethod")) {
      if (!methods->is_null() && !methods->is_array()) args.fail("paymentMethod", arg_error::kType, "must be a list");
      for (const auto& m : methods->is_array() ? *methods : json::array()) {
        auto parsed = m.is_string() ? parsePaymentMethod(m.get<std::string>()) : std::nullopt;
        if (parsed) q.methods.push_back(*parsed);
        else args.fail("paymentMethod", arg_error::kNotAllowed, "Unknown payment method");
      }
    }
    if (auto delivered = args.optionalFlag("delivered")) q.delivered = delivered;
    q.includeExamples = args.flag("includeExamples", true);
    if (auto sort = args.optionalObject("sort")) {
      // An unknown key is recorded by choice and leaves q.sort at its default; descending defaults
      // to true.
      const auto key = sort->choice("key", {"billCode", "date", "party", "gross", "status", "category"});
      static const std::pair<std::string_view, SortKey> kKeys[] = {
          {"billCode", SortKey::BillCode}, {"date", SortKey::Date},     {"party", SortKey::Party},
          {"gross", SortKey::Gross},       {"status", SortKey::Status}, {"category", SortKey::Category}};
      for (const auto& [name, value] : kKeys) {
        if (key && *key == name) q.sort = value;
      }
      q.descending = sort->flag("descending", true);
    }
    // Pages count from zero and pageSize defaults to 25, capped at 200. For example, page 2 with
    // pageSize 25 gives offset 50, and the largest offset, 1000000 × 200, still fits in the
    // integer.
    const auto page = args.optionalInteger("page", {.min = 0, .max = 1'000'000}).value_or(0);
    q.limit = args.optionalInteger("pageSize", {.min = 1, .max = 200}).value_or(25);
    if (auto done = args.finish(); !done) return err(done.error());
    q.offset = page * q.limit;
    if (start) q.startDate = uc->dayStart(*start);
    // End days are inclusive for the caller but exclusive in the query: end day D becomes the
    // start of D.next(), so all of D is covered.
    if (end) q.endDate = uc->dayStart(end->next());
    if (paidStart) q.paidStart = uc->dayStart(*paidStart);
    if (paidEnd) q.paidEnd = uc->dayStart(paidEnd->next());
    auto listed = uc->list(user.id, q);
    if (!listed) return err(listed.error());
    json items = json::array();
    for (const auto& element : listed->items) items.push_back(elementJson(element, uc->zone()));
    // The answer repeats the page and pageSize it used, alongside the total the use case reports.
    return json{{"items", items}, {"total", listed->total}, {"page", page}, {"pageSize", q.limit}};
  });
}

}  // namespace caravell
