/*
 * Carries out the account-element commands: creating from a form or from sessions, editing,
 * finalizing, delivery and payment marks, storno, deletion, and the reads. Each command first
 * finds the user's single active billing account. Parties are resolved outside the main
 * transaction, since they read other tables. Rules are then checked and the writes made inside one
 * database transaction. Only after it commits does a command append a history entry and call the
 * follow-up participants. Bill codes are allocated in storeNew on the same transaction as the
 * insert, and deletion rolls the last one back; the optional probe can fail a command at named
 * points between writes.
 */
#include "features/account_element/application/account_element_use_cases.hpp"

#include <algorithm>
#include <chrono>
#include <utility>

#include <nlohmann/json.hpp>

#include "common/logger.hpp"
#include "features/billing/data/billing_store.hpp"
#include "features/profiles/data/profile_repository.hpp"
#include "platform/uuid.hpp"

namespace caravell::account_element {
namespace {

using nlohmann::json;

// A function-local static, so the logger is built on first use and then shared.
const Logger& log() {
  static const Logger logger = createLogger("account_element");
  return logger;
}

// The session lines that carry no category book as psychotherapy fees.
constexpr const char* kDefaultSessionIncomeCategory = "income_psychotherapy_fee";

// requireOwn returns this both for a missing id and for another account's element, so the two
// cases look the same to the caller.
Failure notFound() {
  return makeFailure(FailureKind::NotFound, "The account element does not exist", "ACCOUNT_ELEMENT_NOT_FOUND");
}

billing::BillCodeDirection billingDirection(Direction d) {
  return d == Direction::Income ? billing::BillCodeDirection::Income : billing::BillCodeDirection::Expense;
}

std::string isoDay(const TimeZone& zone, std::int64_t seconds) {
  return zone.localDay(TimePoint{std::chrono::seconds{seconds}}).iso();
}

// Absent or whitespace-only text gives nothing; otherwise both ends are stripped, e.g. "  Ann \n"
// → "Ann".
std::optional<std::string> trimmedOrNothing(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  const auto begin = text->find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) return std::nullopt;
  const auto end = text->find_last_not_of(" \t\r\n");
  return text->substr(begin, end - begin + 1);
}

}  // namespace

AccountElementUseCases::AccountElementUseCases(AccountElementDeps deps) : d_(std::move(deps)) {
  // An empty seam set stands in when none is given, so followUp and remove can use d_.seams
  // without a null check.
  if (!d_.seams) d_.seams = std::make_shared<const AccountElementSeams>();
}

std::int64_t AccountElementUseCases::toSeconds(TimePoint t) {
  return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}

std::int64_t AccountElementUseCases::nowSeconds() const { return toSeconds(d_.clock.now()); }

// The start of the current local day, the same form element dates get from dayStart; payment and
// overdue checks compare against it.
std::int64_t AccountElementUseCases::today() const { return dayStart(d_.zone.localDay(d_.clock.now())); }

Result<void> AccountElementUseCases::step(std::string_view name) const {
  // Without a probe every step succeeds; a probe failure is returned by the caller, which ends the
  // enclosing transaction with that error.
  if (d_.probe) return d_.probe(name);
  return {};
}

Result<std::string> AccountElementUseCases::accountOf(const std::string& userId) {
  // An error is passed on as it is; a successful lookup that finds no account becomes a NotFound
  // failure.
  auto id = d_.billing->assertSingleActiveBillingAccount(userId);
  if (!id) return err(id.error());
  if (!*id) return err(makeFailure(FailureKind::NotFound, "Billing account not found", "BILLING_ACCOUNT_NOT_FOUND"));
  return **id;
}

Result<AccountElementUseCases::Account> AccountElementUseCases::loadAccount(const std::string& userId) {
  auto id = accountOf(userId);
  if (!id) return err(id.error());
  // The account and its active bill-code format are read in one transaction; both must exist, and
  // the format id is what numbering uses later.
  return d_.database.withTransaction([&](db::Transaction& tx) -> Result<Account> {
    billing::BillingStore store(tx);
    auto account = store.getById(*id);
    if (!account) return err(account.error());
    if (!*account) return err(makeFailure(FailureKind::NotFound, "The provided billing account ID does not exist"));
    auto format = store.getActiveFormat(*id);
    if (!format) return err(format.error());
    if (!*format) return err(accountElementFailure("Missing bill code format"));
    return Account{std::move(**account), (*format)->id};
  });
}

