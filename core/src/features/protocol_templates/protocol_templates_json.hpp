#pragma once
// The answers of "protocol_templates.*" (shapes in the page's protocolTemplatesCommands.ts).
#include <nlohmann/json.hpp>

#include "features/protocol_templates/domain/editor_content.hpp"
#include "features/protocol_templates/domain/protocol_template.hpp"

namespace caravell::protocol_templates {

nlohmann::json templateToJson(const ProtocolTemplate& t);
nlohmann::json contentToJson(const EditorContent& c);
// Without the content unless `withContent`.
nlohmann::json versionToJson(const ContentVersion& v, bool withContent);

}  // namespace caravell::protocol_templates
