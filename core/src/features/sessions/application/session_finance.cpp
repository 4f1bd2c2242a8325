/*
 * Runs finance's work on sessions inside a transaction the caller passes in: checking that a
 * session can be billed, marking and releasing billed links, saving and restoring those links, and
 * writing billing-form lines back onto a session's service snapshots. Every method except
 * getUnbilledSessions builds a SessionRepository on the given transaction, so its reads and writes
 * join the caller's. Each step returns at its first failure, which the caller then gets back. A
 * null seams pointer is replaced by empty seams, so the servicesChanged hook loop needs no null
 * check.
 */
#include "features/sessions/application/session_finance.hpp"

#include <algorithm>

#include "features/sessions/application/session_use_cases.hpp"

namespace caravell::sessions {
namespace {

Failure sessionNotFound(const std::string& id) {
  return makeFailure(FailureKind::NotFound, "Session " + id + " not found", std::string(kSessionNotFoundCode));
}

Failure alreadyBilled(const std::string& id) {
  return makeFailure(FailureKind::Validation, "Session " + id + " is already billed",
                     std::string(kSessionAlreadyBilledCode));
}

// title and taxRate are always overwritten, so a line without a tax rate clears the stored one;
// every other field changes only when the line carries a value, otherwise the snapshot keeps its
// own.
void applyLine(ServiceLineFields& fields, const BillingServiceLine& line) {
  fields.title = line.name;
  if (line.source) fields.source = *line.source;
  if (line.sourceCode) fields.sourceCode = line.sourceCode;
  if (line.multiplier) fields.multiplier = *line.multiplier;
  if (line.reason) fields.reason = line.reason;
  if (line.taxParagraph) fields.taxParagraph = line.taxParagraph;
  if (line.category) fields.category = line.category;
  fields.taxRate = line.taxRate;
}

}  // namespace

SessionFinance::SessionFinance(db::DatabaseClient& database, const Clock& clock,
                               std::shared_ptr<const SessionSeams> seams)
    : database_(database), clock_(clock), seams_(seams ? std::move(seams) : std::make_shared<const SessionSeams>()) {}

std::int64_t SessionFinance::nowSeconds() const {
  return std::chrono::duration_cast<std::chrono::seconds>(clock_.now().time_since_epoch()).count();
}

Result<Session> SessionFinance::requireBillable(db::Transaction& tx, const std::string& sessionId,
                                                const std::string& profileId) {
  SessionRepository repository(tx);
  // findAnyById is not scoped to a user; the profile comparison below is what ties the session to
  // the client being billed.
  auto session = repository.findAnyById(sessionId);
  if (!session) return err(session.error());
  // A missing session and a session of another profile give the same not-found failure, so the two
  // cases look alike to the caller.
  if (!*session || (*session)->profileId != profileId) return err(sessionNotFound(sessionId));
  if ((*session)->isBilledOrInvoiced()) return err(alreadyBilled(sessionId));
  return std::move(**session);
}

Result<void> SessionFinance::markAsBilled(db::Transaction& tx, const std::string& sessionId,
                                          const std::string& accountElementId) {
  SessionRepository repository(tx);
  // The repository answers how many rows it changed. Anything but 1 means the update matched
  // nothing, and a second read picks the error: a row that exists was already billed or linked, a
  // missing row is not found.
  auto changed = repository.markAsBilled(sessionId, accountElementId, nowSeconds());
  if (!changed) return err(changed.error());
  if (*changed == 1) return {};
  auto session = repository.findAnyById(sessionId);
  if (!session) return err(session.error());
  return err(*session ? alreadyBilled(sessionId) : sessionNotFound(sessionId));
}

Result<std::int64_t> SessionFinance::unmarkBilledByAccountElement(db::Transaction& tx,
                                                                  const std::string& accountElementId) {
  return SessionRepository(tx).unmarkBilledByAccountElement(accountElementId);
}

Result<std::vector<BilledSessionLink>> SessionFinance::getBilledSessionLinks(db::Transaction& tx,
                                                                             const std::string& accountElementId) {
  return SessionRepository(tx).billedLinks(accountElementId);
}

Result<void> SessionFinance::restoreBilledSessionLinks(db::Transaction& tx, const std::string& accountElementId,
                                                       const std::vector<BilledSessionLink>& links) {
  SessionRepository repository(tx);
  // Links are restored in the order given; the first one that changes no row fails with not found
  // for its session, and the links after it are not tried.
  for (const auto& link : links) {
    auto restored = repository.restoreBilledLink(accountElementId, link);
    if (!restored) return err(restored.error());
    if (*restored == 0) return err(sessionNotFound(link.sessionId));
  }
  return {};
}

Result<void> SessionFinance::syncSessionServices(db::Transaction& tx, const std::string& sessionId,
                                                 const std::vector<BillingServiceLine>& lines,
                                                 const std::optional<std::string>& billedBy) {
  SessionRepository repository(tx);
  auto session = repository.findAnyById(sessionId);
  if (!session) return err(session.error());
  if (!*session) return err(sessionNotFound(sessionId));
  // A billed session may be edited only on behalf of the transaction that billed it: billedBy must
  // be given and equal its accountElementId, otherwise it counts as already billed.
  if ((*session)->isBilledOrInvoiced() && (!billedBy || (*session)->accountElementId != billedBy)) {
    return err(alreadyBilled(sessionId));
  }
  const auto now = nowSeconds();

  // Only the first main line is used; any further main lines are ignored here and skipped by the
  // loop over additional lines below.
  const auto mainLine = std::ranges::find_if(lines, [](const auto& l) { return l.isMain; });
  if (mainLine != lines.end()) {
    auto existing = repository.mainService(sessionId);
    if (!existing) return err(existing.error());
    SessionMainService main = existing->value_or(SessionMainService{});
    applyLine(main.fields, *mainLine);
    main.pricePerUnit = mainLine->cost;
    main.units = mainLine->amount;
    // An existing main snapshot is overwritten with its ids and unit duration kept; a new one gets
    // no catalog id and the line's unit duration, or the services default when the line has none.
    if (*existing) {
      if (auto done = repository.overwriteMainService(sessionId, main, now); !done) return err(done.error());
    } else {
      main.mainServiceId.reset();
      main.unitDurationMinutes = mainLine->unitDurationMinutes.value_or(services::kDefaultUnitDurationMinutes);
      if (auto done = repository.replaceMainService(sessionId, main, now); !done) return err(done.error());
    }
  }

  auto additional = repository.additionalServices(sessionId);
  if (!additional) return err(additional.error());
  // Selected snapshots the form does not name are deleted; unselected ones stay even when the form
  // leaves them out.
  for (const auto& snapshot : *additional) {
    const bool named = std::ranges::any_of(lines, [&](const auto& l) { return !l.isMain && l.snapshotId == snapshot.id; });
    if (named || !snapshot.isSelected) continue;
    if (auto done = repository.deleteAdditionalService(snapshot.id); !done) return err(done.error());
  }
  // New lines are numbered from the count read before any deletion: with three snapshots of which
  // one was deleted, the first new line gets order 3 and the next 4, after every existing order.
  auto nextOrder = static_cast<std::int64_t>(additional->size());
  for (const auto& line : lines) {
    if (line.isMain) continue;
    if (line.snapshotId) {
      // Searched in the list read before deletions; a snapshot id that is not one of this
      // session's fails the whole sync with not found.
      const auto snapshot = std::ranges::find_if(*additional, [&](const auto& a) { return a.id == *line.snapshotId; });
      if (snapshot == additional->end()) {
        return err(makeFailure(FailureKind::NotFound, "Additional service " + *line.snapshotId + " not found"));
      }
      SessionAdditionalService updated = *snapshot;
      applyLine(updated.fields, line);
      updated.price = line.cost;
      updated.quantity = line.amount;
      if (auto done = repository.overwriteAdditionalService(updated.id, updated, now); !done) return err(done.error());
    } else {
      SessionAdditionalService added;
      applyLine(added.fields, line);
      added.price = line.cost;
      added.quantity = line.amount;
      added.displayOrder = nextOrder++;
      if (auto done = repository.insertAdditionalService(sessionId, added, now); !done) return err(done.error());
    }
  }
  // Hooks receive the session as read at the start, not reread after the writes; the first failing
  // hook's result is returned unchanged.
  for (const auto& hook : seams_->servicesChanged) {
    if (auto done = hook(**session); !done) return done;
  }
  return {};
}

Result<std::vector<Session>> SessionFinance::getUnbilledSessions(const std::string& userId) {
  // Runs on the database client itself rather than on a caller's transaction.
  return SessionRepository(database_).unbilled(userId);
}

}  // namespace caravell::sessions