Result<Party> AccountElementUseCases::resolveParty(const std::string& userId, const Account& account,
                                                   const PartyRequest& request) {
  Party party;
  party.type = request.type;
  // The practice itself comes from the billing account and ignores the request's id. Names join
  // with one space and skip empty parts: "Anna" + "Berg" → "Anna Berg", only "Berg" → "Berg",
  // neither → no name.
  if (request.type == PartyType::Me) {
    const auto& a = account.account;
    party.partyId = a.id;
    std::string name = a.firstName.value_or("");
    if (a.lastName && !a.lastName->empty()) name += (name.empty() ? "" : " ") + *a.lastName;
    if (!name.empty()) party.name = name;
    party.addressLine1 = a.addressLine1;
    party.addressLine2 = a.addressLine2;
    return party;
  }
  party.partyId = request.partyId;
  if (party.partyId.empty()) return err(accountElementFailure("A counterparty needs an id."));
  if (request.type == PartyType::Profile) {
    // Only the user's own clients.
    auto profile = profiles::ProfileRepository(d_.database).findById(userId, request.partyId);
    if (!profile) return err(profile.error());
    if (!*profile) {
      return err(accountElementFailure("Profile id for source does not exist: " + request.partyId));
    }
    std::string name = (*profile)->firstName;
    if (!(*profile)->lastName.empty()) name += (name.empty() ? "" : " ") + (*profile)->lastName;
    // Both name parts empty leave the party without a name.
    party.name = trimmedOrNothing(name);
  } else {
    // A separate short transaction, run before the command's own one.
    auto other = d_.database.withTransaction(
        [&](db::Transaction& tx) { return AccountElementStore(tx).otherParty(request.partyId); });
    if (!other) return err(other.error());
    // An unknown Other party stays blank here; the check below then refuses it unless the form
    // supplied a name.
    if (*other) {
      party.name = (*other)->name;
      party.addressLine1 = trimmedOrNothing((*other)->addressLine1);
      party.addressLine2 = trimmedOrNothing((*other)->addressLine2);
      party.email = (*other)->email;
    }
  }
  // What the form sends lies over what is known of the party.
  if (request.name) party.name = trimmedOrNothing(request.name);
  // A field that is sent but blank clears the stored value, because trimmedOrNothing turns it into
  // nothing.
  if (request.addressLine1) party.addressLine1 = trimmedOrNothing(request.addressLine1);
  if (request.addressLine2) party.addressLine2 = trimmedOrNothing(request.addressLine2);
  if (request.email) party.email = trimmedOrNothing(request.email);
  // So an Other party passes only with a name, from the store or from the form.
  if (request.type == PartyType::Other && !party.name) {
    return err(accountElementFailure("Other-type id for party does not exist: " + request.partyId));
  }
  return party;
}

Result<void> AccountElementUseCases::storeNew(db::Transaction& tx, const Account& account, AccountElement& element,
                                              std::optional<TimePoint> numberDate) {
  AccountElementStore store(tx);
  if (element.isExample) {
    // Sample elements get the prefix plus 8 characters of a random UUID and never draw a number
    // from the sequence.
    element.billCode = std::string(kSampleBillCodePrefix) + newUuidV4().substr(0, 8);
  } else {
    // Allocation runs on the same transaction as the insert below.
    auto code = d_.billing->generateNextBillCode(tx, account.formatId, billingDirection(element.direction), numberDate);
    if (!code) return err(code.error());
    element.billCode = *code;
  }
  if (auto probed = step("number-allocated"); !probed) return probed;
  // A code the account already holds (numbering adopted from elsewhere, a restored
  // database) is refused rather than issued twice.
  auto taken = store.billCodeTaken(account.account.id, element.billCode);
  // The duplicate check applies to sample codes too.
  if (!taken) return err(taken.error());
  if (*taken) {
    return err(accountElementFailure("The reference number " + element.billCode + " is already in use.",
                                     kBillCodeTakenCode));
  }
  // The insert is stamped with the clock's current time, not with the element's date.
  if (auto inserted = store.insert(element, nowSeconds()); !inserted) return inserted;
  return step("element-stored");
}

Result<AccountElement> AccountElementUseCases::requireOwn(db::Transaction& tx, const std::string& accountId,
                                                          const std::string& id) {
  auto found = AccountElementStore(tx).findById(id);
  if (!found) return err(found.error());
  // Another account's element is reported exactly like a missing one.
  if (!*found || (*found)->billingAccountId != accountId) return err(notFound());
  return std::move(**found);
}

void AccountElementUseCases::record(const std::string& userId, const std::string& elementId, std::string_view type,
                                    const std::optional<std::string>& fields,
                                    const std::optional<std::string>& previous,
                                    const std::optional<std::string>& next) {
  // Written in its own transaction after the command committed; a failure is only logged, so the
  // command still reports success.
  HistoryEntry entry{newUuidV4(), elementId, userId, std::string(type), fields, previous, next, nowSeconds()};
  auto written =
      d_.database.withTransaction([&](db::Transaction& tx) { return AccountElementStore(tx).appendHistory(entry); });
  if (!written) log().warn("Failed to record account-element event", written.error().message);
}

void AccountElementUseCases::followUp(const FollowUpEvent& event) const {
  // Participants run in order on the calling thread, after commit, and their outcome is not
  // checked.
  for (const auto& participant : d_.seams->afterCommit) participant(event);
}

// ---- create ----

