#pragma once
// Failure values: one kind per failure family, each with its default code and
// its classification into expected (ordinary control flow, never reported) and
// unexpected (always reported once).
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace caravell {

enum class FailureKind {
  // message from the caller, default code
  Database,
  DatabaseKeyMismatch,
  Network,
  Validation,
  Cache,
  Auth,
  AuthInvalidCredentials,
  AuthEmailNotConfirmed,
  AuthMissingValues,
  RateLimit,
  Conversion,
  Template,
  AccountElement,
  Encryption,
  FileUpload,
  FileStorage,
  FileDelete,
  Backup,
  FetchNotifications,
  UpdateNotification,
  CashRegister,
  CashRegisterNotPremium,
  CashRegisterDemoMode,
  CashRegisterInvoiceNotFound,
  InvoiceSend,
  // a record that is not there (or not the caller's): shown, never reported
  NotFound,
  // no default code
  Server,
  CredentialStorageCorrupted,
  Authentication,
  VaultCheck,
  NoOfflineCredentials,
  OfflineLoginExpired,
  OfflineLogin,
  RememberMeExpired,
  RememberMeLogin,
  UserNotFoundLocal,
  // fixed code and default message
  IbanAlreadyInUse,
  BillCodeSequenceInactive,
  BillCodeRollback,
  BillCodeStartOffsetLocked,
  BillingAccountAlreadyExists,
  CannotDeleteLastBillingAccount,
  FeatureDisabled,
  BackupIntegrity,
  BackupFileNotFound,
  BackupPasswordRequired,
  BackupWrongPassword,
  SessionAlreadySupervised,
  TemplateRowCapacity,
  // template-store refusals; they count as validation failures
  TemplateInUse,
  TemplateEditNoChanges,
  TemplateNameTaken,
  // video calls set `expected` themselves
  ConnectCall,
  // anything that has no family of its own, such as an escaped exception
  Unexpected,
};

struct FailureKindInfo {
  FailureKind kind;
  std::string_view name;                     // e.g. "ValidationFailure"
  std::optional<std::string_view> code;      // default code
  std::optional<std::string_view> message;   // default message
  bool expected;                             // classification when nothing else decides
  std::optional<FailureKind> parent;         // kind tests accept derived kinds
};

const FailureKindInfo& kindInfo(FailureKind kind);
const std::vector<FailureKindInfo>& allFailureKinds();

struct Failure {
  FailureKind kind = FailureKind::Unexpected;
  std::string message;
  std::optional<std::string> code;
  std::optional<bool> expected;
  // Extra fields some kinds carry (sessionIds, availableRows, takenName, reason …).
  nlohmann::json details = nlohmann::json::object();

  // The "already reported" mark. Shared so that every copy of this failure,
  // as it travels up through the layers, sees the same mark.
  std::shared_ptr<std::atomic<bool>> reportedMark = std::make_shared<std::atomic<bool>>(false);

  std::string_view kindName() const { return kindInfo(kind).name; }
  // True when this failure is of `other` or of a kind derived from it.
  bool is(FailureKind other) const;
  // Marks the failure reported; answers whether it was unmarked before.
  bool markReported() const;
};

// A failure with the kind's default code and, when `message` is empty, its default message.
Failure makeFailure(FailureKind kind, std::string message = {}, std::optional<std::string> code = {});

Failure sessionAlreadySupervisedFailure(const std::vector<std::string>& sessionIds);
Failure templateRowCapacityFailure(int availableRows, int requiredRows);

bool isExpectedFailure(const Failure& failure);

// The error part of the command answer envelope.
nlohmann::json failureToJson(const Failure& failure);

}  // namespace caravell
