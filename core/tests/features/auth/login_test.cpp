/*
 * Drives the login service end to end, with the account server run by `stack`, the fixture clock
 * and the per-user database. Most tests first log in online, because an online login stores what
 * later offline logins, restarts (`restart()` followed by `checkAutoLogin()`) and remember-me
 * need. Online logins, offline fallback, expiry, remember-me, logout, interrupted work, unusable
 * database files, server refusals and profile updates are each checked against the shared state
 * they leave behind: auth state, token vault, offline proof, open database, session and emitted
 * events. Faults set on `stack.accounts()` apply to every later call until they are replaced.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/app_directories.hpp"
#include "features/auth/auth_fixture.hpp"
#include "support/test_database.hpp"

namespace caravell {
namespace {

using namespace std::chrono_literals;
using testing::kAnnaPassword;
using testing::kBertPassword;

// Adds nothing to the fixture, so `login`, `auth()`, `restart()`, `takeEvents()`, `stack`,
// `module`, `database`, `session` and `clock` all come from `AuthFixture`.
class LoginTest : public testing::AuthFixture {};

// Gives the path of the database file that a login for `name` opens under `root`, so a test can
// check, snapshot or damage that file.
std::filesystem::path databaseFile(const std::filesystem::path& root, const std::string& name) {
  return resolveActiveDbAbsolutePath(root, name);
}

// Covers a fresh online login and every lasting effect it has, both in memory and on disk.
TEST_F(LoginTest, OnlineLoginOpensTheUsersDatabaseAndRemembersWhatOfflineLoginNeeds) {
  const auto state = login("anna", kAnnaPassword);
  ASSERT_TRUE(state) << state.error().message;
  EXPECT_EQ(state->status, AuthStatus::Authenticated);
  EXPECT_EQ(state->loginMode, LoginMode::Online);
  ASSERT_TRUE(state->user);
  EXPECT_EQ(state->user->id, annaId);
  EXPECT_EQ(state->storedLoginIdentifier, "anna");
  ASSERT_TRUE(state->migrationStatus);
  // The data directory starts empty, so there is no older history to migrate.
  EXPECT_FALSE(state->migrationStatus->hasLegacyHistory);
  // The two events arrive in order, with no error or offline state in between.
  EXPECT_EQ(takeEvents(), (std::vector<std::string>{"logging-in", "authenticated"}));

  // The data: open, migrated, with the users row; the file key is there.
  ASSERT_TRUE(database->isDbInitialized());
  EXPECT_TRUE(std::filesystem::exists(databaseFile(dir.path(), "anna")));
  const auto row = database->select("SELECT email, name, connect_call_id, country FROM users WHERE id = ?", {annaId});
  ASSERT_TRUE(row);
  ASSERT_EQ(row->size(), 1u);
  EXPECT_EQ(row->front().text("email"), "anna@example.org");
  EXPECT_EQ(row->front().text("name"), "anna");
  // The server sent no country, so the row keeps NULL here, yet billing below still receives "AT".
  EXPECT_TRUE(row->front().isNull("country"));
  EXPECT_TRUE(module->encryption().isInitialized());

  // The session, the typed credentials, the billing hook (no country: Austria).
  ASSERT_TRUE(session.user());
  EXPECT_EQ(session.user()->id, annaId);
  EXPECT_EQ(session.user()->name, "anna");
  // Holds the credentials that were typed, which a remember-me start has none of.
  ASSERT_TRUE(module->credentials().get());
  EXPECT_EQ(module->credentials().get()->username, "anna");
  EXPECT_EQ(billingCalls, (std::vector<std::pair<std::string, std::string>>{{annaId, "AT"}}));

  // What the next offline login and the next start need.
  EXPECT_TRUE(module->storage().hasOfflineCredentials("anna"));
  EXPECT_TRUE(module->tokens().getAccessToken());
  EXPECT_TRUE(module->tokens().getRefreshToken());
  // The helper was called without asking to stay logged in, so nothing is armed for the next
  // start.
  EXPECT_FALSE(module->storage().isRememberMeActive());
}

// Shows that the database is chosen by the account, not by the text that was typed.
TEST_F(LoginTest, TheDatabaseFolderIsTheAccountsNotTheTypedIdentifier) {
  // Logging in by e-mail address opens the same practice as logging in by name.
  ASSERT_TRUE(login("anna", kAnnaPassword));
  // This marker row proves which file a later login opens: if a different file were opened, the
  // row would be missing.
  ASSERT_TRUE(database->execute("INSERT INTO users (id, email, name) VALUES ('marker', 'm', 'm')"));
  auth().logout();
  // Gives anna an e-mail address on the server, so the next login can use it as the identifier.
  stack.accounts().addAccount({.name = "anna", .password = kAnnaPassword, .email = "anna@praxis.at"});

  // Calls the service directly, so the e-mail address is passed exactly as typed.
  const auto byMail = auth().login("anna@praxis.at", crypto::SecretString(kAnnaPassword), false);
  ASSERT_TRUE(byMail) << byMail.error().message;
  // Both the marker and anna's row are present, so this is the same file the login by name opened.
  EXPECT_EQ(usersInDatabase(), (std::vector<std::string>{"marker", annaId}));
  EXPECT_EQ(byMail->storedLoginIdentifier, "anna@praxis.at") << "the form offers what was typed";
}

TEST_F(LoginTest, WithoutTheServerTheRightPasswordLogsInOfflineAndAWrongOneIsRefused) {
  ASSERT_TRUE(login("anna", kAnnaPassword));
  ASSERT_TRUE(database->execute("INSERT INTO users (id, email, name) VALUES ('marker', 'm', 'm')"));
  auth().logout();
  // With the server stopped, every following login has to use the offline proof stored by the
  // online login above.
  stack.stop();

  const auto wrong = login("anna", "falsch");
  ASSERT_FALSE(wrong);
  // Offline, a wrong password fails the local vault check. It does not produce the server's
  // AuthInvalidCredentialsFailure.
  EXPECT_EQ(wrong.error().kindName(), "VaultCheckFailure");
  EXPECT_EQ(wrong.error().message, "Invalid credentials");
  EXPECT_EQ(auth().state().status, AuthStatus::Error);
  // A refused offline login leaves no database open.
  EXPECT_FALSE(database->isDbInitialized());

  const auto right = login("anna", kAnnaPassword);
  ASSERT_TRUE(right) << right.error().message;
  EXPECT_EQ(right->status, AuthStatus::AuthenticatedOffline);
  EXPECT_EQ(right->loginMode, LoginMode::Offline);
  // The clock has not moved since the online login, so all 30 days remain.
  EXPECT_EQ(right->daysUntilOfflineExpiry, 30);
  EXPECT_FALSE(right->migrationStatus) << "offline sessions have no legacy status";
  EXPECT_EQ(usersInDatabase(), (std::vector<std::string>{"marker", annaId})) << "the same practice opened";
  EXPECT_TRUE(module->credentials().get());
}

// The server answers after 1.5 s, five times the 300 ms login limit, so each login gives up on it
// and falls back to the offline path.
TEST_F(LoginTest, ASlowServerFallsBackToOfflineAfterTheTimeLimit) {
  ASSERT_TRUE(login("anna", kAnnaPassword));
  auth().logout();
  devstack::AccountFaults slow;
  slow.delayMs = 1'500;
  stack.accounts().setFaults(slow);
  // Both the delay and the limit are set before `restart()`, so the restarted service runs with
  // them.
  timeouts.login = 300ms;
  restart();

  const auto wrong = login("anna", "falsch");
  ASSERT_FALSE(wrong);
  EXPECT_EQ(wrong.error().kindName(), "VaultCheckFailure");
  const auto right = login("anna", kAnnaPassword);
  ASSERT_TRUE(right) << right.error().message;
  EXPECT_EQ(right->loginMode, LoginMode::Offline);
  // The fallback still opens the user's database.
  EXPECT_TRUE(database->isDbInitialized());
}

// Checks that tokens left in the vault by one user are not handed to another user who logs in
// offline.
TEST_F(LoginTest, AnOfflineLoginDoesNotInheritTheTokensOfAnotherUser) {
  ASSERT_TRUE(login("bert", kBertPassword));
  auth().logout();
  // Anna closes the program without logging out; her tokens stay in the vault.
  ASSERT_TRUE(login("anna", kAnnaPassword));
  // Anna logs in and the program restarts without a logout, so her tokens stay stored.
  restart();
  ASSERT_TRUE(module->tokens().getAccessToken());

  stack.stop();
  const auto bert = login("bert", kBertPassword);
  ASSERT_TRUE(bert) << bert.error().message;
  EXPECT_EQ(bert->loginMode, LoginMode::Offline);
  // Bert's offline login clears both of Anna's tokens instead of keeping them.
  EXPECT_FALSE(module->tokens().getAccessToken()) << "Anna's session must not act for Bert";
  EXPECT_FALSE(module->tokens().getRefreshToken());
}

// Counts the offline window from the last online login, using the fixture clock.
TEST_F(LoginTest, OfflineLoginEndsThirtyDaysAfterTheLastOnlineLogin) {
  ASSERT_TRUE(login("anna", kAnnaPassword));
  auth().logout();
  stack.stop();

  // Day 29 leaves 30 − 29 = 1 day until expiry.
  clock.advance(std::chrono::days(29));
  const auto day29 = login("anna", kAnnaPassword);
  ASSERT_TRUE(day29) << day29.error().message;
  EXPECT_EQ(day29->daysUntilOfflineExpiry, 1);
  auth().logout();

  // Two more days puts the clock at day 31, which is past the 30-day window.
  clock.advance(std::chrono::days(2));
  const auto day31 = login("anna", kAnnaPassword);
  ASSERT_FALSE(day31);
  EXPECT_EQ(day31.error().kindName(), "OfflineLoginExpiredFailure");
  EXPECT_EQ(day31.error().message, "Offline login has expired. Please login online to refresh.");
  // The expired login also deletes anna's stored offline proof, so a further offline attempt finds
  // no proof at all.
  EXPECT_FALSE(module->storage().hasOfflineCredentials("anna")) << "expired proof is removed";

  // Bert has never logged in online in this test, so the failure is about missing proof, not
  // expired proof.
  const auto never = login("bert", kBertPassword);
  ASSERT_FALSE(never);
  EXPECT_EQ(never.error().kindName(), "NoOfflineCredentialsFailure");
}

TEST_F(LoginTest, RememberMeFollowsTheLastUserWhoAskedForIt) {
  // Acts as the next program start: the service is rebuilt, then asked whether it can log someone
  // in without the form.
  const auto autoLoginAfterRestart = [this] {
    restart();
    return auth().checkAutoLogin();
  };

  // Anna asks to stay logged in: the next start logs her in without the form.
  ASSERT_TRUE(login("anna", kAnnaPassword, true));
  auto started = autoLoginAfterRestart();
  EXPECT_EQ(started.status, AuthStatus::Authenticated);
  EXPECT_EQ(started.loginMode, LoginMode::RememberMe);
  ASSERT_TRUE(started.user);
  EXPECT_EQ(started.user->id, annaId);
  EXPECT_TRUE(database->isDbInitialized());
  // A remember-me start opens the data from stored tokens, so it holds no typed credentials.
  EXPECT_FALSE(module->credentials().get()) << "no password was typed";

  // Bert logs in on the same machine without it: nobody is logged in automatically.
  auth().logout(false);
  ASSERT_TRUE(login("bert", kBertPassword, false));
  started = autoLoginAfterRestart();
  EXPECT_EQ(started.status, AuthStatus::None);
  // Even with nobody logged in, the form is prefilled with the last identifier, which is Bert's.
  EXPECT_EQ(started.storedLoginIdentifier, "bert");
  EXPECT_FALSE(database->isDbInitialized());

  // Anna again with it, then Bert with it: Bert is the one.
  ASSERT_TRUE(login("anna", kAnnaPassword, true));
  auth().logout(false);
  // The last login that asked for remember-me decides: Bert's overrides Anna's.
  ASSERT_TRUE(login("bert", kBertPassword, true));
  started = autoLoginAfterRestart();
  ASSERT_TRUE(started.user);
  EXPECT_EQ(started.user->id, bertId);

  // A logout (by default) disarms it.
  auth().logout();
  started = autoLoginAfterRestart();
  EXPECT_EQ(started.status, AuthStatus::None);
}

// Checks that tokens rotated during a session are the ones a remember-me start uses.
TEST_F(LoginTest, RememberMeKeepsTheRotatedTokensAndRefreshesTheUserInTheBackground) {
  ASSERT_TRUE(login("anna", kAnnaPassword, true));
  devstack::AccountFaults rotating;
  rotating.rotateTokens = true;
  // While this fault is set, a refresh makes the server hand out a new token pair.
  stack.accounts().setFaults(rotating);
  const auto before = module->tokens().getRefreshToken();
  ASSERT_TRUE(auth().refreshUserFromServer());
  const auto rotated = module->tokens().getRefreshToken();
  ASSERT_NE(rotated, before);
  // Clears the faults so the start below runs against a normal server.
  stack.accounts().setFaults({});

  restart();
  ASSERT_EQ(auth().checkAutoLogin().loginMode, LoginMode::RememberMe);
  // The start uses the rotated pair from the vault, not the pair stored when remember-me was
  // armed.
  EXPECT_EQ(module->tokens().getRefreshToken(), rotated) << "the rotated pair, not the one saved with remember-me";
  // The start fetches the user in the background, so the call counts are only final after this
  // wait.
  auth().waitForBackgroundWork();
  // The count is 2: one from the explicit refresh above and one from the background fetch after
  // the start.
  EXPECT_EQ(stack.accounts().calls("me"), 2) << "the start fetched the user once";
  EXPECT_EQ(stack.accounts().calls("refresh"), 0) << "the rotated pair was still good";
}

TEST_F(LoginTest, LogoutClearsTheSecretsClosesTheDataAndResetsThePage) {
  std::atomic<bool> backupSawOpenData = false;
  std::atomic<bool> backupSawFlag = false;
  // Records what a pre-logout hook can see. The flags are atomics so the check holds whichever
  // thread runs the hook.
  lifecycle.beforeLogout.add("backups.before-logout", [&](const SessionUser&) -> Result<> {
    backupSawOpenData = database->isDbInitialized();
    backupSawFlag = auth().state().preLogoutBackupInProgress;
    return {};
  });
  ASSERT_TRUE(login("anna", kAnnaPassword, true));
  // Drains the login events, so only the logout's events are compared below.
  takeEvents();

  const auto state = auth().logout();
  EXPECT_EQ(state.status, AuthStatus::None);
  EXPECT_FALSE(state.user);
  EXPECT_FALSE(state.loginMode);
  EXPECT_EQ(state.storedLoginIdentifier, "anna");
  EXPECT_TRUE(backupSawOpenData);
  EXPECT_TRUE(backupSawFlag);
  // Three "logging-out" events come before "none", and the data reset is announced last.
  EXPECT_EQ(takeEvents(), (std::vector<std::string>{"logging-out", "logging-out", "logging-out", "none", "data-reset"}));

  EXPECT_EQ(stack.accounts().calls("logout"), 1);
  EXPECT_FALSE(module->tokens().getAccessToken());
  EXPECT_FALSE(module->tokens().getRefreshToken());
  EXPECT_FALSE(module->laederlappen().getCurrentLaederlappen());
  EXPECT_FALSE(module->encryption().isInitialized());
  EXPECT_FALSE(module->credentials().get());
  EXPECT_FALSE(database->isDbInitialized());
  EXPECT_FALSE(session.user());
  EXPECT_FALSE(module->storage().isRememberMeActive());
  // A plain logout keeps the offline proof, so a later offline login still works.
  EXPECT_TRUE(module->storage().hasOfflineCredentials("anna")) << "offline login stays possible";

  // The next start shows the form with the identifier filled in.
  restart();
  const auto started = auth().checkAutoLogin();
  EXPECT_EQ(started.status, AuthStatus::None);
  EXPECT_EQ(started.storedLoginIdentifier, "anna");
  // The token cleared at logout does not come back after a restart.
  EXPECT_FALSE(module->tokens().getAccessToken()) << "a cleared token stays cleared";
}

TEST_F(LoginTest, LogoutEverywhereAlsoForgetsTheOfflineLoginAndIgnoresAnUnreachableServer) {
  ASSERT_TRUE(login("anna", kAnnaPassword, true));
  takeEvents();

  // Besides clearing what a plain logout clears, `logoutAll` tells the server once and removes the
  // offline proof.
  const auto state = auth().logoutAll();
  EXPECT_EQ(state.status, AuthStatus::None);
  EXPECT_EQ(stack.accounts().calls("logout-all"), 1);
  EXPECT_EQ(takeEvents().back(), "data-reset");
  EXPECT_FALSE(module->tokens().getAccessToken());
  EXPECT_FALSE(module->tokens().getRefreshToken());
  EXPECT_FALSE(module->credentials().get());
  EXPECT_FALSE(database->isDbInitialized());
  EXPECT_FALSE(module->storage().isRememberMeActive());
  EXPECT_FALSE(module->storage().hasOfflineCredentials("anna")) << "no device keeps a way in";

  // Without the server it still ends the session here.
  ASSERT_TRUE(login("anna", kAnnaPassword, false));
  // Makes the server unreachable, so `logoutAll` has to finish locally without a server answer.
  devstack::AccountFaults gone;
  gone.unreachable = true;
  stack.accounts().setFaults(gone);
  EXPECT_EQ(auth().logoutAll().status, AuthStatus::None);
  EXPECT_FALSE(database->isDbInitialized());
  EXPECT_FALSE(module->storage().hasOfflineCredentials("anna"));
}

TEST_F(LoginTest, ALogoutDuringALoginDropsTheLoginsResult) {
  devstack::AccountFaults slow;
  slow.delayMs = 1'000;
  stack.accounts().setFaults(slow);
  // Starts as an error, so a thread that never assigned a result cannot pass for a refused login.
  Result<AuthState> late = err(FailureKind::Unexpected, "not run");
  std::thread loggingIn([&] { late = login("anna", kAnnaPassword); });
  // Waits until the server holds the login request. The 1 s delay then keeps the login in flight
  // while the logout runs.
  ASSERT_TRUE(eventually([&] { return stack.accounts().calls("login") == 1; }));
  auth().logout(true, true);
  loggingIn.join();

  ASSERT_FALSE(late);
  // The late login reports the interruption. It does not report success with the server's answer.
  EXPECT_EQ(late.error().code, "LOGIN_INTERRUPTED");
  EXPECT_EQ(auth().state().status, AuthStatus::None);
  EXPECT_FALSE(database->isDbInitialized());
  EXPECT_FALSE(session.user());
  EXPECT_FALSE(module->tokens().getAccessToken());
  // Nothing from the dropped login was stored: no tokens and no offline proof.
  EXPECT_FALSE(module->storage().hasOfflineCredentials("anna"));
}

TEST_F(LoginTest, WorkOfAnEndedSessionNeverWritesIntoTheNextUsersData) {
  ASSERT_TRUE(login("anna", kAnnaPassword));
  devstack::AccountFaults slow;
  slow.delayMs = 400;
  stack.accounts().setFaults(slow);

  // Anna's refresh is on its way when she logs out and Bert logs in.
  std::atomic<bool> refreshed = true;
  std::thread refreshing([&] { refreshed = auth().refreshUserFromServer(); });
  // Waits until Anna's refresh has reached the server, which then holds it for 400 ms.
  ASSERT_TRUE(eventually([&] { return stack.accounts().calls("me") == 1; }));
  auth().logout(true, true);
  // Clears the delay, so Bert's login is not slowed by it.
  stack.accounts().setFaults({});
  ASSERT_TRUE(login("bert", kBertPassword));
  // Joins only after Bert's login, so the answer to Anna's refresh arrives while Bert's data is
  // open.
  refreshing.join();

  EXPECT_FALSE(refreshed);
  // Only Bert's row exists, so Anna's late refresh wrote nothing into his database.
  EXPECT_EQ(usersInDatabase(), (std::vector<std::string>{bertId}));
  EXPECT_EQ(auth().state().user->id, bertId);
}

TEST_F(LoginTest, ADatabaseUnderAnotherKeyGivesNoSessionAndStaysUntouched) {
  {
    // Creates anna's database file with a different passphrase before any login, then closes it.
    db::DatabaseClient other(dir.path());
    ASSERT_TRUE(other.initializeDatabase("another passphrase entirely", "anna"));
    ASSERT_TRUE(other.execute("CREATE TABLE kept (x)"));
    other.closeDatabase();
  }
  const auto file = databaseFile(dir.path(), "anna");
  // Snapshots the file's bytes, so the end of the test can show the refused login changed nothing.
  const std::string before = testing::readBytes(file);

  const auto refused = login("anna", kAnnaPassword);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kindName(), "DatabaseKeyMismatchFailure");
  EXPECT_EQ(refused.error().message,
            "The existing database is encrypted with a different key. Delete the database file or use the matching key.");
  const auto state = auth().state();
  EXPECT_EQ(state.status, AuthStatus::Error);
  ASSERT_TRUE(state.failure);
  EXPECT_EQ(state.failure->kindName(), "DatabaseKeyMismatchFailure");
  EXPECT_FALSE(session.user());
  EXPECT_FALSE(database->isDbInitialized());
  EXPECT_FALSE(module->tokens().getAccessToken());
  // A refused login stores no offline proof for a database it could not open.
  EXPECT_FALSE(module->storage().hasOfflineCredentials("anna"));
  EXPECT_EQ(testing::readBytes(file), before);
}

TEST_F(LoginTest, ADamagedDatabaseIsNotTakenForAnotherKey) {
  const auto refusedAsDamaged = [this](const std::string& name, const char* password) {
    const auto refused = login(name, password);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kindName(), "DatabaseFailure");
    EXPECT_EQ(refused.error().code, "DATABASE_DAMAGED");
    // A damaged file gets advice to restore from a backup, never advice to delete it, unlike the
    // key-mismatch message.
    EXPECT_NE(refused.error().message.find("Restore it from a backup"), std::string::npos);
    EXPECT_EQ(refused.error().message.find("Delete"), std::string::npos);
    EXPECT_FALSE(session.user());
  };

  // Anna's file opened with this passphrase before; now its first page is overwritten.
  ASSERT_TRUE(login("anna", kAnnaPassword));
  auth().logout();
  {
    std::fstream file(databaseFile(dir.path(), "anna"), std::ios::in | std::ios::out | std::ios::binary);
    // Offset 100 lies inside the first page of a file that anna's key opened a moment earlier.
    file.seekp(100);
    // Writes 35 bytes, the exact length of the text.
    file.write("overwritten overwritten overwritten", 35);
  }
  refusedAsDamaged("anna", kAnnaPassword);

  // Bert's file was never opened here, but it has been cut off mid-page.
  {
    db::DatabaseClient other(dir.path());
    ASSERT_TRUE(other.initializeDatabase("another passphrase entirely", "bert"));
    ASSERT_TRUE(other.execute("CREATE TABLE kept (x)"));
    other.closeDatabase();
  }
  // Cuts the file to 4096 + 1000 = 5096 bytes, ending partway through the second block. It is
  // still reported as damaged, even though Bert's key never matched this file.
  std::filesystem::resize_file(databaseFile(dir.path(), "bert"), 4096 + 1000);
  refusedAsDamaged("bert", kBertPassword);
}

TEST_F(LoginTest, AServerWithoutACountryLearnsItFromTheDevice) {
  // Anna's account had her country and name; the server has lost both since.
  stack.accounts().addAccount({.name = "anna", .password = kAnnaPassword, .fullName = "Anna Berger", .country = "de"});
  ASSERT_TRUE(login("anna", kAnnaPassword));
  auth().logout();
  // The account is saved again without a country or full name.
  stack.accounts().addAccount({.name = "anna", .password = kAnnaPassword});

  const auto state = login("anna", kAnnaPassword);
  ASSERT_TRUE(state);
  // The device's value is used, upper-cased as "DE".
  EXPECT_EQ(state->user->country, "DE");
  EXPECT_EQ(state->user->fullName, "Anna Berger");
  EXPECT_EQ(billingCalls.back(), (std::pair<std::string, std::string>{annaId, "DE"}));
  EXPECT_EQ(session.user()->country, "DE");
  // The server is updated in the background, so the check below waits for that work first.
  auth().waitForBackgroundWork();

  const auto me = module->api().get("/v1/auth/me");
  ASSERT_TRUE(me) << me.error().message;
  // The server is sent lowercase "de", while the device and session keep "DE".
  EXPECT_EQ(me->data["data"]["country"], "de") << "the server received it";
  EXPECT_EQ(me->data["data"]["fullName"], "Anna Berger");
  const auto row = database->select("SELECT country, full_name FROM users WHERE id = ?", {annaId});
  EXPECT_EQ(row->front().text("country"), "DE");
  EXPECT_EQ(row->front().text("full_name"), "Anna Berger");

  // A value the server has is never overridden.
  auth().logout();
  // Now the server has "at", and the server's value wins over the device's "DE".
  stack.accounts().addAccount({.name = "anna", .password = kAnnaPassword, .country = "at"});
  const auto again = login("anna", kAnnaPassword);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->user->country, "AT");
}

TEST_F(LoginTest, RefusalsCarryTheirKindsAndMessages) {
  struct Case {
    const char* what;
    devstack::AccountFaults faults;
    const char* password;
    std::string kind;
    std::string message;
    // This is `std::nullopt` when the refusal carries no code, as for missing encryption
    // parameters.
    std::optional<std::string> code;
  };
  // Builds faults that make the server refuse with this error type and message.
  const auto refusing = [](const char* type, const char* message) {
    devstack::AccountFaults f;
    f.errorType = type;
    f.errorMessage = message;
    return f;
  };
  // Builds faults that make the server answer with only this HTTP status.
  const auto status = [](int code) {
    devstack::AccountFaults f;
    f.status = code;
    return f;
  };
  devstack::AccountFaults noEncryption;
  noEncryption.omitEncryption = true;
  const Case cases[] = {
      {"wrong password", {}, "falsch", "AuthInvalidCredentialsFailure", "Invalid credentials", "401"},
      {"message names the e-mail", refusing("AUTHENTICATION_ERROR", "Invalid email or password"), kAnnaPassword,
       "AuthInvalidCredentialsFailure", "Invalid email or password", "401"},
      {"unconfirmed", refusing("AUTHENTICATION_ERROR", "Email not confirmed"), kAnnaPassword,
       "AuthEmailNotConfirmedFailure", "Email not confirmed", "401"},
      {"missing values", refusing("VALIDATION_ERROR", "password missing"), kAnnaPassword, "AuthMissingValuesFailure",
       "password missing", "400"},
      {"rate limited", status(429), kAnnaPassword, "RateLimitFailure", "Too many requests", "429"},
      {"server broken", status(500), kAnnaPassword, "ServerFailure", "Server error", "500"},
      {"no encryption parameters", noEncryption, kAnnaPassword, "ServerFailure",
       "Server did not return encryption params. Ensure client_type is set.", std::nullopt},
  };
  for (const auto& c : cases) {
    // Labels any failure with the case it came from.
    SCOPED_TRACE(c.what);
    // Replaces the faults for each case, so no case inherits the one before. The first case's
    // empty faults clear everything.
    stack.accounts().setFaults(c.faults);
    const auto refused = login("anna", c.password);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kindName(), c.kind);
    EXPECT_EQ(refused.error().message, c.message);
    EXPECT_EQ(refused.error().code, c.code);
    // The state as JSON shows the same failure kind and no user.
    const auto state = authStateToJson(auth().state());
    EXPECT_EQ(state["status"], "error");
    EXPECT_EQ(state["failure"]["kind"], c.kind);
    EXPECT_EQ(state["user"], nullptr);
    EXPECT_FALSE(database->isDbInitialized());
    // Clearing the error returns the state to None, so the next case starts clean.
    EXPECT_EQ(auth().clearError().status, AuthStatus::None);
  }
}

TEST_F(LoginTest, APassphraseSentByTheServerIsUsedAndMatchesTheOfflineDerivation) {
  devstack::AccountFaults withPassphrase;
  // With this flag set, the server sends the passphrase, so the online login derives nothing.
  withPassphrase.includeLaederlappen = true;
  stack.accounts().setFaults(withPassphrase);
  ASSERT_TRUE(login("anna", kAnnaPassword));
  EXPECT_EQ(derivations, 0) << "nothing derived here";
  ASSERT_TRUE(database->execute("INSERT INTO users (id, email, name) VALUES ('marker', 'm', 'm')"));
  auth().logout();

  stack.stop();
  const auto offline = login("anna", kAnnaPassword);
  ASSERT_TRUE(offline) << offline.error().message;
  // The offline login derives the passphrase once, and the marker shows it opened the same file as
  // the passphrase the server sent.
  EXPECT_EQ(derivations, 1);
  EXPECT_EQ(usersInDatabase(), (std::vector<std::string>{"marker", annaId}));
}

TEST_F(LoginTest, PasswordCheckAndProfileChanges) {
  // False while nobody is logged in, whatever the password is.
  EXPECT_FALSE(auth().verifyPassword(crypto::SecretString(kAnnaPassword))) << "nobody logged in";
  ASSERT_TRUE(login("anna", kAnnaPassword));
  EXPECT_TRUE(auth().verifyPassword(crypto::SecretString(kAnnaPassword)));
  EXPECT_FALSE(auth().verifyPassword(crypto::SecretString("falsch")));
  EXPECT_TRUE(database->isDbInitialized()) << "the check changes nothing";

  const auto online = auth().updateProfile({.fullName = std::optional<std::string>("Anna Berger"),
                                            .country = std::optional<std::string>("AT")});
  ASSERT_TRUE(online) << online.error().message;
  EXPECT_TRUE(online->reachedServer);
  EXPECT_EQ(online->user.country, "AT");
  EXPECT_EQ(auth().state().user->fullName, "Anna Berger");
  EXPECT_EQ(session.user()->country, "AT");

  stack.stop();
  // Offline, only the full name is given, so the country set online stays "AT".
  const auto offline = auth().updateProfile({.fullName = std::optional<std::string>("Anna B.")});
  ASSERT_TRUE(offline) << offline.error().message;
  EXPECT_FALSE(offline->reachedServer);
  EXPECT_EQ(offline->user.fullName, "Anna B.");
  EXPECT_EQ(offline->user.country, "AT");
  const auto row = database->select("SELECT full_name, country FROM users WHERE id = ?", {annaId});
  EXPECT_EQ(row->front().text("full_name"), "Anna B.");
  // Without a server the refresh fails, and the locally changed name is kept.
  EXPECT_FALSE(auth().refreshUserFromServer()) << "no server: nothing changes";
  EXPECT_EQ(auth().state().user->fullName, "Anna B.");
}

}  // namespace
}  // namespace caravell