Result<Created> AccountElementUseCases::create(const std::string& userId, const CreateRequest& request) {
  auto account = loadAccount(userId);
  if (!account) return err(account.error());
  auto source = resolveParty(userId, *account, request.source);
  if (!source) return err(source.error());
  auto beneficiary = resolveParty(userId, *account, request.beneficiary);
  if (!beneficiary) return err(beneficiary.error());
  // The direction is not taken from the request; checkPartyPair derives it from the two parties.
  auto direction = checkPartyPair(*source, *beneficiary);
  if (!direction) return err(direction.error());

  AccountElement e;
  e.id = newUuidV4();
  e.billingAccountId = account->account.id;
  e.direction = *direction;
  e.source = std::move(*source);
  e.beneficiary = std::move(*beneficiary);
  e.date = dayStart(request.date);
  e.lines = request.lines;
  // Without lines one line is built from the cost. An absent cost counts as 0, which is refused
  // for income but accepted for an expense.
  if (e.lines.empty()) {
    const auto cost = request.cost.value_or(Money());
    if (e.direction == Direction::Income && cost <= Money()) {
      return err(accountElementFailure("At least one service line must be provided for income", kNoServiceLinesCode));
    }
    ServiceLine line;
    line.serviceName = e.direction == Direction::Income ? "Income" : "Expense";
    line.cost = cost;
    line.taxRate = request.taxRate.value_or(Decimal());
    line.category = request.category;
    e.lines.push_back(std::move(line));
  }
  // Costs are rounded to four decimal places before the lines are checked, e.g. 12.34561 →
  // 12.3456.
  for (auto& line : e.lines) line.cost = roundedToTenThousandths(line.cost);
  if (auto checked = checkServiceLines(e.lines); !checked) return err(checked.error());
  auto payment = createPayment(request.paidStatus, request.paymentMethod,
                               request.paidAt ? std::optional(dayStart(*request.paidAt)) : std::nullopt,
                               request.dueDate ? std::optional(dayStart(*request.dueDate)) : std::nullopt, today());
  if (!payment) return err(payment.error());
  e.payment = *payment;
  e.notes = request.notes;
  // Client notes start from no preset snapshot, so the snapshot holds only these notes.
  e.presetSnapshot = withClientNotes(std::nullopt, Patch<std::string>{request.clientNotes});
  e.invoicePresetId = request.invoicePresetId;
  // The reference number is kept for expenses only; on income it is dropped without an error.
  if (e.direction == Direction::Expense) e.counterpartyReferenceNumber = trimmedOrNothing(request.counterpartyReferenceNumber);
  e.isExample = request.isExample;

  // The element's own date, as a local start of day, is what numbering receives, not the moment of
  // creation.
  const auto numberDate = d_.zone.startOfDay(request.date);
  auto stored =
      d_.database.withTransaction([&](db::Transaction& tx) { return storeNew(tx, *account, e, numberDate); });
  if (!stored) return err(stored.error());
  // History and follow-up run after commit, so neither can undo the stored element.
  record(userId, e.id, "create", std::nullopt, std::nullopt,
         json{{"billCode", e.billCode}, {"direction", directionName(e.direction)},
              {"paidStatus", paidStatusName(e.payment.paidStatus)}}
             .dump());
  followUp({.kind = FollowUp::Created, .userId = userId, .elementId = e.id, .paymentMethod = e.payment.paymentMethod});
  return Created{e.id, e.billCode};
}

Result<Created> AccountElementUseCases::createFromSessions(const std::string& userId,
                                                          const CreateFromSessionsRequest& request) {
  // Refused before any lookup.
  if (request.sessions.empty()) return err(accountElementFailure("Invalid request: no sessions selected"));
  auto account = loadAccount(userId);
  if (!account) return err(account.error());
  auto source = resolveParty(userId, *account, PartyRequest{PartyType::Profile, request.profileId});
  if (!source) return err(source.error());
  auto me = resolveParty(userId, *account, PartyRequest{});
  if (!me) return err(me.error());
  auto payment = createPayment(request.paidStatus, request.paymentMethod,
                               request.paidAt ? std::optional(dayStart(*request.paidAt)) : std::nullopt,
                               request.dueDate ? std::optional(dayStart(*request.dueDate)) : std::nullopt, today());
  if (!payment) return err(payment.error());

  AccountElement e;
  e.id = newUuidV4();
  e.billingAccountId = account->account.id;
  e.direction = Direction::Income;
  e.source = std::move(*source);
  e.beneficiary = std::move(*me);
  e.date = dayStart(request.date);
  e.payment = *payment;
  e.notes = request.notes;
  e.presetSnapshot = withClientNotes(std::nullopt, Patch<std::string>{request.clientNotes});
  e.invoicePresetId = request.invoicePresetId;
  for (const auto& session : request.sessions) {
    for (const auto& service : session.services) {
      // Services with a blank name are skipped; the same filter inside the transaction keeps the
      // written-back lines matching these.
      if (trimmedOrNothing(service.line.serviceName) == std::nullopt) continue;
      ServiceLine line = service.line;
      // The line's own id is cleared; the link to the session's service stays in serviceId.
      line.id.clear();
      line.serviceId = service.sessionServiceId.value_or("");
      line.sessionId = session.sessionId;
      line.isAdditional = !service.isMain;
      line.cost = roundedToTenThousandths(line.cost);
      // Session lines without a category book under the default income category.
      if (isEmptyCategoryRef(line.category)) line.category = CategoryRef{kDefaultSessionIncomeCategory, std::nullopt};
      e.lines.push_back(std::move(line));
    }
  }
  // All services blank means nothing to bill.
  if (e.lines.empty()) return err(accountElementFailure("No valid service lines to bill", kNoServiceLinesCode));
  if (auto checked = checkServiceLines(e.lines); !checked) return err(checked.error());

  // Everything in one transaction: the sessions are checked, their services written
  // back, the number allocated, the element stored and the sessions marked. A double
  // click finds the sessions billed and changes nothing.
  const auto numberDate = d_.zone.startOfDay(request.date);
  auto stored = d_.database.withTransaction([&](db::Transaction& tx) -> Result<void> {
    for (const auto& session : request.sessions) {
      // Any failure in this loop or later rolls back everything, including services already
      // written back for earlier sessions.
      auto billable = d_.sessions->requireBillable(tx, session.sessionId, request.profileId);
      if (!billable) return err(billable.error());
      std::vector<sessions::BillingServiceLine> lines;
      for (const auto& service : session.services) {
        if (trimmedOrNothing(service.line.serviceName) == std::nullopt) continue;
        const auto& l = service.line;
        sessions::BillingServiceLine back;
        back.isMain = service.isMain;
        back.snapshotId = service.sessionServiceId;
        back.name = l.serviceName;
        back.cost = l.cost;
        // Amount, tax rate and multiplier are stored on the session side as doubles; cost keeps
        // its Money type.
        back.amount = l.amount.toDouble();
        back.taxRate = l.taxRate.toDouble();
        back.taxParagraph = l.taxParagraph;
        back.category = l.category;
        // The line source is carried across by its name.
        back.source = services::parseServiceSource(lineSourceName(l.source));
        back.sourceCode = l.sourceCode;
        back.multiplier = l.multiplier.toDouble();
        back.reason = l.reason;
        back.unitDurationMinutes = l.unitDurationMinutes;
        lines.push_back(std::move(back));
      }
      if (auto synced = d_.sessions->syncSessionServices(tx, session.sessionId, lines); !synced) return synced;
    }
    if (auto probed = step("services-written"); !probed) return probed;
    // The number is allocated only after every session passed requireBillable, so a refused
    // request draws no number.
    if (auto done = storeNew(tx, *account, e, numberDate); !done) return done;
    for (const auto& session : request.sessions) {
      // Each session is marked with the new element's id after the element exists.
      if (auto marked = d_.sessions->markAsBilled(tx, session.sessionId, e.id); !marked) return marked;
      if (auto probed = step("session-marked"); !probed) return probed;
    }
    return {};
  });
  if (!stored) return err(stored.error());
  record(userId, e.id, "create", std::nullopt, std::nullopt,
         json{{"billCode", e.billCode}, {"direction", "income"}, {"paidStatus", paidStatusName(e.payment.paidStatus)}}
             .dump());
  followUp({.kind = FollowUp::CreatedFromSessions,
            .userId = userId,
            .elementId = e.id,
            .paymentMethod = e.payment.paymentMethod,
            .postCreateActions = request.postCreateActions});
  return Created{e.id, e.billCode};
}

