/*
 * Holds the table of failure kinds and the functions that build, classify and serialize Failure
 * values. kindInfo looks a kind up in the table, and makeFailure copies the kind's default code
 * and message into a new failure. Failure::is and isExpectedFailure both walk the parent chain
 * that the table defines. failureToJson builds the error part of the answer and takes its expected
 * flag from isExpectedFailure. The two named builders add their own message and details on top of
 * makeFailure.
 */
#include "common/failure.hpp"

#include <algorithm>
#include <array>

namespace caravell {
namespace {

using K = FailureKind;
// Named flags, so each table row reads as expected or reported rather than as a bare true or
// false.
constexpr bool kExpected = true;
constexpr bool kReported = false;

// Each row holds the kind, its name, default code, default message, default expected flag and
// parent. Several kinds share a code: two share "401", and TemplateInUse uses "VALIDATION_ERROR".
// A code alone therefore does not identify a kind. The parent column ties the three template-store
// kinds to Validation.
const std::vector<FailureKindInfo> kKinds = {
    {K::Database, "DatabaseFailure", "DATABASE_ERROR", {}, kReported, {}},
    {K::DatabaseKeyMismatch, "DatabaseKeyMismatchFailure", "DATABASE_KEY_MISMATCH", {}, kReported, {}},
    {K::Network, "NetworkFailure", "NETWORK_ERROR", {}, kReported, {}},
    {K::Validation, "ValidationFailure", "VALIDATION_ERROR", {}, kExpected, {}},
    {K::Cache, "CacheFailure", "CACHE_ERROR", {}, kReported, {}},
    {K::Auth, "AuthFailure", "AUTH_ERROR", {}, kExpected, {}},
    {K::AuthInvalidCredentials, "AuthInvalidCredentialsFailure", "401", {}, kExpected, {}},
    {K::AuthEmailNotConfirmed, "AuthEmailNotConfirmedFailure", "401", {}, kExpected, {}},
    {K::AuthMissingValues, "AuthMissingValuesFailure", "400", {}, kExpected, {}},
    {K::RateLimit, "RateLimitFailure", "429", {}, kExpected, {}},
    {K::Conversion, "ConversionFailure", "CONVERSION_ERROR", {}, kReported, {}},
    {K::Template, "TemplateFailure", "TEMPLATE_ERROR", {}, kReported, {}},
    {K::AccountElement, "AccountElementFailure", "ACCOUNT_ELEMENT_ERROR", {}, kReported, {}},
    {K::Encryption, "EncryptionFailure", "ENCRYPTION_ERROR", {}, kReported, {}},
    {K::FileUpload, "FileUploadFailure", "FILE_UPLOAD_ERROR", {}, kReported, {}},
    {K::FileStorage, "FileStorageFailure", "FILE_STORAGE_ERROR", {}, kReported, {}},
    {K::FileDelete, "FileDeleteFailure", "FILE_DELETE_ERROR", {}, kReported, {}},
    {K::Backup, "BackupFailure", "BACKUP_ERROR", {}, kReported, {}},
    {K::FetchNotifications, "FetchNotificationsFailure", "FETCH_NOTIFICATIONS_ERROR", {}, kReported, {}},
    {K::UpdateNotification, "UpdateNotificationFailure", "UPDATE_NOTIFICATION_ERROR", {}, kReported, {}},
    {K::CashRegister, "CashRegisterFailure", "CASH_REGISTER_ERROR", {}, kReported, {}},
    {K::CashRegisterNotPremium, "CashRegisterNotPremiumFailure", "CASH_REGISTER_NOT_PREMIUM", {}, kReported, {}},
    {K::CashRegisterDemoMode, "CashRegisterDemoModeFailure", "CASH_REGISTER_DEMO_MODE", {}, kReported, {}},
    {K::CashRegisterInvoiceNotFound, "CashRegisterInvoiceNotFoundFailure", "CASH_REGISTER_INVOICE_NOT_FOUND", {},
     kReported, {}},
    // Classified by its code, see isExpectedFailure.
    {K::InvoiceSend, "InvoiceSendFailure", "INVOICE_SEND_ERROR", {}, kReported, {}},
    {K::NotFound, "NotFoundFailure", "NOT_FOUND", {}, kExpected, {}},
    {K::Server, "ServerFailure", {}, {}, kReported, {}},
    {K::CredentialStorageCorrupted, "CredentialStorageCorruptedFailure", {}, {}, kReported, {}},
    {K::Authentication, "AuthenticationFailure", {}, {}, kExpected, {}},
    {K::VaultCheck, "VaultCheckFailure", {}, {}, kExpected, {}},
    {K::NoOfflineCredentials, "NoOfflineCredentialsFailure", {}, {}, kExpected, {}},
    {K::OfflineLoginExpired, "OfflineLoginExpiredFailure", {}, {}, kExpected, {}},
    {K::OfflineLogin, "OfflineLoginFailure", {}, {}, kExpected, {}},
    {K::RememberMeExpired, "RememberMeExpiredFailure", {}, {}, kExpected, {}},
    {K::RememberMeLogin, "RememberMeLoginFailure", {}, {}, kExpected, {}},
    {K::UserNotFoundLocal, "UserNotFoundLocalFailure", {}, {}, kExpected, {}},
    {K::IbanAlreadyInUse, "IbanAlreadyInUseFailure", "IBAN_ALREADY_IN_USE",
     "IBAN is already in use by another billing account", kExpected, {}},
    {K::BillCodeSequenceInactive, "BillCodeSequenceInactiveFailure", "BILL_CODE_SEQUENCE_INACTIVE",
     "Cannot modify an inactive bill code sequence", kExpected, {}},
    {K::BillCodeRollback, "BillCodeRollbackFailure", "BILL_CODE_ROLLBACK_FAILED",
     "Cannot rollback: counter is already at 0", kExpected, {}},
    {K::BillCodeStartOffsetLocked, "BillCodeStartOffsetLockedFailure", "BILL_CODE_START_OFFSET_LOCKED",
     "Cannot change the starting number: invoices have already been issued for this year", kExpected, {}},
    {K::BillingAccountAlreadyExists, "BillingAccountAlreadyExistsFailure", "BILLING_ACCOUNT_ALREADY_EXISTS",
     "A billing account already exists for this user", kExpected, {}},
    {K::CannotDeleteLastBillingAccount, "CannotDeleteLastBillingAccountFailure",
     "CANNOT_DELETE_LAST_BILLING_ACCOUNT", "The last billing account cannot be deleted", kExpected, {}},
    {K::FeatureDisabled, "FeatureDisabledFailure", "FEATURE_DISABLED", "This feature is currently disabled",
     kExpected, {}},
    {K::BackupIntegrity, "BackupIntegrityFailure", "BACKUP_INTEGRITY_ERROR", "Backup integrity check failed",
     kExpected, {}},
    {K::BackupFileNotFound, "BackupFileNotFoundFailure", "BACKUP_FILE_NOT_FOUND", "Backup file not found",
     kReported, {}},
    {K::BackupPasswordRequired, "BackupPasswordRequiredFailure", "BACKUP_PASSWORD_REQUIRED",
     "This backup requires a password", kExpected, {}},
    {K::BackupWrongPassword, "BackupWrongPasswordFailure", "BACKUP_WRONG_PASSWORD", "Incorrect backup password",
     kExpected, {}},
    {K::SessionAlreadySupervised, "SessionAlreadySupervisedFailure", "SESSION_ALREADY_SUPERVISED", {}, kExpected,
     {}},
    {K::TemplateRowCapacity, "TemplateRowCapacityFailure", "TEMPLATE_ROW_CAPACITY", {}, kExpected, {}},
    {K::TemplateInUse, "TemplateInUseFailure", "VALIDATION_ERROR", {}, kExpected, K::Validation},
    {K::TemplateEditNoChanges, "TemplateEditNoChangesFailure", "TEMPLATE_EDIT_NO_CHANGES",
     "No changes detected in the edited file \xE2\x80\x94 save it in your spreadsheet app first.", kExpected,
     K::Validation},
    {K::TemplateNameTaken, "TemplateNameTakenFailure", "TEMPLATE_NAME_TAKEN", {}, kExpected, K::Validation},
    // Expected unless its reason is a network fault; the caller sets the flag.
    {K::ConnectCall, "ConnectCallFailure", "CONNECT_CALL_ERROR", {}, kReported, {}},
    {K::Unexpected, "UnexpectedFailure", "UNEXPECTED_ERROR", {}, kReported, {}},
};

}  // namespace

const std::vector<FailureKindInfo>& allFailureKinds() { return kKinds; }

// The direct index hits only while the table follows the enum order; otherwise the linear search
// takes over. A kind absent from the table gets the last row, which is Unexpected.
const FailureKindInfo& kindInfo(FailureKind kind) {
  // The table is in enum order; the lookup still checks, so a reordering fails loudly in tests.
  const auto index = static_cast<std::size_t>(kind);
  if (index < kKinds.size() && kKinds[index].kind == kind) return kKinds[index];
  const auto it = std::ranges::find(kKinds, kind, &FailureKindInfo::kind);
  return it != kKinds.end() ? *it : kKinds.back();
}

bool Failure::is(FailureKind other) const {
  // Walks from this kind up through its parents. A TemplateInUse failure answers true for
  // TemplateInUse and for Validation, and false for every other kind. The loop ends at the first
  // kind without a parent, and every chain in the table is at most one step long.
  for (std::optional<FailureKind> k = kind; k; k = kindInfo(*k).parent) {
    if (*k == other) return true;
  }
  return false;
}

// exchange sets the shared flag and returns its old value. Across all copies of the failure, only
// the first caller gets true, even when threads race.
bool Failure::markReported() const { return !reportedMark->exchange(true); }

Failure makeFailure(FailureKind kind, std::string message, std::optional<std::string> code) {
  const auto& info = kindInfo(kind);
  Failure failure;
  failure.kind = kind;
  // The default message is used only when the caller passes an empty message and the kind has one.
  // For example, makeFailure(BillCodeRollback) gets "Cannot rollback: counter is already at 0".
  failure.message = message.empty() && info.message ? std::string(*info.message) : std::move(message);
  // A code passed by the caller wins over the default. A kind with no default code and no code
  // passed leaves code empty, and failureToJson then writes it as null.
  if (code) {
    failure.code = std::move(code);
  } else if (info.code) {
    failure.code = std::string(*info.code);
  }
  return failure;
}

Failure sessionAlreadySupervisedFailure(const std::vector<std::string>& sessionIds) {
  std::string joined;
  // Joins the ids with ", ", so {"a","b"} gives "a, b". An empty list leaves nothing after the
  // colon.
  for (const auto& id : sessionIds) {
    if (!joined.empty()) joined += ", ";
    joined += id;
  }
  auto failure = makeFailure(FailureKind::SessionAlreadySupervised,
                             "Sessions already attached to another supervision: " + joined);
  // The raw list also goes into details, so failureToJson exposes sessionIds as a top-level field
  // of the answer.
  failure.details["sessionIds"] = sessionIds;
  return failure;
}

Failure templateRowCapacityFailure(int availableRows, int requiredRows) {
  auto failure = makeFailure(FailureKind::TemplateRowCapacity,
                             "Template has " + std::to_string(availableRows) + " service-line row(s) but " +
                                 std::to_string(requiredRows) + " are required");
  // The table row already marks this kind expected. The explicit flag still matters because
  // isExpectedFailure checks it before anything else.
  failure.expected = true;
  failure.details["availableRows"] = availableRows;
  failure.details["requiredRows"] = requiredRows;
  return failure;
}

bool isExpectedFailure(const Failure& failure) {
  // The checks run in order. An explicit flag on the failure decides first. Next, InvoiceSend is
  // judged by its code alone, and its kReported row is never read. Last, the kind and its parents
  // are checked, and any expected row makes the failure expected.
  if (failure.expected) return *failure.expected;
  if (failure.kind == FailureKind::InvoiceSend) {
    static constexpr std::array<std::string_view, 4> kExpectedCodes = {
        "MISSING_RECIPIENT_EMAIL", "MISSING_PASSWORD_SOURCE", "MISSING_PDF", "INVOICE_SEND_ERROR"};
    // An InvoiceSend with no code, or with a code outside this list, is unexpected.
    return failure.code && std::ranges::find(kExpectedCodes, *failure.code) != kExpectedCodes.end();
  }
  // A TemplateInUse failure is already expected by its own row, before its Validation parent is
  // looked at.
  for (std::optional<FailureKind> k = failure.kind; k; k = kindInfo(*k).parent) {
    if (kindInfo(*k).expected) return true;
  }
  return false;
}

nlohmann::json failureToJson(const Failure& failure) {
  // The output starts from details; kind, message, code and expected are then written over it. A
  // details field with one of those names is therefore replaced, and details that are not an
  // object are dropped.
  nlohmann::json out = failure.details.is_object() ? failure.details : nlohmann::json::object();
  out["kind"] = failure.kindName();
  out["message"] = failure.message;
  out["code"] = failure.code ? nlohmann::json(*failure.code) : nlohmann::json(nullptr);
  out["expected"] = isExpectedFailure(failure);
  return out;
}

}  // namespace caravell
