#pragma once
// Commands "sessions.*": the logged-in user's sessions. Arguments are read in
// session_args.cpp, answers mapped in sessions_json.cpp.
#include <memory>

#include "features/sessions/application/session_use_cases.hpp"
#include "runtime/command_table.hpp"

namespace caravell::sessions {

// Every command the sessions screens call; the table must have the session.
void registerSessionsCommands(CommandTable& table, std::shared_ptr<SessionUseCases> useCases);

}  // namespace caravell::sessions