// ---- edit ----

Result<AccountElement> AccountElementUseCases::edit(const std::string& userId, const EditRequest& r) {
  auto account = loadAccount(userId);
  if (!account) return err(account.error());
  std::vector<std::string> touched;
  // Collects the names of the fields given, in this fixed order; they feed the annotation test,
  // the finalized guard and the history entry.
  const auto touch = [&](bool given, const char* name) {
    if (given) touched.emplace_back(name);
  };
  touch(r.source.has_value(), "source");
  touch(r.beneficiary.has_value(), "beneficiary");
  touch(r.lines.has_value(), "serviceLines");
  touch(r.cost.has_value(), "cost");
  touch(r.taxRate.has_value(), "taxRate");
  touch(r.category.has_value(), "categoryRef");
  touch(r.date.has_value(), "createdAt");
  touch(r.notes.has_value(), "notes");
  touch(r.clientNotes.has_value(), "clientNotes");
  touch(r.paidStatus.has_value(), "paidStatus");
  touch(r.paymentMethod.has_value(), "paymentMethod");
  touch(r.paidAt.has_value(), "paidAt");
  touch(r.dueDate.has_value(), "dueDate");
  touch(r.invoicePresetId.has_value(), "invoicePresetId");
  touch(r.counterpartyReferenceNumber.has_value(), "counterpartyReferenceNumber");
  // all_of is true on an empty list, so an edit that gives no field counts as annotation-only too.
  // Only notes and clientNotes → true; notes plus paidStatus → false.
  const bool annotationOnly =
      std::ranges::all_of(touched, [](const std::string& f) { return f == "notes" || f == "clientNotes"; });

  // Parties are resolved before the transaction (they read other tables).
  std::optional<Party> newSource;
  std::optional<Party> newBeneficiary;
  // Source and beneficiary go through the same path; a Me party cannot be set by an edit.
  for (auto [request, target] : {std::pair{&r.source, &newSource}, std::pair{&r.beneficiary, &newBeneficiary}}) {
    if (!*request) continue;
    if ((*request)->type == PartyType::Me) return err(accountElementFailure("Editing party of type \"me\" is not allowed"));
    auto party = resolveParty(userId, *account, **request);
    if (!party) return err(party.error());
    *target = std::move(*party);
  }

  AccountElement result;
  auto edited = d_.database.withTransaction([&](db::Transaction& tx) -> Result<void> {
    auto current = requireOwn(tx, account->account.id, r.id);
    if (!current) return err(current.error());
    AccountElement e = std::move(*current);
    // On income, cost and tax rate change only together with the lines.
    if (e.direction == Direction::Income && (r.cost || r.taxRate) && !r.lines) {
      return err(accountElementFailure(
          "Cost and tax rate can only be modified via service lines for income account elements"));
    }
    // The field is an optional of an optional: only a present, non-empty value is refused on
    // income, so clearing it passes.
    if (e.direction == Direction::Income && r.counterpartyReferenceNumber && *r.counterpartyReferenceNumber &&
        !(*r.counterpartyReferenceNumber)->empty()) {
      return err(accountElementFailure("Counterparty reference number is only available on expense account elements"));
    }
    // Reversions and cancelled elements accept notes and client notes only.
    if (!annotationOnly) {
      if (e.isReversion()) return err(accountElementFailure("Cannot modify a reversion AccountElement."));
      if (e.payment.paidStatus == PaidStatus::Cancelled) {
        return err(accountElementFailure("Cannot change details of a cancelled AccountElement."));
      }
    }
    // Neither cancellation status can be set here.
    if (r.paidStatus && (*r.paidStatus == PaidStatus::Cancelled || *r.paidStatus == PaidStatus::Cancellation)) {
      return err(accountElementFailure("Cancelling goes through storno, not through an edit.", kEditStatusRefusedCode));
    }
    // For finalized income each touched field found in kFinalizedProtectedFields is listed,
    // comma-separated, e.g. "serviceLines, cost", and the whole edit is refused.
    if (e.isFinalized && e.direction == Direction::Income) {
      std::string blocked;
      for (const auto& field : touched) {
        if (std::ranges::find(kFinalizedProtectedFields, field) == std::end(kFinalizedProtectedFields)) continue;
        blocked += (blocked.empty() ? "" : ", ") + field;
      }
      if (!blocked.empty()) {
        return err(accountElementFailure("Cannot edit a finalized invoice — it has already left the system. Blocked "
                                         "fields: " + blocked + ". Only notes and payment status remain editable.",
                                         kFinalizedProtectedCode));
      }
    }
    // The number belongs to the element's year: undo gives it back there.
    if (r.date && r.date->year != d_.zone.localDay(TimePoint{std::chrono::seconds{e.date}}).year) {
      return err(accountElementFailure("The date cannot move into another year: the reference number belongs to "
                                       "the year it was issued in.",
                                       kEditYearRefusedCode));
    }
    // Parties: the practice's side never changes; an expense changes other → other.
    if (newSource) {
      if (e.source.type == PartyType::Me) {
        return err(accountElementFailure("Cannot change source when original source is PartyType.me (billing account)."));
      }
      e.source = *newSource;
    }
    if (newBeneficiary) {
      if (e.beneficiary.type == PartyType::Me) {
        return err(accountElementFailure(
            "Cannot change beneficiary when original beneficiary is PartyType.me (billing account)."));
      }
      // Whatever the element's direction, a new beneficiary must be of type Other.
      if (newBeneficiary->type != PartyType::Other) {
        return err(accountElementFailure("For expense account elements beneficiary may only change Other->Other."));
      }
      e.beneficiary = *newBeneficiary;
    }
    // Changing a party can change the direction, so it is derived again from the new pair.
    if (newSource || newBeneficiary) {
      auto direction = checkPartyPair(e.source, e.beneficiary);
      if (!direction) return err(direction.error());
      e.direction = *direction;
    }
    if (r.lines) {
      e.lines = *r.lines;
      for (auto& line : e.lines) line.cost = roundedToTenThousandths(line.cost);
    } else if (e.direction == Direction::Expense && e.lines.size() <= 1 && (r.cost || r.taxRate || r.category)) {
      ServiceLine line = e.lines.empty() ? ServiceLine{} : e.lines.front();
      if (line.serviceName.empty()) line.serviceName = "Expense";
      if (r.cost) line.cost = roundedToTenThousandths(*r.cost);
      if (r.taxRate) line.taxRate = *r.taxRate;
      line.amount = Decimal::one();
      line.taxParagraph.reset();
      if (r.category) line.category = *r.category;
      e.lines = {line};
    }
    // The lines are checked again whether they changed or not.
    if (auto checked = checkServiceLines(e.lines); !checked) return err(checked.error());
    if (r.date) e.date = dayStart(*r.date);
    if (r.notes) e.notes = *r.notes;
    if (r.clientNotes) e.presetSnapshot = withClientNotes(e.presetSnapshot, r.clientNotes);
    if (r.paidStatus) e.payment.paidStatus = *r.paidStatus;
    if (r.paymentMethod) e.payment.paymentMethod = *r.paymentMethod;
    // An empty inner value clears the date; a given day is stored as its start.
    if (r.paidAt) e.payment.paidAt = *r.paidAt ? std::optional(dayStart(**r.paidAt)) : std::nullopt;
    if (r.dueDate) e.payment.dueDate = *r.dueDate ? std::optional(dayStart(**r.dueDate)) : std::nullopt;
    // These checks run after all payment fields are merged, so they judge the final state rather
    // than the request alone.
    if (e.payment.paidStatus == PaidStatus::Paid && e.payment.paymentMethod == PaymentMethod::None) {
      return err(accountElementFailure("Payment method cannot be \"none\" when marking as paid."));
    }
    // The due date must be strictly before today: a due date of today is refused.
    if (e.payment.paidStatus == PaidStatus::Overdue && (!e.payment.dueDate || *e.payment.dueDate >= today())) {
      return err(accountElementFailure("An overdue entry needs a due date before today."));
    }
    // Paid without a date gets today's date.
    if (e.payment.paidStatus == PaidStatus::Paid && !e.payment.paidAt) e.payment.paidAt = today();
    if (r.invoicePresetId) e.invoicePresetId = *r.invoicePresetId;
    if (r.counterpartyReferenceNumber && e.direction == Direction::Expense) {
      e.counterpartyReferenceNumber = trimmedOrNothing(*r.counterpartyReferenceNumber);
    }
    if (auto updated = AccountElementStore(tx).update(e, nowSeconds()); !updated) return updated;
    result = std::move(e);
    return {};
  });
  if (!edited) return err(edited.error());
  // The touched names as a JSON array, e.g. ["notes","paidStatus"].
  json fields = touched;
  record(userId, result.id, "edit", fields.dump(), std::nullopt,
         json{{"notes", result.notes ? json(*result.notes) : json(nullptr)}, {"paidStatus", paidStatusName(result.payment.paidStatus)}}.dump());
  followUp({.kind = FollowUp::Edited,
            .userId = userId,
            .elementId = result.id,
            .invoicePresetChanged = r.invoicePresetId.has_value(),
            .paymentMethod = r.paymentMethod});
  return result;
}

