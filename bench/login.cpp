// Login to an opened, migrated database over loopback, against its floor measured
// in the same run: one bcrypt cost-10 derivation plus one SQLCipher open of the
// same file. Prints "RESULT <name> <value> <unit>"; the goal is a ratio ≤ 1.5.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "runtime/event_bus.hpp"
#include "runtime/session_context.hpp"
#include "common/logger.hpp"
#include "crypto/bcrypt.hpp"
#include "db/database_client.hpp"
#include "devstack.hpp"
#include "features/auth/auth_module.hpp"
#include "crypto/random.hpp"
#include "security/laederlappen_service.hpp"

namespace {

using namespace caravell;
using Steady = std::chrono::steady_clock;
constexpr int kRuns = 7;
constexpr const char* kName = "bench";
constexpr const char* kPassword = "bench-passwort-123";

// Sorts its own copy and takes the element at size / 2. That is the middle one for the seven runs
// here, and the upper of the two middle ones for an even count.
double median(std::vector<double> values) {
  std::ranges::sort(values);
  return values[values.size() / 2];
}

// Milliseconds since start, measured on the steady clock so that wall-clock adjustments do not
// distort it.
double millisSince(Steady::time_point start) {
  return std::chrono::duration<double, std::milli>(Steady::now() - start).count();
}

}  // namespace

int main() {
  // Keeps log output off the console.
  logging::configure(LogOptions{.console = false});
  // A random suffix gives each run its own directory under the system temp path.
  const auto root = std::filesystem::temp_directory_path() / ("caravell-bench-login-" + randomHex(6));
  std::filesystem::create_directories(root);
  int status = 0;
  {
    // Inside this scope the devstack and the database clients are destroyed before remove_all
    // deletes the directory.
    devstack::Devstack stack;
    if (!stack.start()) {
      std::cerr << "bench-login: the devstack did not start\n";
      return 1;
    }
    // The account server knows the same name and password that every login below uses.
    stack.accounts().addAccount({.name = kName, .password = kPassword});

    EventBus events;
    SessionContext session;
    LoginLifecycle lifecycle;
    db::DatabaseClient database(root);
    AuthModuleOptions options;
    options.rootDir = root;
    // The auth module reaches the core under the devstack's origin.
    options.coreBaseUrl = stack.origin() + "/core";
    AuthModule auth(std::move(options), database, session, events, lifecycle);

    // The first login creates and migrates the database; the measured ones open it.
    if (auto first = auth.controller().login(kName, crypto::SecretString(kPassword), false); !first) {
      std::cerr << "bench-login: first login failed: " << first.error().message << "\n";
      return 1;
    }
    // Logging out after each login makes the next timed login start from a logged-out state on an
    // existing database.
    auth.controller().logout(true, true);

    std::vector<double> logins;
    for (int i = 0; i < kRuns; ++i) {
      // The whole login call is timed; a failed login ends the loop and marks the run as failed.
      const auto start = Steady::now();
      const auto state = auth.controller().login(kName, crypto::SecretString(kPassword), false);
      logins.push_back(millisSince(start));
      if (!state) {
        std::cerr << "bench-login: login failed: " << state.error().message << "\n";
        status = 1;
        break;
      }
      auth.controller().logout(true, true);
    }

    std::vector<double> floors;
    // The floor rebuilds the passphrase by hand: a bcrypt derivation at cost 10 with the account's
    // lock salt, combined by XOR with the account's surrogate bytes, then one open of the database
    // in root.
    const std::string salt = devstack::AccountServer::lockSaltFor(kName);
    const auto surrogate = security::surrogateToBytes(devstack::AccountServer::surrogateFor(kName));
    for (int i = 0; i < kRuns && status == 0; ++i) {
      const auto start = Steady::now();
      const auto hash = crypto::bcrypt2a(kPassword, salt, 10);
      const auto passphrase = security::xorWithSurrogate(*surrogate, *hash);
      // Each floor run opens the database with a fresh client; it is closed only after the time
      // has been taken, so the close is not counted.
      db::DatabaseClient floorDatabase(root);
      const auto opened = floorDatabase.initializeDatabase(passphrase->view(), kName);
      floors.push_back(millisSince(start));
      if (!opened) {
        std::cerr << "bench-login: floor open failed: " << opened.error().message << "\n";
        status = 1;
      }
      floorDatabase.closeDatabase();
    }

    // Results are printed only when every login and every floor open succeeded.
    if (status == 0) {
      const double login = median(logins);
      const double floor = median(floors);
      std::cout << "RESULT login_median " << login << " ms\n";
      std::cout << "RESULT login_floor_median " << floor << " ms\n";
      std::cout << "RESULT login_ratio " << login / floor << " x\n";
    }
  }
  // Deletes the temporary database directory after the scope above has closed.
  std::filesystem::remove_all(root);
  return status;
}
