/*
 * Turns templates, editor contents and versions into the JSON answers of the feature's commands.
 * Type and trigger fields go out as their stored names rather than enum numbers.
 */
#include "features/protocol_templates/protocol_templates_json.hpp"

namespace caravell::protocol_templates {

using nlohmann::json;

// Timestamps are written as their raw int64 values.
json templateToJson(const ProtocolTemplate& t) {
  return json{{"id", t.id},
              {"userId", t.userId},
              {"name", t.name},
              {"templateType", templateTypeName(t.type)},
              {"contentJson", t.contentJson},
              {"isDefault", t.isDefault},
              {"createdAt", t.createdAt},
              {"updatedAt", t.updatedAt}};
}

// An absent selectedTemplate becomes JSON null, so the key is always present.
json contentToJson(const EditorContent& c) {
  return json{{"id", c.id},
              {"contentType", contentTypeName(c.type)},
              {"entityId", c.entityId},
              {"content", c.content},
              {"selectedTemplate", c.selectedTemplate ? json(*c.selectedTemplate) : json(nullptr)},
              {"createdAt", c.createdAt},
              {"updatedAt", c.updatedAt}};
}

json versionToJson(const ContentVersion& v, bool withContent) {
  json out{{"id", v.id},
           {"versionNumber", v.versionNumber},
           {"contentType", contentTypeName(v.type)},
           {"entityId", v.entityId},
           {"versionTrigger", versionTriggerName(v.trigger)},
           {"wordCount", v.wordCount},
           {"characterCount", v.characterCount},
           {"createdAt", v.createdAt}};
  // List answers leave the key out altogether, rather than sending the empty content they hold.
  if (withContent) out["content"] = v.content;
  return out;
}

}  // namespace caravell::protocol_templates