// ---- lock, delivery, payment ----

Result<AccountElement> AccountElementUseCases::finalize(const std::string& userId, const std::string& id) {
  auto accountId = accountOf(userId);
  if (!accountId) return err(accountId.error());
  bool changed = false;
  auto element = d_.database.withTransaction([&](db::Transaction& tx) -> Result<AccountElement> {
    auto e = requireOwn(tx, *accountId, id);
    if (!e) return err(e.error());
    // Expenses and already finalized elements come back unchanged with no write, so changed stays
    // false and no history is recorded.
    if (e->direction == Direction::Expense || e->isFinalized) return e;
    // Only the flag: the lines and parties stay exactly as stored.
    if (auto done = AccountElementStore(tx).setFinalized(id, nowSeconds()); !done) return err(done.error());
    e->isFinalized = true;
    changed = true;
    return e;
  });
  if (!element) return err(element.error());
  if (changed) {
    record(userId, id, "finalize", std::nullopt, json{{"isFinalized", false}}.dump(), json{{"isFinalized", true}}.dump());
  }
  return element;
}

Result<AccountElement> AccountElementUseCases::markDelivered(const std::string& userId, const std::string& id,
                                                             std::optional<std::int64_t> at) {
  auto accountId = accountOf(userId);
  if (!accountId) return err(accountId.error());
  // The default time is taken once, before the transaction, and the same value is stored and
  // recorded.
  const auto when = at.value_or(nowSeconds());
  std::optional<std::int64_t> before;
  auto element = d_.database.withTransaction([&](db::Transaction& tx) -> Result<AccountElement> {
    auto e = requireOwn(tx, *accountId, id);
    if (!e) return err(e.error());
    if (e->direction != Direction::Income) {
      return err(accountElementFailure("Delivery status can only be set on income account elements"));
    }
    before = e->deliveredAt;
    if (auto done = AccountElementStore(tx).updateDelivery(id, when, nowSeconds()); !done) return err(done.error());
    e->deliveredAt = when;
    return e;
  });
  if (!element) return err(element.error());
  record(userId, id, "deliver", std::nullopt, std::nullopt, json{{"deliveredAt", when}}.dump());
  return element;
}

