#pragma once
// What the database benchmarks share: a scratch folder that goes away at the end, a
// real SQLCipher database in it with every migration and one user, timing and medians.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "crypto/random.hpp"
#include "db/database_client.hpp"
#include "db/migrations.hpp"

namespace caravell::bench {

using Steady = std::chrono::steady_clock;

inline double msSince(Steady::time_point start) {
  return std::chrono::duration<double, std::milli>(Steady::now() - start).count();
}

template <class Work>
double timed(Work&& work) {
  const auto start = Steady::now();
  work();
  return msSince(start);
}

inline double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Ends the run: a benchmark that measured something else than it meant to prints nothing.
[[noreturn]] inline void fail(std::string_view bench, const std::string& what) {
  std::cerr << bench << ": " << what << "\n";
  std::exit(1);
}

// A migrated database in a fresh temp folder, owned by `user`; the folder is removed
// when this goes.
class BenchDatabase {
 public:
  BenchDatabase(std::string_view bench, const std::string& user)
      : folder_(std::filesystem::temp_directory_path() / ("caravell-" + std::string(bench) + "-" + randomHex(6))),
        created_(std::filesystem::create_directories(folder_)),
        client_(folder_) {
    if (!client_.initializeDatabase("bench-passphrase-0123456789abcdef", "bench")) fail(bench, "database did not open");
    if (!db::runMigrations(client_)) fail(bench, "migrations failed");
    if (!client_.execute("INSERT INTO users (id, email, name) VALUES (?, 'b@example.at', 'bench')", {user})) {
      fail(bench, "user insert failed");
    }
  }
  ~BenchDatabase() {
    client_.closeDatabase();
    std::filesystem::remove_all(folder_);
  }
  BenchDatabase(const BenchDatabase&) = delete;
  BenchDatabase& operator=(const BenchDatabase&) = delete;

  db::DatabaseClient& client() { return client_; }

 private:
  std::filesystem::path folder_;
  bool created_;
  db::DatabaseClient client_;
};

}  // namespace caravell::bench
