/*
 * Turns account elements, their service lines, money totals and history entries into the JSON
 * objects the page reads. elementJson builds each line with its computed money, then totals over
 * all lines and a signed gross whose sign follows from direction and reversal. Optional fields
 * become null through orNull rather than being left out, dates held as seconds become ISO local
 * days in the time zone passed in, and the JSON text stored with history entries is parsed back
 * into objects.
 */
#include "features/account_element/account_element_json.hpp"

#include <chrono>

#include "common/json_helpers.hpp"

namespace caravell::account_element {

using nlohmann::json;

namespace {

// Absent → null; otherwise the instant becomes a calendar day in the given zone, so one instant
// near midnight can give different days in different zones.
json dayJson(const std::optional<std::int64_t>& seconds, const TimeZone& zone) {
  if (!seconds) return nullptr;
  return zone.localDay(TimePoint{std::chrono::seconds{*seconds}}).iso();
}

// Every key is always present; unknown optional fields appear as null so the page sees a fixed
// shape.
json partyJson(const Party& p) {
  return {{"type", partyTypeName(p.type)},
          {"partyId", p.partyId},
          {"name", orNull(p.name)},
          {"addressLine1", orNull(p.addressLine1)},
          {"addressLine2", orNull(p.addressLine2)},
          {"email", orNull(p.email)},
          {"invoiceRecipientName", orNull(p.invoiceRecipientName)},
          {"invoiceRecipientAddress", orNull(p.invoiceRecipientAddress)}};
}

json storedJson(const std::optional<std::string>& text) {
  if (!text) return nullptr;
  // With exceptions switched off, malformed text yields a discarded value; that entry then shows
  // null instead of failing the whole history.
  auto parsed = json::parse(*text, nullptr, false);
  return parsed.is_discarded() ? json(nullptr) : parsed;
}

}  // namespace

// Every amount goes through toPlain, the same form the totals and lines use below.
json moneyJson(const ServiceLineMoney& m) {
  return {{"unitNet", m.unitNet.toPlain()},
          {"unitGross", m.unitGross.toPlain()},
          {"effectiveUnitNet", m.effectiveUnitNet.toPlain()},
          {"effectiveUnitGross", m.effectiveUnitGross.toPlain()},
          {"net", m.net.toPlain()},
          {"vat", m.vat.toPlain()},
          {"gross", m.gross.toPlain()}};
}

json totalsJson(const ServiceLineTotals& t) {
  // Starts as an explicit array so that no shares still gives [] instead of a null JSON value.
  json byRate = json::array();
  for (const auto& share : t.byRate) {
    byRate.push_back({{"rate", share.rate.toPlain()}, {"net", share.net.toPlain()}, {"vat", share.vat.toPlain()}});
  }
  return {{"net", t.net.toPlain()}, {"vat", t.vat.toPlain()}, {"gross", t.gross.toPlain()}, {"vatByRate", byRate}};
}

json categoryJson(const std::optional<CategoryRef>& ref) {
  // When isEmptyCategoryRef reports no category the result is null; a ref holding both keys shows
  // only builtinKey.
  if (isEmptyCategoryRef(ref)) return nullptr;
  if (ref->builtinKey) return {{"builtinKey", *ref->builtinKey}};
  return {{"customCategoryId", *ref->customCategoryId}};
}

json elementJson(const AccountElement& e, const TimeZone& zone) {
  // An explicit array, so an element with no lines shows [] rather than null.
  json lines = json::array();
  for (const auto& l : e.lines) {
    lines.push_back({{"id", l.id},
                     {"serviceId", l.serviceId},
                     {"serviceName", l.serviceName},
                     {"cost", l.cost.toPlain()},
                     {"amount", l.amount.toPlain()},
                     {"multiplier", l.multiplier.toPlain()},
                     {"taxRate", l.taxRate.toPlain()},
                     {"taxParagraph", orNull(l.taxParagraph)},
                     {"isAdditional", l.isAdditional},
                     {"sessionId", orNull(l.sessionId)},
                     {"source", lineSourceName(l.source)},
                     {"sourceCode", orNull(l.sourceCode)},
                     {"reason", orNull(l.reason)},
                     {"unitDurationMinutes", orNull(l.unitDurationMinutes)},
                     {"category", categoryJson(l.category)},
                     {"money", moneyJson(lineMoney(l))}});
  }
  // Totals are computed from the lines each time, not read from storage.
  const auto totals = totalsOf(e.lines);
  // Income adds, expense subtracts; a reversal turns the sign round.
  const bool negative = (e.direction == Direction::Expense) != e.isReversion();
  return {{"id", e.id},
          {"billCode", e.billCode},
          {"billingAccountId", e.billingAccountId},
          {"referencedAccountElementId", orNull(e.referencedAccountElementId)},
          {"notes", orNull(e.notes)},
          {"clientNotes", orNull(clientNotesOf(e))},
          {"isFinalized", e.isFinalized},
          {"isReversion", e.isReversion()},
          {"isExample", e.isExample},
          {"date", dayJson(e.date, zone)},
          {"direction", directionName(e.direction)},
          {"source", partyJson(e.source)},
          {"beneficiary", partyJson(e.beneficiary)},
          {"counterparty", partyJson(e.counterparty())},
          {"payment",
           {{"paidStatus", paidStatusName(e.payment.paidStatus)},
            {"paymentMethod", paymentMethodName(e.payment.paymentMethod)},
            {"paidAt", dayJson(e.payment.paidAt, zone)},
            {"dueDate", dayJson(e.payment.dueDate, zone)}}},
          {"deliveredAt", orNull(e.deliveredAt)},
          {"invoicePresetId", orNull(e.invoicePresetId)},
          {"counterpartyReferenceNumber", orNull(e.counterpartyReferenceNumber)},
          {"lines", lines},
          {"totals", totalsJson(totals)},
          {"signedGross", (negative ? -totals.gross : totals.gross).toPlain()},
          {"updatedAt", e.updatedAt}};
}

// The three stored texts are parsed back, so the page receives objects and arrays rather than
// strings.
json historyJson(const HistoryEntry& h) {
  return {{"id", h.id},
          {"eventType", h.eventType},
          {"userId", orNull(h.userId)},
          {"fieldsChanged", storedJson(h.fieldsChanged)},
          {"previousValues", storedJson(h.previousValues)},
          {"newValues", storedJson(h.newValues)},
          {"occurredAt", h.occurredAt}};
}

}  // namespace caravell::account_element