Result<AccountElement> AccountElementUseCases::unmarkDelivered(const std::string& userId, const std::string& id) {
  auto accountId = accountOf(userId);
  if (!accountId) return err(accountId.error());
  std::optional<std::int64_t> before;
  auto element = d_.database.withTransaction([&](db::Transaction& tx) -> Result<AccountElement> {
    auto e = requireOwn(tx, *accountId, id);
    if (!e) return err(e.error());
    if (e->direction != Direction::Income) {
      return err(accountElementFailure("Delivery status can only be set on income account elements"));
    }
    before = e->deliveredAt;
    if (auto done = AccountElementStore(tx).updateDelivery(id, std::nullopt, nowSeconds()); !done) {
      return err(done.error());
    }
    e->deliveredAt.reset();
    return e;
  });
  if (!element) return err(element.error());
  // The previous delivery time is recorded, or null when there was none.
  record(userId, id, "undeliver", std::nullopt, json{{"deliveredAt", before ? json(*before) : json(nullptr)}}.dump(),
         std::nullopt);
  return element;
}

Result<AccountElement> AccountElementUseCases::pay(const std::string& userId, const std::string& id,
                                                   PaymentMethod method, std::optional<CivilDay> paidAt) {
  // Refused before any lookup.
  if (method == PaymentMethod::None) {
    return err(accountElementFailure("Payment method cannot be \"none\" when marking as paid."));
  }
  auto accountId = accountOf(userId);
  if (!accountId) return err(accountId.error());
  PaidStatus before = PaidStatus::Unpaid;
  auto element = d_.database.withTransaction([&](db::Transaction& tx) -> Result<AccountElement> {
    auto e = requireOwn(tx, *accountId, id);
    if (!e) return err(e.error());
    if (e->isCancelledOrReversal()) {
      return err(accountElementFailure("A cancelled entry or a reversal has no payment to change.", kPaymentRefusedCode));
    }
    before = e->payment.paidStatus;
    e->payment.paidStatus = PaidStatus::Paid;
    e->payment.paymentMethod = method;
    // A given day replaces any earlier payment date; otherwise today is used.
    e->payment.paidAt = paidAt ? dayStart(*paidAt) : today();
    if (auto done = AccountElementStore(tx).updatePayment(id, e->payment, nowSeconds()); !done) return err(done.error());
    return e;
  });
  if (!element) return err(element.error());
  // paidAt is always set by the transaction above, so it can be read here.
  record(userId, id, "pay", std::nullopt, json{{"paidStatus", paidStatusName(before)}}.dump(),
         json{{"paidStatus", "paid"},
              {"paymentMethod", paymentMethodName(method)},
              {"paidAt", isoDay(d_.zone, *element->payment.paidAt)}}
             .dump());
  followUp({.kind = FollowUp::Paid, .userId = userId, .elementId = id, .paymentMethod = method});
  return element;
}

