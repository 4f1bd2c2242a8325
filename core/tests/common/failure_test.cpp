/*
 * Pins down how each FailureKind is built by makeFailure and classified: its default code, whether
 * isExpectedFailure treats it as ordinary control flow, and how failureToJson reports that flag.
 * The kKindCases table is sized against allFailureKinds, so a kind added without a row fails the
 * first test. Further tests cover an explicit expected flag overriding the kind, code-based
 * classification of InvoiceSend, kinds that count as Validation through is(), default messages and
 * codes, kinds that carry extra values, and the Result type.
 */
#include <gtest/gtest.h>

#include "common/failure.hpp"
#include "common/result.hpp"

namespace caravell {
namespace {

// One row of the table; code is nullopt where makeFailure is expected to set no default code.
struct KindCase {
  FailureKind kind;
  std::optional<std::string> code;
  bool expected;
};

// Every kind with its default code and whether it is ordinary control flow.
const KindCase kKindCases[] = {
    {FailureKind::Database, "DATABASE_ERROR", false},
    {FailureKind::DatabaseKeyMismatch, "DATABASE_KEY_MISMATCH", false},
    {FailureKind::Network, "NETWORK_ERROR", false},
    {FailureKind::Validation, "VALIDATION_ERROR", true},
    {FailureKind::Cache, "CACHE_ERROR", false},
    {FailureKind::Auth, "AUTH_ERROR", true},
    {FailureKind::AuthInvalidCredentials, "401", true},
    {FailureKind::AuthEmailNotConfirmed, "401", true},
    {FailureKind::AuthMissingValues, "400", true},
    {FailureKind::RateLimit, "429", true},
    {FailureKind::Conversion, "CONVERSION_ERROR", false},
    {FailureKind::Template, "TEMPLATE_ERROR", false},
    {FailureKind::AccountElement, "ACCOUNT_ELEMENT_ERROR", false},
    {FailureKind::Encryption, "ENCRYPTION_ERROR", false},
    {FailureKind::FileUpload, "FILE_UPLOAD_ERROR", false},
    {FailureKind::FileStorage, "FILE_STORAGE_ERROR", false},
    {FailureKind::FileDelete, "FILE_DELETE_ERROR", false},
    {FailureKind::Backup, "BACKUP_ERROR", false},
    {FailureKind::FetchNotifications, "FETCH_NOTIFICATIONS_ERROR", false},
    {FailureKind::UpdateNotification, "UPDATE_NOTIFICATION_ERROR", false},
    {FailureKind::CashRegister, "CASH_REGISTER_ERROR", false},
    {FailureKind::CashRegisterNotPremium, "CASH_REGISTER_NOT_PREMIUM", false},
    {FailureKind::CashRegisterDemoMode, "CASH_REGISTER_DEMO_MODE", false},
    {FailureKind::CashRegisterInvoiceNotFound, "CASH_REGISTER_INVOICE_NOT_FOUND", false},
    {FailureKind::InvoiceSend, "INVOICE_SEND_ERROR", true},
    {FailureKind::NotFound, "NOT_FOUND", true},
    {FailureKind::Server, std::nullopt, false},
    {FailureKind::CredentialStorageCorrupted, std::nullopt, false},
    {FailureKind::Authentication, std::nullopt, true},
    {FailureKind::VaultCheck, std::nullopt, true},
    {FailureKind::NoOfflineCredentials, std::nullopt, true},
    {FailureKind::OfflineLoginExpired, std::nullopt, true},
    {FailureKind::OfflineLogin, std::nullopt, true},
    {FailureKind::RememberMeExpired, std::nullopt, true},
    {FailureKind::RememberMeLogin, std::nullopt, true},
    {FailureKind::UserNotFoundLocal, std::nullopt, true},
    {FailureKind::IbanAlreadyInUse, "IBAN_ALREADY_IN_USE", true},
    {FailureKind::BillCodeSequenceInactive, "BILL_CODE_SEQUENCE_INACTIVE", true},
    {FailureKind::BillCodeRollback, "BILL_CODE_ROLLBACK_FAILED", true},
    {FailureKind::BillCodeStartOffsetLocked, "BILL_CODE_START_OFFSET_LOCKED", true},
    {FailureKind::BillingAccountAlreadyExists, "BILLING_ACCOUNT_ALREADY_EXISTS", true},
    {FailureKind::CannotDeleteLastBillingAccount, "CANNOT_DELETE_LAST_BILLING_ACCOUNT", true},
    {FailureKind::FeatureDisabled, "FEATURE_DISABLED", true},
    {FailureKind::BackupIntegrity, "BACKUP_INTEGRITY_ERROR", true},
    {FailureKind::BackupFileNotFound, "BACKUP_FILE_NOT_FOUND", false},
    {FailureKind::BackupPasswordRequired, "BACKUP_PASSWORD_REQUIRED", true},
    {FailureKind::BackupWrongPassword, "BACKUP_WRONG_PASSWORD", true},
    {FailureKind::SessionAlreadySupervised, "SESSION_ALREADY_SUPERVISED", true},
    {FailureKind::TemplateRowCapacity, "TEMPLATE_ROW_CAPACITY", true},
    {FailureKind::TemplateInUse, "VALIDATION_ERROR", true},
    {FailureKind::TemplateEditNoChanges, "TEMPLATE_EDIT_NO_CHANGES", true},
    {FailureKind::TemplateNameTaken, "TEMPLATE_NAME_TAKEN", true},
    {FailureKind::ConnectCall, "CONNECT_CALL_ERROR", false},
    {FailureKind::Unexpected, "UNEXPECTED_ERROR", false},
};

// SCOPED_TRACE adds the kind's name to every failure raised inside the loop, so a wrong row is
// easy to find.
TEST(FailureClassification, EveryKindHasItsCodeAndClassification) {
  ASSERT_EQ(std::size(kKindCases), allFailureKinds().size()) << "a kind is missing from this table";
  for (const auto& c : kKindCases) {
    const Failure failure = makeFailure(c.kind, "something went wrong");
    SCOPED_TRACE(std::string(failure.kindName()));
    // Comparing optionals also checks that kinds listed with nullopt carry no code at all.
    EXPECT_EQ(failure.code, c.code);
    EXPECT_EQ(isExpectedFailure(failure), c.expected);
    // The JSON form must carry the same expected flag the classifier computes.
    EXPECT_EQ(failureToJson(failure)["expected"], c.expected);
  }
}

// A set expected field wins over the kind's default in both directions: a Network failure becomes
// expected and a Validation failure becomes unexpected.
TEST(FailureClassification, ExplicitFlagWinsOverTheKind) {
  auto offline = makeFailure(FailureKind::Network, "offline");
  offline.expected = true;
  EXPECT_TRUE(isExpectedFailure(offline));

  auto forced = makeFailure(FailureKind::Validation, "odd");
  forced.expected = false;
  EXPECT_FALSE(isExpectedFailure(forced));
}

// InvoiceSend is expected with its default code, but the code decides: missing inputs count as
// expected, while encryption, EML writing and opener failures do not.
TEST(FailureClassification, InvoiceSendFailuresAreClassifiedByCode) {
  const std::pair<const char*, bool> cases[] = {
      {"MISSING_RECIPIENT_EMAIL", true}, {"MISSING_PASSWORD_SOURCE", true}, {"MISSING_PDF", true},
      {"INVOICE_SEND_ERROR", true},      {"ENCRYPTION_FAILED", false},      {"EML_WRITE_FAILED", false},
      {"OPENER_FAILED", false},
  };
  for (const auto& [code, expected] : cases) {
    EXPECT_EQ(isExpectedFailure(makeFailure(FailureKind::InvoiceSend, "x", code)), expected) << code;
  }
}

// is() follows a one-way relation: the three template refusals count as Validation, but a
// Validation failure is not TemplateInUse and a Template failure is not Validation.
TEST(FailureKinds, TemplateStoreRefusalsCountAsValidation) {
  for (auto kind : {FailureKind::TemplateInUse, FailureKind::TemplateEditNoChanges, FailureKind::TemplateNameTaken}) {
    EXPECT_TRUE(makeFailure(kind).is(FailureKind::Validation));
  }
  EXPECT_FALSE(makeFailure(FailureKind::Validation).is(FailureKind::TemplateInUse));
  EXPECT_FALSE(makeFailure(FailureKind::Template).is(FailureKind::Validation));
}

// A second argument replaces the default message and a third replaces the default code.
TEST(FailureKinds, FixedKindsCarryTheirDefaultMessageUnlessGivenOne) {
  EXPECT_EQ(makeFailure(FailureKind::BackupWrongPassword).message, "Incorrect backup password");
  EXPECT_EQ(makeFailure(FailureKind::BackupWrongPassword, "Falsches Passwort").message, "Falsches Passwort");
  EXPECT_EQ(makeFailure(FailureKind::Database, "insert failed", "SQLITE_BUSY").code, "SQLITE_BUSY");
}

// sessionAlreadySupervisedFailure joins the ids with a comma and space into the message and
// exposes them as sessionIds; templateRowCapacityFailure(3, 5) puts present then required rows
// into the message, is expected, and exposes requiredRows 5.
TEST(FailureKinds, KindsThatCarryValues) {
  const auto supervised = sessionAlreadySupervisedFailure({"a1", "b2"});
  EXPECT_EQ(supervised.message, "Sessions already attached to another supervision: a1, b2");
  EXPECT_EQ(failureToJson(supervised)["sessionIds"], nlohmann::json({"a1", "b2"}));

  auto capacity = templateRowCapacityFailure(3, 5);
  EXPECT_EQ(capacity.message, "Template has 3 service-line row(s) but 5 are required");
  EXPECT_EQ(capacity.expected, true);
  EXPECT_EQ(failureToJson(capacity)["requiredRows"], 5);
}

// half(3) returns a failure through err, so the Result tests false, error() gives its message and
// value_or yields -1; half(4) yields 2.
TEST(Result, CarriesAValueOrAFailure) {
  auto half = [](int n) -> Result<int> {
    if (n % 2) return err(FailureKind::Validation, "odd");
    return n / 2;
  };
  EXPECT_EQ(half(4).value(), 2);
  ASSERT_FALSE(half(3));
  EXPECT_EQ(half(3).error().message, "odd");
  EXPECT_EQ(half(3).value_or(-1), -1);
}

}  // namespace
}  // namespace caravell
