#pragma once
// Error reports name the practitioner who is logged in, and nobody otherwise.
#include <optional>

#include "features/auth/domain/auth_state.hpp"
#include "platform/error_reporting.hpp"

namespace caravell {

// The logged-in user (online or offline) as error reports name them: id, e-mail
// and the display name; nothing while nobody is logged in.
std::optional<ReportingUser> reportingUserOf(const AuthState& state);

}  // namespace caravell
