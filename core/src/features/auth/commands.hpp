#pragma once
#include "runtime/command_table.hpp"
#include "features/auth/application/auth_controller.hpp"

namespace caravell {

// auth.state, auth.checkAutoLogin, auth.login, auth.logout, auth.logoutAll,
// auth.clearError, auth.verifyPassword, auth.refreshUserFromServer, auth.updateProfile.
void registerAuthCommands(CommandTable& table, AuthController& auth);

}  // namespace caravell
