/*
 * Turns an auth state into the user that error reports name, or nothing.
 */
#include "features/auth/reporting_user.hpp"

namespace caravell {

std::optional<ReportingUser> reportingUserOf(const AuthState& state) {
  const bool loggedIn = state.status == AuthStatus::Authenticated || state.status == AuthStatus::AuthenticatedOffline;
  if (!loggedIn || !state.user) return std::nullopt;
  const User& user = *state.user;
  // Without a full name, the login identifier stands in.
  return ReportingUser{.id = user.id, .email = user.email, .username = user.fullName.value_or(user.name)};
}

}  // namespace caravell