Result<AccountElement> AccountElementUseCases::unpay(const std::string& userId, const std::string& id) {
  auto accountId = accountOf(userId);
  if (!accountId) return err(accountId.error());
  PaidStatus before = PaidStatus::Paid;
  auto element = d_.database.withTransaction([&](db::Transaction& tx) -> Result<AccountElement> {
    auto e = requireOwn(tx, *accountId, id);
    if (!e) return err(e.error());
    if (e->isCancelledOrReversal()) {
      return err(accountElementFailure("A cancelled entry or a reversal has no payment to change.", kPaymentRefusedCode));
    }
    before = e->payment.paidStatus;
    // The due date stays, so the next overdue sync can see it.
    e->payment.paidStatus = PaidStatus::Unpaid;
    e->payment.paymentMethod = PaymentMethod::None;
    // Method and date are cleared together with the status.
    e->payment.paidAt.reset();
    if (auto done = AccountElementStore(tx).updatePayment(id, e->payment, nowSeconds()); !done) return err(done.error());
    return e;
  });
  if (!element) return err(element.error());
  record(userId, id, "unpay", std::nullopt, json{{"paidStatus", paidStatusName(before)}}.dump(),
         json{{"paidStatus", "unpaid"}}.dump());
  followUp({.kind = FollowUp::Unpaid, .userId = userId, .elementId = id, .paymentMethod = PaymentMethod::None});
  return element;
}

// ---- storno and undo ----

Result<CancelResult> AccountElementUseCases::cancel(const std::string& userId, const std::string& id) {
  auto account = loadAccount(userId);
  if (!account) return err(account.error());
  AccountElement reversal;
  auto done = d_.database.withTransaction([&](db::Transaction& tx) -> Result<void> {
    auto original = requireOwn(tx, account->account.id, id);
    if (!original) return err(original.error());
    // Both forms of a cancellation entry are refused: a reversal element and the Cancellation
    // status.
    if (original->isReversion() || original->payment.paidStatus == PaidStatus::Cancellation) {
      return err(accountElementFailure("Cannot cancel a cancellation AccountElement."));
    }
    if (original->payment.paidStatus == PaidStatus::Cancelled) {
      return err(accountElementFailure("Account element is already cancelled."));
    }
    // The sessions are freed first, so they can be billed again after the storno.
    if (auto freed = d_.sessions->unmarkBilledByAccountElement(tx, id); !freed) return err(freed.error());
    if (auto marked = AccountElementStore(tx).markCancelled(id, nowSeconds()); !marked) return marked;
    // The reversal takes the current year's next number (a sample's: a sample code).
    reversal = reversalOf(*original, newUuidV4(), "", today());
    return storeNew(tx, *account, reversal, d_.clock.now());
  });
  if (!done) return err(done.error());
  record(userId, id, "cancel", std::nullopt, std::nullopt,
         json{{"reversionId", reversal.id}, {"reversionBillCode", reversal.billCode}}.dump());
  // Read again after commit only for the original's bill code; a failed read records null there.
  auto original = getById(userId, id);
  record(userId, reversal.id, "create", std::nullopt, std::nullopt,
         json{{"billCode", reversal.billCode},
              {"direction", directionName(reversal.direction)},
              {"reversionOf", id},
              {"originalBillCode", original && *original ? json((*original)->billCode) : json(nullptr)}}
             .dump());
  followUp({.kind = FollowUp::Cancelled, .userId = userId, .elementId = id, .reversalId = reversal.id});
  return CancelResult{reversal.id, reversal.billCode, reversal.invoicePresetId, reversal.direction};
}

