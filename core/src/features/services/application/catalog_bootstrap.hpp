#pragma once
// Seeding the catalogs after login, and what joins in after them, single-flight: callers during a run
// share it, a later call for the same login does nothing, another login runs again.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "common/result.hpp"
#include "db/database_client.hpp"
#include "features/services/domain/catalog_seams.hpp"
#include "platform/clock.hpp"

namespace caravell::services {

class CatalogBootstrap {
 public:
  using Runner = std::function<Result<void>(const std::string& userId)>;

  explicit CatalogBootstrap(Runner runner);

  // `generation` is the login's (SessionContext): a new login of the same user runs
  // again. Answers true when this call did the run, false when it shared one or there
  // was nothing to do. A failed run is not remembered, so the next call tries again.
  Result<bool> run(const std::string& userId, std::uint64_t generation);
  // Forgets who was bootstrapped (after a restore or a data deletion).
  void reset();

 private:
  struct Flight {
    std::string userId;
    std::uint64_t generation;
    std::shared_future<Result<void>> outcome;
  };
  struct Done {
    std::string userId;
    std::uint64_t generation;
  };

  Runner runner_;
  std::mutex mutex_;
  std::shared_ptr<Flight> running_;
  std::optional<Done> done_;
  std::uint64_t resets_ = 0;
};

// The run itself: main services, additional services, then the steps that follow
// (templates from them); each seeding is its own transaction and happens only when the
// user has nothing of its kind.
Result<void> seedCatalogs(db::DatabaseClient& database, const Clock& clock, const AfterCatalogsSeeded& after,
                          const std::string& userId);

}  // namespace caravell::services
