#pragma once
// Where features built on the catalogs join the bootstrap after login: once the
// user's catalogs are seeded, each step runs in the order it was added (the service
// templates seed theirs from the fresh catalogs). The first failure ends the run, so
// the bootstrap is not remembered as done and the next call tries again.
// Steps are added during install, before any command runs.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/result.hpp"

namespace caravell::services {

class AfterCatalogsSeeded {
 public:
  using Step = std::function<Result<void>(const std::string& userId)>;

  void add(std::string name, Step step) { steps_.emplace_back(std::move(name), std::move(step)); }

  Result<void> runAll(const std::string& userId) const {
    for (const auto& [name, step] : steps_) {
      if (auto done = step(userId); !done) return done;
    }
    return {};
  }

 private:
  std::vector<std::pair<std::string, Step>> steps_;
};

}  // namespace caravell::services
