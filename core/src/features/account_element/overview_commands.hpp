#pragma once
#include <memory>

#include "features/account_element/application/finance_overview.hpp"
#include "runtime/command_table.hpp"

namespace caravell {

// "account_element.getFinanceOverview" for the logged-in user's billing account.
void registerFinanceOverviewCommands(CommandTable& table,
                                     std::shared_ptr<account_element::FinanceOverviewUseCase> overview);

}  // namespace caravell
