/*
 * Converts the enums to their stored names and back through small pair tables. Also holds the
 * booking checks for parties, service lines and payments, builds a reversal from an element, and
 * reads and writes client notes inside the JSON data of a preset snapshot. Line money is computed
 * by computeServiceLineMoney and summed by sumServiceLines. The store writes these names into its
 * columns and compares its SQL against them.
 */
#include "features/account_element/domain/account_element.hpp"

#include <array>
#include <utility>

#include <nlohmann/json.hpp>

namespace caravell::account_element {
namespace {

// A linear scan with an exact, case-sensitive match; unknown text, including an empty string,
// gives nullopt.
template <class E, std::size_t N>
std::optional<E> parseName(std::string_view text, const std::array<std::pair<E, std::string_view>, N>& table) {
  for (const auto& [value, name] : table) {
    if (name == text) return value;
  }
  return std::nullopt;
}

// A value missing from the table falls back to the first entry's name.
template <class E, std::size_t N>
std::string_view nameOf(E value, const std::array<std::pair<E, std::string_view>, N>& table) {
  for (const auto& [candidate, name] : table) {
    if (candidate == value) return name;
  }
  return table[0].second;
}

// The first entry of each table is what nameOf falls back to, so the order is significant.
constexpr std::array<std::pair<Direction, std::string_view>, 2> kDirections{
    {{Direction::Income, "income"}, {Direction::Expense, "expense"}}};
constexpr std::array<std::pair<PaidStatus, std::string_view>, 5> kStatuses{{{PaidStatus::Paid, "paid"},
                                                                            {PaidStatus::Unpaid, "unpaid"},
                                                                            {PaidStatus::Overdue, "overdue"},
                                                                            {PaidStatus::Cancelled, "cancelled"},
                                                                            {PaidStatus::Cancellation, "cancellation"}}};
constexpr std::array<std::pair<PaymentMethod, std::string_view>, 4> kMethods{{{PaymentMethod::Card, "card"},
                                                                             {PaymentMethod::Cash, "cash"},
                                                                             {PaymentMethod::None, "none"},
                                                                             {PaymentMethod::Other, "other"}}};
constexpr std::array<std::pair<PartyType, std::string_view>, 3> kPartyTypes{
    {{PartyType::Me, "me"}, {PartyType::Profile, "profile"}, {PartyType::Other, "other"}}};
constexpr std::array<std::pair<LineSource, std::string_view>, 5> kSources{{{LineSource::Custom, "custom"},
                                                                          {LineSource::Gop, "gop"},
                                                                          {LineSource::Gop2024, "gop_2024"},
                                                                          {LineSource::Gebueh, "gebueh"},
                                                                          {LineSource::Ebm, "ebm"}}};

// The key under which client notes sit in the JSON object of the preset snapshot's data.
constexpr const char* kClientNotesKey = "clientNotes";

}  // namespace

std::string_view directionName(Direction value) { return nameOf(value, kDirections); }
std::optional<Direction> parseDirection(std::string_view text) { return parseName(text, kDirections); }
std::string_view paidStatusName(PaidStatus value) { return nameOf(value, kStatuses); }
std::optional<PaidStatus> parsePaidStatus(std::string_view text) { return parseName(text, kStatuses); }
std::string_view paymentMethodName(PaymentMethod value) { return nameOf(value, kMethods); }
std::optional<PaymentMethod> parsePaymentMethod(std::string_view text) { return parseName(text, kMethods); }
std::string_view partyTypeName(PartyType value) { return nameOf(value, kPartyTypes); }
std::optional<PartyType> parsePartyType(std::string_view text) { return parseName(text, kPartyTypes); }
std::string_view lineSourceName(LineSource value) { return nameOf(value, kSources); }
std::optional<LineSource> parseLineSource(std::string_view text) { return parseName(text, kSources); }
// Only the two Gop sources take a multiplier; every other source does not.
bool lineSourceTakesMultiplier(LineSource source) { return source == LineSource::Gop || source == LineSource::Gop2024; }

// Refusals of the booking rules: shown to the user, never reported.
Failure accountElementFailure(std::string message, std::string_view code) {
  auto failure = makeFailure(FailureKind::AccountElement, std::move(message), std::string(code));
  failure.expected = true;
  return failure;
}

ServiceLineMoney lineMoney(const ServiceLine& line) {
  return computeServiceLineMoney(line.cost, line.amount, line.multiplier, line.taxRate);
}

// Pairs each line's tax rate with its computed money, in line order, and hands the list to
// sumServiceLines.
ServiceLineTotals totalsOf(const std::vector<ServiceLine>& lines) {
  std::vector<RatedLineMoney> rated;
  rated.reserve(lines.size());
  for (const auto& line : lines) rated.push_back({line.taxRate, lineMoney(line)});
  return sumServiceLines(rated);
}

// Checks run in order. A Profile beneficiary is refused first, then an identical type-and-id pair.
// Me to Other gives Expense, and Profile or Other to Me gives Income. Any other pair is refused,
// including Me to Me with different ids and Other to Other.
Result<Direction> checkPartyPair(const Party& source, const Party& beneficiary) {
  if (beneficiary.type == PartyType::Profile) return err(accountElementFailure("Beneficiary cannot be PartyType.profile."));
  if (source.type == beneficiary.type && source.partyId == beneficiary.partyId) {
    return err(accountElementFailure("Source and beneficiary must be different (no self-transfers)."));
  }
  if (source.type == PartyType::Me && beneficiary.type == PartyType::Other) return Direction::Expense;
  if (beneficiary.type == PartyType::Me && source.type != PartyType::Me) return Direction::Income;
  return err(accountElementFailure("Invalid source -> beneficiary pair. Allowed: Me->Other, Profile->Me, Other->Me."));
}

Result<void> checkServiceLines(const std::vector<ServiceLine>& lines) {
  if (lines.empty()) {
    return err(accountElementFailure("Account elements must have at least one service line.", kNoServiceLinesCode));
  }
  for (const auto& line : lines) {
    if (line.serviceName.empty()) return err(accountElementFailure("A service line needs a name."));
    if (line.amount.micros() <= 0) return err(accountElementFailure("A service line's quantity must be above 0."));
    if (line.multiplier.micros() <= 0) return err(accountElementFailure("A service line's factor must be above 0."));
    if (line.taxRate.micros() < 0 || line.taxRate > Decimal::one()) {
      return err(accountElementFailure("A VAT rate lies between 0 and 1."));
    }
  }
  return {};
}

// Both cancellation statuses are refused here. An overdue status needs a due date strictly before
// today, so a due date equal to today is refused. A paid entry without paidAt gets today, and
// every other status has paidAt dropped.
Result<Payment> createPayment(PaidStatus status, PaymentMethod method, std::optional<std::int64_t> paidAt,
                              std::optional<std::int64_t> dueDate, std::int64_t today) {
  if (status == PaidStatus::Cancelled || status == PaidStatus::Cancellation) {
    return err(accountElementFailure("Account elements cannot be created with Cancelled status."));
  }
  // Overdue is derived from a due date in the past; without one it would flip back
  // at the next load.
  if (status == PaidStatus::Overdue && (!dueDate || *dueDate >= today)) {
    return err(accountElementFailure("An overdue entry needs a due date before today."));
  }
  if (status == PaidStatus::Paid && method == PaymentMethod::None) {
    return err(accountElementFailure("Payment method cannot be \"none\" when marking as paid."));
  }
  Payment payment{status, method, paidAt, dueDate};
  if (status == PaidStatus::Paid) {
    if (!payment.paidAt) payment.paidAt = today;
  } else {
    payment.paidAt.reset();
  }
  return payment;
}

// The reversal is finalized, dated today, references the original and is marked Cancellation, paid
// today, with no method and no due date. Notes, delivery time and preset snapshot are not copied
// and keep their defaults. Line ids are cleared.
AccountElement reversalOf(const AccountElement& original, std::string id, std::string billCode, std::int64_t today) {
  AccountElement reversal;
  reversal.id = std::move(id);
  reversal.billCode = std::move(billCode);
  reversal.billingAccountId = original.billingAccountId;
  reversal.referencedAccountElementId = original.id;
  reversal.isFinalized = true;
  reversal.date = today;
  reversal.direction = original.direction;
  reversal.source = original.source;
  reversal.beneficiary = original.beneficiary;
  reversal.payment = Payment{PaidStatus::Cancellation, PaymentMethod::None, today, std::nullopt};
  reversal.lines = original.lines;
  for (auto& line : reversal.lines) line.id.clear();
  reversal.invoicePresetId = original.invoicePresetId;
  reversal.counterpartyReferenceNumber = original.counterpartyReferenceNumber;
  reversal.isExample = original.isExample;
  return reversal;
}

// Parsing runs with exceptions off. Invalid JSON, a non-object, or a missing or non-string key all
// give nullopt.
std::optional<std::string> clientNotesOf(const AccountElement& element) {
  if (!element.presetSnapshot || !element.presetSnapshot->data) return std::nullopt;
  const auto data = nlohmann::json::parse(*element.presetSnapshot->data, nullptr, false);
  if (!data.is_object()) return std::nullopt;
  const auto it = data.find(kClientNotesKey);
  if (it == data.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// An absent outer optional leaves the snapshot unchanged; an inner nullopt removes the key, and a
// value sets it. Existing data that is not a JSON object is replaced by an empty object. A newly
// made snapshot gets the category "none". If the data ends up empty and presetId is empty, the
// snapshot is dropped: for example, removing the only key from {"", "none", "",
// {"clientNotes":"x"}} gives nullopt.
std::optional<PresetSnapshot> withClientNotes(std::optional<PresetSnapshot> snapshot,
                                              const std::optional<std::optional<std::string>>& notes) {
  if (!notes) return snapshot;
  nlohmann::json data = nlohmann::json::object();
  if (snapshot && snapshot->data) {
    auto parsed = nlohmann::json::parse(*snapshot->data, nullptr, false);
    if (parsed.is_object()) data = std::move(parsed);
  }
  if (*notes) {
    data[kClientNotesKey] = **notes;
  } else {
    data.erase(kClientNotesKey);
  }
  if (!snapshot) {
    if (!*notes) return std::nullopt;
    snapshot = PresetSnapshot{"", "none", "", std::nullopt};
  }
  if (data.empty() && snapshot->presetId.empty()) return std::nullopt;
  snapshot->data = data.empty() ? std::nullopt : std::optional<std::string>(data.dump());
  return snapshot;
}

}  // namespace caravell::account_element
