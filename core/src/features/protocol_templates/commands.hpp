#pragma once
// Commands "protocol_templates.*": the logged-in user's protocol templates, the
// editor contents of clients and sessions, and their versions.
#include <memory>

#include "features/protocol_templates/application/content_use_cases.hpp"
#include "features/protocol_templates/application/protocol_template_use_cases.hpp"
#include "runtime/command_table.hpp"

namespace caravell {

struct ProtocolTemplatesCommandDeps {
  std::shared_ptr<protocol_templates::ProtocolTemplateUseCases> templates;
  std::shared_ptr<protocol_templates::ContentUseCases> contents;
};

// The table must have the session.
void registerProtocolTemplatesCommands(CommandTable& table, ProtocolTemplatesCommandDeps deps);

}  // namespace caravell
