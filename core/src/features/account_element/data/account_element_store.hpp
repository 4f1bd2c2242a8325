#pragma once
// The account-element tables, read and written inside the caller's transaction, so
// a check and the write it guards see the same rows (like the billing store).
// Database errors come back as DatabaseFailure "<operation>: <cause>"; nothing throws.
// Reads are lenient: a missing party row reads as the practice, unknown numbers as 0
// (quantity and factor as 1), unknown texts of a fixed list as their first value.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/result.hpp"
#include "db/database_client.hpp"
#include "features/account_element/domain/account_element.hpp"

namespace caravell::account_element {

enum class SortKey { BillCode, Date, Party, Gross, Status, Category };

struct ListQuery {
  std::string billingAccountId;
  std::optional<Direction> direction;
  std::optional<std::int64_t> startDate;  // element day >= (an instant)
  std::optional<std::int64_t> endDate;    // element day <  (an instant: the next day's midnight)
  std::optional<std::int64_t> paidStart;
  std::optional<std::int64_t> paidEnd;    // exclusive
  std::vector<PaidStatus> statuses;
  std::vector<PaymentMethod> methods;
  std::optional<bool> delivered;
  std::string searchText;  // matched literally, case-insensitively
  bool includeExamples = true;
  SortKey sort = SortKey::Date;
  bool descending = true;
  std::int64_t offset = 0;
  std::int64_t limit = 25;
};

struct ListPage {
  std::vector<AccountElement> items;
  std::int64_t total = 0;  // of the filtered set
};

struct HistoryEntry {
  std::string id;
  std::string accountElementId;
  std::optional<std::string> userId;
  std::string eventType;
  std::optional<std::string> fieldsChanged;   // JSON array
  std::optional<std::string> previousValues;  // JSON object
  std::optional<std::string> newValues;       // JSON object
  std::int64_t occurredAt = 0;
};

struct OtherParty {
  std::string id;
  std::string name;
  std::string addressLine1;
  std::string addressLine2;
  std::optional<std::string> email;
};

class AccountElementStore {
 public:
  explicit AccountElementStore(db::Transaction& tx) : tx_(tx) {}

  // The main row, both party rows, the lines in order and the snapshot.
  Result<void> insert(const AccountElement& element, std::int64_t now);
  // Rewrites the main row and every child row.
  Result<void> update(const AccountElement& element, std::int64_t now);
  // Only the lock flag.
  Result<void> setFinalized(const std::string& id, std::int64_t now);
  // Only status, method, payment day and due day.
  Result<void> updatePayment(const std::string& id, const Payment& payment, std::int64_t now);
  // Only the delivery time.
  Result<void> updateDelivery(const std::string& id, std::optional<std::int64_t> deliveredAt, std::int64_t now);
  // Status cancelled and finalized; method and days stay.
  Result<void> markCancelled(const std::string& id, std::int64_t now);
  // False when there was no row; children go by cascade, the history stays.
  Result<bool> remove(const std::string& id);

  Result<std::optional<AccountElement>> findById(const std::string& id);
  Result<std::vector<AccountElement>> findByIds(const std::vector<std::string>& ids);
  // Whether any element of the account carries this code (samples included).
  Result<bool> billCodeTaken(const std::string& billingAccountId, const std::string& billCode);
  Result<ListPage> list(const ListQuery& query);
  // Every countable element (neither cancelled nor a reversal) of the account in the
  // direction whose day or payment day lies in [start, end), and every overdue one.
  Result<std::vector<AccountElement>> forOverview(const std::string& billingAccountId, std::int64_t start,
                                                  std::int64_t end);

  // Unpaid with a due day before `cutoff` → overdue; overdue without one, or due on or
  // after it → unpaid. Answers the rows changed.
  Result<std::int64_t> syncOverdue(const std::string& billingAccountId, std::int64_t cutoff, std::int64_t now);

  Result<void> appendHistory(const HistoryEntry& entry);
  // Oldest first.
  Result<std::vector<HistoryEntry>> history(const std::string& elementId);

  Result<std::optional<OtherParty>> otherParty(const std::string& id);

 private:
  Result<void> writeChildren(const AccountElement& element, std::int64_t now);
  db::Transaction& tx_;
};

}  // namespace caravell::account_element
