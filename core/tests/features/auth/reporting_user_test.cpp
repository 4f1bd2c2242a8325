/*
 * Checks `reportingUserOf` against a table of auth states. Only the Authenticated and
 * AuthenticatedOffline states yield a user to report, named by the full name or, when there is
 * none, by the account name, with the id and e-mail copied from the user.
 */
#include <gtest/gtest.h>

#include "features/auth/reporting_user.hpp"

namespace caravell {
namespace {

TEST(ReportingUser, OnlyALoggedInUserIsNamedByTheDisplayName) {
  User anna{.id = "u-1", .email = "anna@praxis.at", .name = "anna", .fullName = "Anna Berger"};
  User bert{.id = "u-2", .email = "bert@praxis.at", .name = "bert"};
  const struct {
    AuthStatus status;
    std::optional<User> user;
    std::optional<std::string> expectedName;
  } cases[] = {
      {AuthStatus::Authenticated, anna, "Anna Berger"},
      {AuthStatus::AuthenticatedOffline, bert, "bert"},  // no full name: the account name
      {AuthStatus::LoggingOut, anna, std::nullopt},
      {AuthStatus::None, std::nullopt, std::nullopt},
      {AuthStatus::Error, anna, std::nullopt},
  };
  for (const auto& c : cases) {
    AuthState state;
    state.status = c.status;
    state.user = c.user;
    const auto named = reportingUserOf(state);
    // On a mismatch the test stops here, before the empty `expectedName` could be read.
    ASSERT_EQ(named.has_value(), c.expectedName.has_value()) << authStatusName(c.status);
    if (!named) continue;
    EXPECT_EQ(named->username, *c.expectedName);
    EXPECT_EQ(named->id, c.user->id);
    EXPECT_EQ(named->email, c.user->email);
  }
}

}  // namespace
}  // namespace caravell
