/*
 * Test fixture for the account element use cases. SetUp opens a migrated database, gives each user
 * a billing account, and wires the session, finance and profile use cases around one shared
 * session seams object. It then builds the account element use cases and creates a client profile
 * and an other party. The helpers build requests (income from the client, expense to the other
 * party, billing from sessions) and unwrap results; when a call fails they record a test failure
 * and return an empty value, so the test continues. count and snapshot read the database directly
 * to check effects, or their absence.
 */
#pragma once
// A migrated SQLCipher database with two users, each with a billing account and a
// client, the session and finance use cases over it, in Vienna's time zone with a
// clock standing still on 10 April 2026 at noon.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "features/account_element/application/account_element_use_cases.hpp"
#include "features/billing/application/billing_use_cases.hpp"
#include "features/profiles/application/profile_use_cases.hpp"
#include "features/sessions/application/session_finance.hpp"
#include "features/sessions/application/session_use_cases.hpp"
#include "platform/uuid.hpp"
#include "support/fake_clock.hpp"
#include "support/migrated_database.hpp"

namespace caravell::account_element::testing {

inline constexpr const char* kUser = "user-anna";
inline constexpr const char* kOtherUser = "user-bernd";

// Turns a Vienna wall-clock time, noon by default, into a TimePoint; the zone is built once and
// reused.
inline TimePoint vienna(int y, unsigned m, unsigned d, int h = 12, int min = 0) {
  static const TimeZone zone("Europe/Vienna");
  return zone.at({y, m, d}, std::chrono::hours{h} + std::chrono::minutes{min});
}

// Both dereference the parse result unchecked, so they accept only literals known to parse.
inline Money eur(const char* text) { return *Money::parse(text); }
inline Decimal dec(const char* text) { return *Decimal::parse(text); }

// Amount defaults to 1 and tax rate to 0, so line("Einzelsitzung", "90") is one untaxed unit at
// 90.
inline ServiceLine line(const char* name, const char* cost, const char* amount = "1", const char* rate = "0") {
  ServiceLine l;
  l.serviceName = name;
  l.cost = eur(cost);
  l.amount = dec(amount);
  l.taxRate = dec(rate);
  return l;
}

class AccountElementFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(caravell::testing::openMigrated(test_, {kUser, kOtherUser}));
    billing_ = std::make_shared<billing::BillingUseCases>(db(), clock_, zone_);
    ASSERT_TRUE(billing_->bootstrapBillingAccount(kUser, "AT"));
    ASSERT_TRUE(billing_->bootstrapBillingAccount(kOtherUser, "DE"));
    // One seams object is given to both the session use cases and session finance, so a test that
    // changes it affects both.
    sessionSeams_ = std::make_shared<sessions::SessionSeams>();
    sessionUseCases_ = std::make_unique<sessions::SessionUseCases>(db(), clock_, zone_, sessionSeams_);
    finance_ = std::make_shared<sessions::SessionFinance>(db(), clock_, sessionSeams_);
    profiles_ = std::make_unique<profiles::ProfileUseCases>(db(), clock_, nullptr);
    seams_ = std::make_shared<AccountElementSeams>();
    // rebuild needs billing_, finance_ and seams_, so it runs after they are created.
    rebuild();
    client_ = profile("Jo", "Do", "JoDo");
    otherParty_ = addOtherParty("Büro Müller");
  }

  // The use cases again, after a change to the probe or the seams.
  void rebuild() {
    useCases_ = std::make_unique<AccountElementUseCases>(AccountElementDeps{
        .database = db(), .clock = clock_, .zone = zone_, .billing = billing_, .sessions = finance_, .seams = seams_,
        .probe = probe_});
  }

  db::DatabaseClient& db() { return test_.client(); }

  std::string profile(const std::string& first, const std::string& last, const std::string& code,
                      const char* user = kUser) {
    auto created = profiles_->createProfile(user, {.firstName = first, .lastName = last, .codeName = code});
    EXPECT_TRUE(created) << (created ? "" : created.error().message);
    return created ? created->id : "";
  }

  std::string addOtherParty(const std::string& name) {
    const auto id = newUuidV4();
    EXPECT_TRUE(db().execute("INSERT INTO account_element_other_parties (id, name, address_line_1, address_line_2, "
                             "created_at, updated_at) VALUES (?, ?, 'Gasse 1', '1010 Wien', 0, 0)",
                             {id, name}));
    return id;
  }

  sessions::Session session(TimePoint start, const std::string& profileId = "") {
    // An empty profileId stands for the fixture's client.
    auto created = sessionUseCases_->create(kUser, {.profileId = profileId.empty() ? client_ : profileId, .start = start});
    EXPECT_TRUE(created) << (created ? "" : created.error().message);
    return created ? *created : sessions::Session{};
  }

  CreateRequest income(std::vector<ServiceLine> lines, CivilDay date = {2026, 4, 10}) {
    CreateRequest r;
    r.source = {PartyType::Profile, client_};
    // Income runs from the client profile to Me and carries service lines; expense below runs from
    // Me to the other party with a single cost taxed at 0.2.
    r.beneficiary = {PartyType::Me};
    r.date = date;
    r.dueDate = CivilDay{2026, 5, 1};
    r.lines = std::move(lines);
    return r;
  }

  CreateRequest expense(const char* cost, CivilDay date = {2026, 4, 10}) {
    CreateRequest r;
    r.source = {PartyType::Me};
    r.beneficiary = {PartyType::Other, otherParty_};
    r.date = date;
    r.dueDate = CivilDay{2026, 5, 1};
    r.cost = eur(cost);
    r.taxRate = dec("0.2");
    return r;
  }

  Created create(const CreateRequest& r) {
    auto created = useCases_->create(kUser, r);
    EXPECT_TRUE(created) << (created ? "" : created.error().message);
    return created ? *created : Created{};
  }

  AccountElement element(const std::string& id) {
    auto found = useCases_->getById(kUser, id);
    // getById yields an optional inside the result, so a missing element fails the test just as an
    // error would.
    EXPECT_TRUE(found && *found) << id;
    return found && *found ? **found : AccountElement{};
  }

  // A billing request for these sessions, one main line each.
  CreateFromSessionsRequest billing(const std::vector<sessions::Session>& sessions, const char* price = "90") {
    CreateFromSessionsRequest r;
    r.profileId = client_;
    r.date = {2026, 4, 10};
    r.dueDate = CivilDay{2026, 5, 1};
    // Each session gets one main service, so the request has as many main lines as sessions.
    for (const auto& s : sessions) {
      SessionServiceRequest service;
      service.isMain = true;
      service.line = line("Einzelsitzung", price);
      r.sessions.push_back({s.id, {service}});
    }
    return r;
  }

  std::string nextIncomeCode() {
    auto accountId = useCases_->accountOf(kUser);
    // Peeks at the next income code for the user's account on 10 April 2026; the result of
    // accountOf is dereferenced unchecked.
    auto code = billing_->peekNextBillCode(*accountId, billing::BillCodeDirection::Income, vienna(2026, 4, 10));
    EXPECT_TRUE(code) << (code ? "" : code.error().message);
    return code ? *code : "";
  }

  std::int64_t count(const std::string& sql, const db::Params& params = {}) {
    auto rows = db().select(sql, params);
    EXPECT_TRUE(rows) << (rows ? "" : rows.error().message);
    // -1 stands for a failed query, an empty result, or a first value that is not an integer.
    return rows && !rows->empty() ? (*rows)[0][0].asInteger().value_or(-1) : -1;
  }

  // Every row finance and the sessions keep, to see that a refusal changed nothing.
  std::string snapshot() {
    std::string out;
    for (const char* table : {"account_elements", "account_element_parties", "account_element_services",
                              "bill_code_sequences", "sessions", "session_service_main",
                              "session_service_additional"}) {
      // Ordering by rowid makes the dump deterministic, so two snapshots can be compared as
      // strings; a query error is written in place of the rows.
      auto rows = db().select(std::string("SELECT * FROM ") + table + " ORDER BY rowid");
      out += table;
      out += rows ? db::rowsToJson(*rows).dump() : rows.error().message;
    }
    return out;
  }

  // Declared first, so by reverse destruction order it outlives every use case built over its
  // client.
  caravell::testing::TestDatabase test_;
  caravell::testing::FakeClock clock_{vienna(2026, 4, 10, 12)};
  TimeZone zone_{"Europe/Vienna"};
  std::shared_ptr<billing::BillingUseCases> billing_;
  std::shared_ptr<sessions::SessionSeams> sessionSeams_;
  std::unique_ptr<sessions::SessionUseCases> sessionUseCases_;
  std::shared_ptr<sessions::SessionFinance> finance_;
  std::unique_ptr<profiles::ProfileUseCases> profiles_;
  std::shared_ptr<AccountElementSeams> seams_;
  StepProbe probe_;
  std::unique_ptr<AccountElementUseCases> useCases_;
  std::string client_;
  std::string otherParty_;
};

}  // namespace caravell::account_element::testing