Result<DeleteResult> AccountElementUseCases::remove(const std::string& userId, const std::string& id) {
  auto account = loadAccount(userId);
  if (!account) return err(account.error());
  // Checked before the transaction; a failed lookup only logs a warning and the delete goes on.
  if (d_.seams->hasCashRegisterRecord) {
    auto registered = d_.seams->hasCashRegisterRecord(id);
    if (!registered) {
      log().warn("cash-register lookup failed during delete guard — relying on DB RESTRICT", registered.error().message);
    } else if (*registered) {
      return err(accountElementFailure("This account element has a cash-register (RKSV) receipt and cannot be "
                                       "deleted. Cancel (storno) it instead.",
                                       kCashRegisterRecordExistsCode));
    }
  }
  AccountElement removed;
  auto done = d_.database.withTransaction([&](db::Transaction& tx) -> Result<void> {
    auto e = requireOwn(tx, account->account.id, id);
    if (!e) return err(e.error());
    removed = *e;
    // Sample elements skip the status and last-number checks and the number rollback.
    const bool sample = e->isExample;
    if (!sample) {
      if (e->payment.paidStatus == PaidStatus::Cancelled) {
        return err(accountElementFailure("Cannot change details of a cancelled AccountElement."));
      }
      if (e->isReversion() || e->payment.paidStatus == PaidStatus::Cancellation) {
        return err(accountElementFailure("Cannot modify a reversion AccountElement."));
      }
      // Checked inside the transaction: nothing can issue a later number in between.
      const TimePoint day{std::chrono::seconds{e->date}};
      auto last = d_.billing->getLastBillCode(tx, account->formatId, billingDirection(e->direction), day);
      if (!last) return err(last.error());
      // Only the code returned as the last one for this format, direction and date may be deleted.
      if (*last != e->billCode) {
        return err(accountElementFailure("Only the last emitted account element can be deleted.", kNotLastBillCodeCode));
      }
    }
    if (auto freed = d_.sessions->unmarkBilledByAccountElement(tx, id); !freed) return err(freed.error());
    auto gone = AccountElementStore(tx).remove(id);
    if (!gone) return err(gone.error());
    // Nothing deleted counts as a failure, which rolls the transaction back.
    if (!*gone) return err(accountElementFailure("Account element could not be deleted."));
    if (sample) return {};
    // The rollback shares the transaction with the delete, so the freed number and the removal
    // commit together.
    return d_.billing->rollbackLastBillCode(tx, account->formatId, billingDirection(e->direction),
                                            TimePoint{std::chrono::seconds{e->date}});
  });
  if (!done) return err(done.error());
  if (removed.isExample) {
    log().info("Sample account element deleted");
    // History entries remain after the element is gone; history() still shows them to the user who
    // wrote them.
    record(userId, id, "bill_code_rollback", std::nullopt, std::nullopt,
           json{{"billCodeFreed", removed.billCode}, {"direction", directionName(removed.direction)}, {"isExample", true}}
               .dump());
    return DeleteResult{};
  }
  log().info("Account element deleted — reference number freed for reuse");
  record(userId, id, "bill_code_rollback", std::nullopt, std::nullopt,
         json{{"billCodeFreed", removed.billCode},
              {"direction", directionName(removed.direction)},
              {"wasFinalized", removed.isFinalized}}
             .dump());
  // The freed code is returned only for real elements; the sample path returns an empty result.
  return DeleteResult{removed.billCode};
}

// ---- reads ----

Result<std::optional<AccountElement>> AccountElementUseCases::getById(const std::string& userId,
                                                                      const std::string& id) {
  auto accountId = accountOf(userId);
  if (!accountId) return err(accountId.error());
  return d_.database.withTransaction([&](db::Transaction& tx) -> Result<std::optional<AccountElement>> {
    auto found = AccountElementStore(tx).findById(id);
    if (!found) return err(found.error());
    // Unlike requireOwn, another account's element yields an empty result, not an error.
    if (!*found || (*found)->billingAccountId != *accountId) return std::optional<AccountElement>{};
    return found;
  });
}

Result<std::vector<HistoryEntry>> AccountElementUseCases::history(const std::string& userId, const std::string& id) {
  auto accountId = accountOf(userId);
  if (!accountId) return err(accountId.error());
  return d_.database.withTransaction([&](db::Transaction& tx) -> Result<std::vector<HistoryEntry>> {
    AccountElementStore store(tx);
    // The history outlives a deleted element; it is shown only for the user's own
    // elements, or for ids whose entries were written by this user.
    auto entries = store.history(id);
    if (!entries) return err(entries.error());
    auto found = store.findById(id);
    if (!found) return err(found.error());
    if (*found && (*found)->billingAccountId != *accountId) return std::vector<HistoryEntry>{};
    if (!*found) {
      // With the element gone, only entries this user wrote are kept.
      std::erase_if(*entries, [&](const HistoryEntry& h) { return h.userId != userId; });
    }
    // The store's order is reversed before returning.
    std::reverse(entries->begin(), entries->end());
    return entries;
  });
}

Result<std::int64_t> AccountElementUseCases::syncOverdueStatuses(const std::string& userId) {
  auto accountId = accountOf(userId);
  if (!accountId) return err(accountId.error());
  // The cutoff is today's local start of day, taken once for the whole sync.
  const auto cutoff = today();
  return d_.database.withTransaction(
      [&](db::Transaction& tx) { return AccountElementStore(tx).syncOverdue(*accountId, cutoff, nowSeconds()); });
}

Result<ListPage> AccountElementUseCases::list(const std::string& userId, ListQuery query) {
  auto accountId = accountOf(userId);
  if (!accountId) return err(accountId.error());
  // A failed sync only logs a warning; the list is read anyway.
  if (auto synced = syncOverdueStatuses(userId); !synced) {
    log().warn("Overdue sync before the list failed", synced.error().message);
  }
  // The account id is always set here, whatever the caller put into the query.
  query.billingAccountId = *accountId;
  return d_.database.withTransaction([&](db::Transaction& tx) { return AccountElementStore(tx).list(query); });
}

}  // namespace caravell::account_element
