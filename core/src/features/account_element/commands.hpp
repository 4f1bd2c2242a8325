#pragma once
#include <memory>

#include "features/account_element/application/account_element_use_cases.hpp"
#include "runtime/command_table.hpp"
#include "runtime/event_bus.hpp"

namespace caravell {

// "account_element.<use case>": every command needs a login and works on the user's
// own billing account.
void registerAccountElementCommands(CommandTable& table, std::shared_ptr<account_element::AccountElementUseCases> useCases,
                                    EventBus& events);

}  // namespace caravell
