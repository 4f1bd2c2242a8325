#pragma once
// What finance does with sessions, inside finance's own transaction (handed over as
// `tx`), so the income transaction, the session links and the write-back of edited
// lines commit together or not at all. Billing marks a session only while it is
// unbilled and linked to no transaction: of two billings racing for one session,
// exactly one changes the row and the other fails, undoing its transaction.
// Offered to other features through the seam registry.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/money.hpp"
#include "common/result.hpp"
#include "db/database_client.hpp"
#include "features/sessions/data/session_repository.hpp"
#include "features/sessions/domain/session.hpp"
#include "features/sessions/domain/session_seams.hpp"
#include "platform/clock.hpp"

namespace caravell::sessions {

// One line of the billing form for one session.
struct BillingServiceLine {
  bool isMain = false;
  // The snapshot row the line came from; absent for a line added in the form.
  std::optional<std::string> snapshotId;
  std::string name;
  Money cost;          // net unit price
  double amount = 1;   // units or quantity
  std::optional<double> taxRate;  // always taken
  // Absent: the snapshot keeps its value.
  std::optional<std::string> taxParagraph;
  std::optional<services::CategoryRef> category;
  std::optional<services::ServiceSource> source;
  std::optional<std::string> sourceCode;
  std::optional<double> multiplier;
  std::optional<std::string> reason;
  std::optional<int> unitDurationMinutes;
};

class SessionFinance {
 public:
  SessionFinance(db::DatabaseClient& database, const Clock& clock, std::shared_ptr<const SessionSeams> seams);

  // The session, checked for billing into a transaction for `profileId`: it exists,
  // belongs to that client and is neither billed nor linked to a transaction.
  Result<Session> requireBillable(db::Transaction& tx, const std::string& sessionId, const std::string& profileId);
  // Exactly one row changes or it fails: "Session <id> is already billed", or not found.
  Result<void> markAsBilled(db::Transaction& tx, const std::string& sessionId, const std::string& accountElementId);
  // Answers how many sessions were released.
  Result<std::int64_t> unmarkBilledByAccountElement(db::Transaction& tx, const std::string& accountElementId);
  Result<std::vector<BilledSessionLink>> getBilledSessionLinks(db::Transaction& tx,
                                                               const std::string& accountElementId);
  Result<void> restoreBilledSessionLinks(db::Transaction& tx, const std::string& accountElementId,
                                         const std::vector<BilledSessionLink>& links);
  // Writes the billing form's lines back onto the session's snapshots: the main line
  // updated or created, selected additional lines not in the form deleted, named ones
  // updated, new ones inserted. Only for an unbilled session, or one billed by
  // `billedBy` (a later factor edit of that transaction). The first failure aborts.
  Result<void> syncSessionServices(db::Transaction& tx, const std::string& sessionId,
                                   const std::vector<BillingServiceLine>& lines,
                                   const std::optional<std::string>& billedBy = std::nullopt);
  // The user's sessions open for billing, oldest first, with their live amounts.
  Result<std::vector<Session>> getUnbilledSessions(const std::string& userId);

 private:
  std::int64_t nowSeconds() const;

  db::DatabaseClient& database_;
  const Clock& clock_;
  std::shared_ptr<const SessionSeams> seams_;
};

}  // namespace caravell::sessions
