/*
 * Runs the catalog bootstrap at most once per login. One run is in flight at a time; callers with
 * the same user and generation wait on its shared future and take its outcome, while callers for
 * another login wait and then start their own. done_ remembers only a successful run, and reset()
 * bumps a counter so that a run which began before a reset is not remembered.
 */
#include "features/services/application/catalog_bootstrap.hpp"

#include <exception>

#include "features/services/application/catalog_seeding.hpp"

namespace caravell::services {

CatalogBootstrap::CatalogBootstrap(Runner runner) : runner_(std::move(runner)) {}

Result<bool> CatalogBootstrap::run(const std::string& userId, std::uint64_t generation) {
  std::unique_lock lock(mutex_);
  while (running_) {
    const auto flight = running_;
    lock.unlock();
    // The copied flight keeps the shared future alive while this thread waits without the lock.
    const auto& outcome = flight->outcome.get();
    if (flight->userId == userId && flight->generation == generation) {
      if (!outcome) return err(outcome.error());
      return false;
    }
    // Another login's run was going on; ours follows it.
    lock.lock();
  }
  if (done_ && done_->userId == userId && done_->generation == generation) return false;

  auto promise = std::make_shared<std::promise<Result<void>>>();
  running_ = std::make_shared<Flight>(Flight{userId, generation, promise->get_future().share()});
  // Example: resets_ is 3 when the run starts and reset() comes mid-run, making it 4; the success
  // is then not recorded and the next call runs again.
  const auto resetsAtStart = resets_;
  lock.unlock();

  Result<void> outcome;
  // An exception still clears running_ and fulfils the promise below, so waiters are released.
  try {
    outcome = runner_(userId);
  } catch (const std::exception& e) {
    outcome = err(makeFailure(FailureKind::Unexpected, std::string("Catalog bootstrap failed: ") + e.what()));
  }

  lock.lock();
  if (outcome && resets_ == resetsAtStart) done_ = Done{userId, generation};
  running_.reset();
  lock.unlock();
  promise->set_value(outcome);
  if (!outcome) return err(outcome.error());
  return true;
}

void CatalogBootstrap::reset() {
  std::lock_guard lock(mutex_);
  done_.reset();
  ++resets_;
}

Result<void> seedCatalogs(db::DatabaseClient& database, const Clock& clock, const AfterCatalogsSeeded& after,
                          const std::string& userId) {
  CatalogRepository mains(database, clock, CatalogKind::Main);
  // Mains are seeded first, then additionals, then the steps that build on both; a failure stops
  // the chain, and steps already committed are skipped next time because their count is no longer
  // 0.
  if (auto seeded = seedCatalogDefaultsIfNeeded(database, mains, userId); !seeded) return err(seeded.error());
  CatalogRepository additionals(database, clock, CatalogKind::Additional);
  if (auto seeded = seedCatalogDefaultsIfNeeded(database, additionals, userId); !seeded) return err(seeded.error());
  return after.runAll(userId);
}

}  // namespace caravell::services
