#pragma once
// The only writers of account elements. Each change runs in one transaction that
// also allocates or gives back its bill number (through the billing use cases'
// transaction overloads) and links or frees its sessions, so a failure or a crash
// leaves numbers, sessions and the element exactly as they were. History entries
// and the follow-up seams run after the commit; neither can undo a booking.
// Days are the practice's local days (its time zone), stored as local midnights.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"
#include "db/database_client.hpp"
#include "features/account_element/data/account_element_store.hpp"
#include "features/account_element/domain/account_element.hpp"
#include "features/account_element/domain/account_element_seams.hpp"
#include "features/billing/application/billing_use_cases.hpp"
#include "features/sessions/application/session_finance.hpp"
#include "platform/clock.hpp"
#include "platform/time_zone.hpp"

namespace caravell::account_element {

template <class T>
using Patch = std::optional<std::optional<T>>;

struct PartyRequest {
  PartyType type = PartyType::Me;
  std::string partyId;  // not needed for the practice
  std::optional<std::string> name;
  std::optional<std::string> addressLine1;
  std::optional<std::string> addressLine2;
  std::optional<std::string> email;
};

struct CreateRequest {
  PartyRequest source;
  PartyRequest beneficiary;
  PaidStatus paidStatus = PaidStatus::Unpaid;
  PaymentMethod paymentMethod = PaymentMethod::None;
  std::optional<CivilDay> paidAt;
  std::optional<CivilDay> dueDate;
  CivilDay date;
  std::vector<ServiceLine> lines;
  // The one-line shortcut when no lines are given.
  std::optional<Money> cost;
  std::optional<Decimal> taxRate;
  std::optional<CategoryRef> category;
  std::optional<std::string> notes;
  std::optional<std::string> clientNotes;
  std::optional<std::string> invoicePresetId;
  std::optional<std::string> counterpartyReferenceNumber;
  bool isExample = false;
};

struct SessionServiceRequest {
  std::optional<std::string> sessionServiceId;  // the session's snapshot row, if any
  bool isMain = false;
  ServiceLine line;  // name, price, quantity, rate, category, source, factor…
};

struct SessionBillingRequest {
  std::string sessionId;
  std::vector<SessionServiceRequest> services;
};

struct CreateFromSessionsRequest {
  std::string profileId;
  std::vector<SessionBillingRequest> sessions;
  PaidStatus paidStatus = PaidStatus::Unpaid;
  PaymentMethod paymentMethod = PaymentMethod::None;
  std::optional<CivilDay> paidAt;
  std::optional<CivilDay> dueDate;
  CivilDay date;
  std::optional<std::string> notes;
  std::optional<std::string> clientNotes;
  std::optional<std::string> invoicePresetId;
  std::vector<std::string> postCreateActions;
};

// Absent fields stay; for Patch fields an inner nothing clears.
struct EditRequest {
  std::string id;
  std::optional<PartyRequest> source;
  std::optional<PartyRequest> beneficiary;
  std::optional<std::vector<ServiceLine>> lines;
  std::optional<Money> cost;
  std::optional<Decimal> taxRate;
  Patch<CategoryRef> category;
  std::optional<CivilDay> date;
  Patch<std::string> notes;
  Patch<std::string> clientNotes;
  std::optional<PaidStatus> paidStatus;
  std::optional<PaymentMethod> paymentMethod;
  Patch<CivilDay> paidAt;
  Patch<CivilDay> dueDate;
  Patch<std::string> invoicePresetId;
  Patch<std::string> counterpartyReferenceNumber;
};

struct Created {
  std::string id;
  std::string billCode;
};

struct CancelResult {
  std::string reversionId;
  std::string reversionBillCode;
  std::optional<std::string> invoicePresetId;
  Direction direction = Direction::Income;
};

struct DeleteResult {
  std::optional<std::string> freedBillCode;  // nothing for a sample
};

// Named points inside the billing transaction, for tests that inject a failure or a
// crash there. A failure answered by the probe rolls the transaction back.
using StepProbe = std::function<Result<void>(std::string_view step)>;

struct AccountElementDeps {
  db::DatabaseClient& database;
  const Clock& clock;
  TimeZone zone;
  std::shared_ptr<billing::BillingUseCases> billing;
  std::shared_ptr<sessions::SessionFinance> sessions;
  std::shared_ptr<const AccountElementSeams> seams;
  StepProbe probe = {};
};

class AccountElementUseCases {
 public:
  explicit AccountElementUseCases(AccountElementDeps deps);

  Result<Created> create(const std::string& userId, const CreateRequest& request);
  Result<Created> createFromSessions(const std::string& userId, const CreateFromSessionsRequest& request);
  Result<AccountElement> edit(const std::string& userId, const EditRequest& request);
  Result<AccountElement> finalize(const std::string& userId, const std::string& id);
  Result<AccountElement> markDelivered(const std::string& userId, const std::string& id,
                                       std::optional<std::int64_t> at);
  Result<AccountElement> unmarkDelivered(const std::string& userId, const std::string& id);
  Result<CancelResult> cancel(const std::string& userId, const std::string& id);
  Result<DeleteResult> remove(const std::string& userId, const std::string& id);
  Result<AccountElement> pay(const std::string& userId, const std::string& id, PaymentMethod method,
                             std::optional<CivilDay> paidAt);
  Result<AccountElement> unpay(const std::string& userId, const std::string& id);

  // The user's element; another user's reads as none.
  Result<std::optional<AccountElement>> getById(const std::string& userId, const std::string& id);
  Result<std::vector<HistoryEntry>> history(const std::string& userId, const std::string& id);
  // Runs the overdue sync first (its failure is logged, the list still loads).
  Result<ListPage> list(const std::string& userId, ListQuery query);
  Result<std::int64_t> syncOverdueStatuses(const std::string& userId);

  // The user's billing account id.
  Result<std::string> accountOf(const std::string& userId);
  const TimeZone& zone() const { return d_.zone; }
  std::int64_t today() const;
  std::int64_t dayStart(CivilDay day) const { return toSeconds(d_.zone.startOfDay(day)); }
  static std::int64_t toSeconds(TimePoint t);

 private:
  struct Account {
    billing::BillingAccount account;
    std::string formatId;
  };
  Result<Account> loadAccount(const std::string& userId);
  Result<Party> resolveParty(const std::string& userId, const Account& account, const PartyRequest& request);
  // Allocates the element's number (or a sample code) and stores it.
  Result<void> storeNew(db::Transaction& tx, const Account& account, AccountElement& element,
                        std::optional<TimePoint> numberDate);
  Result<AccountElement> requireOwn(db::Transaction& tx, const std::string& accountId, const std::string& id);
  Result<void> step(std::string_view name) const;
  std::int64_t nowSeconds() const;
  void record(const std::string& userId, const std::string& elementId, std::string_view type,
              const std::optional<std::string>& fields, const std::optional<std::string>& previous,
              const std::optional<std::string>& next);
  void followUp(const FollowUpEvent& event) const;

  AccountElementDeps d_;
};

}  // namespace caravell::account_element
