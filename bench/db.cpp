// What encryption costs the database layer: the same work through DatabaseClient
// on a SQLCipher file opened with a passphrase and on a plain file (empty key),
// interleaved in one run. 10,000 inserts in one transaction, 1,000 point selects
// by id, a filtered and ordered list (LIMIT 50) over 10,000 rows, and opening an
// existing file, where the passphrase's key derivation is paid. Prints
// "RESULT <name> <value> <unit>"; a ratio is encrypted time over plain time.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "db/database_client.hpp"
#include "crypto/random.hpp"
#include "platform/uuid.hpp"

namespace {

using Steady = std::chrono::steady_clock;
using caravell::Result;
namespace db = caravell::db;

constexpr int kRows = 10'000;
constexpr int kPointSelects = 1'000;
constexpr int kListQueries = 200;
// 10,000 rows over 40 categories average 250 rows each, well above the 50 the list check demands.
constexpr int kCategories = 40;
constexpr int kRuns = 5;
constexpr const char* kPassphrase = "bench-passphrase-0123456789abcdef";

const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS items (id TEXT PRIMARY KEY NOT NULL, category INTEGER NOT NULL, "
    "name TEXT NOT NULL, note TEXT, amount INTEGER NOT NULL, created_at INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS items_category_created ON items (category, created_at)";
const char* const kInsert =
    "INSERT INTO items (id, category, name, note, amount, created_at) VALUES (?, ?, ?, ?, ?, ?)";
const char* const kPointSelect = "SELECT id, category, name, note, amount, created_at FROM items WHERE id = ?";
// id breaks ties on equal created_at, so the 50 rows come back in a fixed order.
const char* const kList =
    "SELECT id, name, amount, created_at FROM items WHERE category = ? ORDER BY created_at DESC, id LIMIT 50";

void fail(const std::string& what) {
  std::fprintf(stderr, "bench-db: %s\n", what.c_str());
  std::exit(1);
}

double msOf(const std::function<void()>& work) {
  const auto start = Steady::now();
  work();
  return std::chrono::duration<double, std::milli>(Steady::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Both stores live in the same folder and differ only in the label and key handed to
// initializeDatabase.
struct Store {
  const char* label;
  std::string key;  // empty: a plain, unencrypted file
  db::DatabaseClient client;
  std::vector<double> insertMs, pointMs, listMs, openMs;

  void open() {
    if (auto opened = client.initializeDatabase(key, label); !opened) fail(std::string(label) + ": " + opened.error().message);
  }
};

void insertRows(Store& store, const std::vector<std::string>& ids) {
  // The delete runs outside the timing; without it the reused ids would collide with the previous
  // run's primary keys.
  if (!store.client.executeBatch("DELETE FROM items")) fail("clearing failed");
  // Seed 3 gives both stores the same categories, amounts and times on every run.
  std::mt19937 random(3);
  store.insertMs.push_back(msOf([&] {
    auto filled = store.client.withTransaction([&](db::Transaction& tx) -> Result<void> {
      for (int i = 0; i < kRows; ++i) {
        auto done = tx.execute(kInsert, {ids[i], static_cast<std::int64_t>(random() % kCategories),
                                         "Eintrag " + std::to_string(i), std::string(80, 'n'),
                                         static_cast<std::int64_t>(random() % 100'000),
                                         static_cast<std::int64_t>(1'700'000'000 + random() % 50'000'000)});
        if (!done) return std::unexpected(done.error());
      }
      return {};
    });
    if (!filled) fail(std::string(store.label) + ": inserting failed: " + filled.error().message);
  }));
}

// Seed 100 + run gives both stores in a run the same id sequence, while runs differ from each
// other.
void pointSelects(Store& store, const std::vector<std::string>& ids, unsigned seed) {
  std::mt19937 random(seed);
  store.pointMs.push_back(msOf([&] {
    for (int i = 0; i < kPointSelects; ++i) {
      auto rows = store.client.select(kPointSelect, {ids[random() % ids.size()]});
      // Every id was inserted exactly once, so anything but one row means the select missed.
      if (!rows || rows->size() != 1) fail(std::string(store.label) + ": point select missed");
    }
  }));
}

void listQueries(Store& store) {
  store.listMs.push_back(msOf([&] {
    for (int i = 0; i < kListQueries; ++i) {
      // i % 40 cycles through the categories, so 200 queries hit each category five times.
      auto rows = store.client.select(kList, {static_cast<std::int64_t>(i % kCategories)});
      if (!rows || rows->size() != 50) fail(std::string(store.label) + ": list query came back short");
    }
  }));
}

// Only the open is timed, which for the keyed store includes the passphrase's key derivation.
void reopen(Store& store) {
  store.client.closeDatabase();
  store.openMs.push_back(msOf([&] { store.open(); }));
}

// The member pointer picks which timing vector to report; a ratio above 1 is what encryption
// costs.
void report(const char* op, const Store& keyed, const Store& plain, std::vector<double> Store::*times) {
  const double encrypted = median(keyed.*times);
  const double unencrypted = median(plain.*times);
  std::printf("RESULT db_%s_encrypted_ms %.3f ms\n", op, encrypted);
  std::printf("RESULT db_%s_plain_ms %.3f ms\n", op, unencrypted);
  std::printf("RESULT db_%s_ratio %.2f ratio\n", op, encrypted / unencrypted);
}

}  // namespace

int main() {
  const auto dir = std::filesystem::temp_directory_path() / ("caravell-bench-db-" + caravell::randomHex(6));
  std::filesystem::create_directories(dir);
  // Declared before the stores, so it is destroyed after them and the folder goes only once both
  // clients are gone.
  struct Cleanup {
    std::filesystem::path path;
    ~Cleanup() { std::filesystem::remove_all(path); }
  } cleanup{dir};

  Store keyed{.label = "encrypted", .key = kPassphrase, .client = db::DatabaseClient(dir)};
  Store plain{.label = "plain", .key = "", .client = db::DatabaseClient(dir)};
  std::vector<std::string> ids;
  for (int i = 0; i < kRows; ++i) ids.push_back(caravell::newUuidV4());
  for (Store* store : {&keyed, &plain}) {
    store->open();
    if (!store->client.executeBatch(kSchema)) fail(std::string(store->label) + ": schema failed");
  }

  // Interleaved, so both see the same machine load.
  for (int run = 0; run < kRuns; ++run) {
    for (Store* store : {&keyed, &plain}) {
      insertRows(*store, ids);
      pointSelects(*store, ids, 100 + run);
      listQueries(*store);
      reopen(*store);
    }
  }

  std::printf("# %d runs, medians; %d inserts in one transaction, %d point selects, %d list queries\n", kRuns, kRows,
              kPointSelects, kListQueries);
  report("insert", keyed, plain, &Store::insertMs);
  report("point_select", keyed, plain, &Store::pointMs);
  report("list_query", keyed, plain, &Store::listMs);
  report("open", keyed, plain, &Store::openMs);
  // Opening an existing file with a passphrase derives the key first; a plain file skips that.
  std::printf("RESULT db_open_kdf_ms %.1f ms\n", median(keyed.openMs) - median(plain.openMs));
  return 0;
}
