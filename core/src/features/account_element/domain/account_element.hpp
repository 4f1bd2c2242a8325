#pragma once
// One booking of the practice: an income (an invoice to a client or another party,
// possibly billing sessions) or an expense (a vendor's bill). It keeps a snapshot of
// both parties, its service lines, its payment state, whether its invoice has left
// the system (finalized), whether it was delivered, and for a reversal (storno) the
// original it cancels. Dates are local calendar days, stored as their local midnight.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/line_money.hpp"
#include "common/result.hpp"
#include "features/account_element/domain/category_ref.hpp"

namespace caravell::account_element {

enum class Direction { Income, Expense };
enum class PaidStatus { Paid, Unpaid, Overdue, Cancelled, Cancellation };
enum class PaymentMethod { Card, Cash, None, Other };
enum class PartyType { Me, Profile, Other };
enum class LineSource { Custom, Gop, Gop2024, Gebueh, Ebm };

std::string_view directionName(Direction value);
std::optional<Direction> parseDirection(std::string_view text);
std::string_view paidStatusName(PaidStatus value);
std::optional<PaidStatus> parsePaidStatus(std::string_view text);
std::string_view paymentMethodName(PaymentMethod value);
std::optional<PaymentMethod> parsePaymentMethod(std::string_view text);
std::string_view partyTypeName(PartyType value);
std::optional<PartyType> parsePartyType(std::string_view text);
std::string_view lineSourceName(LineSource value);
std::optional<LineSource> parseLineSource(std::string_view text);
// Only the two GOP directories carry an increase factor other than 1.
bool lineSourceTakesMultiplier(LineSource source);

// Every refusal of this feature's rules.
inline constexpr std::string_view kAccountElementErrorCode = "ACCOUNT_ELEMENT_ERROR";
inline constexpr std::string_view kFinalizedProtectedCode = "FINALIZED_PROTECTED";
inline constexpr std::string_view kEditStatusRefusedCode = "EDIT_STATUS_REFUSED";
inline constexpr std::string_view kEditYearRefusedCode = "EDIT_YEAR_REFUSED";
inline constexpr std::string_view kPaymentRefusedCode = "PAYMENT_REFUSED";
inline constexpr std::string_view kNotLastBillCodeCode = "NOT_LAST_BILL_CODE";
inline constexpr std::string_view kCashRegisterRecordExistsCode = "CASH_REGISTER_RECORD_EXISTS";
inline constexpr std::string_view kBillCodeTakenCode = "BILL_CODE_TAKEN";
inline constexpr std::string_view kNoServiceLinesCode = "NO_SERVICE_LINES";
inline constexpr std::string_view kSessionWrongProfileCode = "SESSION_WRONG_PROFILE";

Failure accountElementFailure(std::string message, std::string_view code = kAccountElementErrorCode);

struct Payment {
  PaidStatus paidStatus = PaidStatus::Unpaid;
  PaymentMethod paymentMethod = PaymentMethod::None;
  std::optional<std::int64_t> paidAt;   // local midnight of the payment day
  std::optional<std::int64_t> dueDate;  // local midnight of the due day
  bool operator==(const Payment&) const = default;
};

struct Party {
  PartyType type = PartyType::Me;
  std::string partyId;
  std::optional<std::string> name;
  std::optional<std::string> addressLine1;
  std::optional<std::string> addressLine2;
  std::optional<std::string> email;
  std::optional<std::string> invoiceRecipientName;
  std::optional<std::string> invoiceRecipientAddress;
  bool operator==(const Party&) const = default;
};

struct ServiceLine {
  std::string id;
  std::string serviceId;
  std::string serviceName;
  Money cost;                           // net unit price before the factor, four decimals
  Decimal amount = Decimal::one();      // quantity, > 0, fractions allowed
  Decimal multiplier = Decimal::one();  // fee-schedule increase factor
  Decimal taxRate;                      // fraction 0–1
  std::optional<std::string> taxParagraph;
  bool isAdditional = false;
  std::optional<std::string> sessionId;
  LineSource source = LineSource::Custom;
  std::optional<std::string> sourceCode;
  std::optional<std::string> reason;
  std::optional<int> unitDurationMinutes;
  std::optional<CategoryRef> category;
  bool operator==(const ServiceLine&) const = default;
};

ServiceLineMoney lineMoney(const ServiceLine& line);
ServiceLineTotals totalsOf(const std::vector<ServiceLine>& lines);

struct PresetSnapshot {
  std::string presetId;
  std::string presetCategory;
  std::string displayName;
  std::optional<std::string> data;  // JSON text
  bool operator==(const PresetSnapshot&) const = default;
};

struct AccountElement {
  std::string id;
  std::string billCode;
  std::string billingAccountId;
  std::optional<std::string> referencedAccountElementId;  // set on a reversal only
  std::optional<std::string> notes;
  bool isFinalized = false;
  std::int64_t date = 0;  // the element's day (column created_at)
  Direction direction = Direction::Income;
  Party source;
  Party beneficiary;
  Payment payment;
  std::vector<ServiceLine> lines;
  std::optional<PresetSnapshot> presetSnapshot;
  std::optional<std::string> invoicePresetId;
  std::optional<std::string> counterpartyReferenceNumber;
  bool isExample = false;
  std::optional<std::int64_t> deliveredAt;
  std::int64_t updatedAt = 0;

  bool isReversion() const { return referencedAccountElementId.has_value(); }
  bool isCancelledOrReversal() const {
    return payment.paidStatus == PaidStatus::Cancelled || payment.paidStatus == PaidStatus::Cancellation ||
           isReversion();
  }
  // The side that is not the practice.
  const Party& counterparty() const { return direction == Direction::Income ? source : beneficiary; }
};

// ---- pure rules ----

// Income when the beneficiary is the practice, expense when the source is; the
// pairs me → other, profile → me and other → me only, never one party to itself.
Result<Direction> checkPartyPair(const Party& source, const Party& beneficiary);
// At least one line, each with a name, a positive quantity and factor, a rate 0–1.
Result<void> checkServiceLines(const std::vector<ServiceLine>& lines);

// A new payment: never cancelled; overdue needs a due date in the past (the caller
// passes today's local midnight); paid without a day takes today.
Result<Payment> createPayment(PaidStatus status, PaymentMethod method, std::optional<std::int64_t> paidAt,
                              std::optional<std::int64_t> dueDate, std::int64_t today);

// The reversal of a cancelled original: the same parties and lines (same signs; the
// status and the reference mark it), finalized, status cancellation, dated `today`.
AccountElement reversalOf(const AccountElement& original, std::string id, std::string billCode, std::int64_t today);

// The client notes kept in the preset snapshot (nothing when absent or unreadable).
std::optional<std::string> clientNotesOf(const AccountElement& element);
// Absent keeps; a text sets; null removes (and a snapshot left empty goes).
std::optional<PresetSnapshot> withClientNotes(std::optional<PresetSnapshot> snapshot,
                                              const std::optional<std::optional<std::string>>& notes);

// Fields a finalized income keeps: its invoice has left the system.
inline constexpr std::string_view kFinalizedProtectedFields[] = {
    "source", "beneficiary", "serviceLines", "cost", "taxRate", "createdAt", "invoicePresetId",
    "counterpartyReferenceNumber"};

// Sample entries never take a real number.
inline constexpr std::string_view kSampleBillCodePrefix = "BEISPIEL-";

}  // namespace caravell::account_element
