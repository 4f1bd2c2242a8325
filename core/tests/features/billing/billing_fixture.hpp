#pragma once
// A migrated SQLCipher database with two users, the billing use cases over it
// and a clock standing in mid-June 2026 (Vienna time: the tests run under TZ=Europe/Vienna).
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "features/billing/application/billing_use_cases.hpp"
#include "support/fake_clock.hpp"
#include "support/migrated_database.hpp"

namespace caravell::billing::testing {

inline constexpr const char* kUser = "user-anna";
inline constexpr const char* kOtherUser = "user-bernd";

// A UTC instant: year, month, day, hour, minute.
inline TimePoint utc(int y, unsigned m, unsigned d, int hour = 12, int minute = 0) {
  using namespace std::chrono;
  return TimePoint{sys_days{year{y} / month{m} / day{d}}} + hours{hour} + minutes{minute};
}

class BillingFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(caravell::testing::openMigrated(test_, {kUser, kOtherUser}));
    auto& client = test_.client();
    clock_.set(utc(2026, 6, 15));
    useCases_ = std::make_unique<BillingUseCases>(client, clock_, zone_);
  }

  db::DatabaseClient& db() { return test_.client(); }

  // The user's account and its format, created on first use.
  std::string account(const char* user = kUser) {
    auto id = useCases_->bootstrapBillingAccount(user, "AT");
    EXPECT_TRUE(id) << (id ? "" : id.error().message);
    return id ? *id : "";
  }
  std::string formatOf(const std::string& accountId) {
    auto summary = useCases_->getBillingAccountById(accountId);
    EXPECT_TRUE(summary && *summary && (*summary)->activeFormat);
    return summary && *summary && (*summary)->activeFormat ? (*summary)->activeFormat->id : "";
  }
  BillingAccountSummary summaryOf(const std::string& accountId) {
    auto summary = useCases_->getBillingAccountById(accountId);
    EXPECT_TRUE(summary && *summary);
    return summary && *summary ? **summary : BillingAccountSummary{};
  }

  // One allocation in a transaction of its own, as a document insert would do it.
  Result<std::string> allocate(const std::string& formatId, BillCodeDirection direction,
                               std::optional<TimePoint> date = {}) {
    return db().withTransaction(
        [&](db::Transaction& tx) { return useCases_->generateNextBillCode(tx, formatId, direction, date); });
  }
  Result<void> rollback(const std::string& formatId, BillCodeDirection direction,
                        std::optional<TimePoint> date = {}) {
    return db().withTransaction(
        [&](db::Transaction& tx) { return useCases_->rollbackLastBillCode(tx, formatId, direction, date); });
  }

  std::int64_t countRows(const std::string& sql, const db::Params& params = {}) {
    auto rows = db().select(sql, params);
    EXPECT_TRUE(rows) << (rows ? "" : rows.error().message);
    return rows && !rows->empty() ? (*rows)[0][0].asInteger().value_or(-1) : -1;
  }

  caravell::testing::TestDatabase test_;
  caravell::testing::FakeClock clock_;
  TimeZone zone_{"Europe/Vienna"};
  std::unique_ptr<BillingUseCases> useCases_;
};

}  // namespace caravell::billing::testing
