#pragma once
// Commands "documents.*": files attached to clients, sessions and account elements.
#include <memory>

#include "features/documents/application/document_use_cases.hpp"
#include "runtime/command_table.hpp"

namespace caravell {

// The table must have the session.
void registerDocumentsCommands(CommandTable& table, std::shared_ptr<documents::DocumentUseCases> useCases);

}  // namespace caravell
