/*
 * Binds each protocol_templates command name to a handler that reads its arguments through the
 * ArgReader, calls args.finish(), and only then calls the template or content use cases and turns
 * their answer into JSON. Every handler keeps the same order: all reads come first, then finish(),
 * and a failing finish() is answered before any use case runs. Values read as optionals are
 * dereferenced only after finish(), which relies on finish() failing whenever a required read came
 * back empty. Use-case failures are passed through unchanged, and "not found" answers become JSON
 * null rather than errors.
 */
#include "features/protocol_templates/commands.hpp"

#include "features/protocol_templates/protocol_templates_json.hpp"

namespace caravell {
namespace {

using nlohmann::json;
using namespace protocol_templates;

// Cap for every id argument read below: template ids, entity ids and version ids.
constexpr TextRule kIdRule{.maxLength = 100};
// Cap for template names and also for the selectedTemplate of saveContent.
constexpr TextRule kNameRule{.maxLength = 200};
// Above the document cap, which the use cases answer with a code of their own.
constexpr TextRule kDocumentRule{.maxLength = 4'000'000, .multiline = true};

// The choice list allows only the three template type names, so parseTemplateType is expected to
// accept whatever choice() answers; an empty answer from choice() gives nullopt without a failure
// of its own.
std::optional<TemplateType> readTemplateType(ArgReader& args) {
  const auto name = args.choice("templateType", {"official", "private", "anamnesis"});
  return name ? parseTemplateType(*name) : std::nullopt;
}

// Both reads run even when the first one fails, so both arguments are checked in one pass; the
// dereference of parseContentType relies on it accepting each of the three names in the choice
// list.
std::optional<ContentIdentity> readIdentity(ArgReader& args) {
  const auto type = args.choice("contentType", {"anamnesis", "session_official_protocol", "session_private_protocol"});
  const auto entityId = args.text("entityId", kIdRule);
  if (!type || !entityId) return std::nullopt;
  // An entityId that is present but empty is refused here with kRequired.
  if (entityId->empty()) {
    args.fail("entityId", arg_error::kRequired, "entityId is required");
    return std::nullopt;
  }
  return ContentIdentity{.type = *parseContentType(*type), .entityId = *entityId};
}

// A name blank after trimming is refused like a missing one.
std::string readName(ArgReader& args) {
  // Only the blank check is done here: "  \t" has no other character, so find_first_not_of answers
  // npos and the name is refused, while " Intake " passes untrimmed and trimming is left to the
  // use cases; a missing name answers "" and its failure is answered by finish().
  auto name = args.text("name", kNameRule);
  if (name && name->find_first_not_of(" \t\r\n") == std::string::npos) {
    args.fail("name", arg_error::kRequired, "name is required");
  }
  return name.value_or("");
}

// Passes a use-case failure through unchanged, otherwise serialises the template.
Result<json> templateAnswer(Result<ProtocolTemplate> result) {
  if (!result) return err(result.error());
  return templateToJson(*result);
}

json templateList(const std::vector<ProtocolTemplate>& templates) {
  json list = json::array();
  for (const auto& t : templates) list.push_back(templateToJson(t));
  return list;
}

// A missing version becomes JSON null, so "versionCut" is present in every saveContent and
// closeEditor answer.
json optionalVersion(const std::optional<ContentVersion>& version) {
  return version ? versionToJson(*version, false) : json(nullptr);
}

}  // namespace

// Each lambda captures its own copy of a shared_ptr, so the use cases live as long as the table
// holds the handlers; template handlers pass user.id, content handlers do not use the session
// user.
void registerProtocolTemplatesCommands(CommandTable& table, ProtocolTemplatesCommandDeps deps) {
  auto templates = deps.templates;
  auto contents = deps.contents;

  table.addForUser("protocol_templates.getAll", [templates](const SessionUser& user, ArgReader& args) -> Result<json> {
    if (auto done = args.finish(); !done) return err(done.error());
    auto all = templates->getAll(user.id);
    if (!all) return err(all.error());
    return templateList(*all);
  });

  table.addForUser("protocol_templates.getByType", [templates](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto type = readTemplateType(args);
    if (auto done = args.finish(); !done) return err(done.error());
    auto scope = templates->getByType(user.id, *type);
    if (!scope) return err(scope.error());
    return templateList(*scope);
  });

  table.addForUser("protocol_templates.getById", [templates](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto id = args.text("id", kIdRule);
    if (auto done = args.finish(); !done) return err(done.error());
    auto found = templates->getById(user.id, *id);
    if (!found) return err(found.error());
    // A template that is not found, or belongs to another user, answers null rather than an error.
    return *found ? templateToJson(**found) : json(nullptr);
  });

  table.addForUser("protocol_templates.seedDefaults", [templates](const SessionUser& user, ArgReader& args) -> Result<json> {
    if (auto done = args.finish(); !done) return err(done.error());
    auto created = templates->seedDefaultsIfNeeded(user.id);
    if (!created) return err(created.error());
    json names = json::array();
    for (const auto type : *created) names.push_back(templateTypeName(type));
    // The answer is {"created": [...]} with the names of the seeded types, an empty array when
    // nothing was created.
    return json{{"created", names}};
  });

  table.addForUser("protocol_templates.isNameTaken", [templates](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto name = args.text("name", kNameRule);
    const auto type = readTemplateType(args);
    const auto excludeId = args.optionalText("excludeId", kIdRule);
    if (auto done = args.finish(); !done) return err(done.error());
    auto taken = templates->isNameTaken(user.id, *name, *type, excludeId);
    if (!taken) return err(taken.error());
    return json(*taken);
  });

  table.addForUser("protocol_templates.create", [templates](const SessionUser& user, ArgReader& args) -> Result<json> {
    NewTemplate input;
    input.name = readName(args);
    const auto type = readTemplateType(args);
    // An absent contentJson becomes "[]", the same default NewTemplate has, and an absent
    // isDefault becomes false.
    input.contentJson = args.optionalText("contentJson", kDocumentRule).value_or("[]");
    input.isDefault = args.flag("isDefault", false);
    if (auto done = args.finish(); !done) return err(done.error());
    // The type is copied in only after finish(), because before that the optional may be empty.
    input.type = *type;
    return templateAnswer(templates->create(user.id, std::move(input)));
  });

  table.addForUser("protocol_templates.update", [templates](const SessionUser& user, ArgReader& args) -> Result<json> {
    TemplateChange change;
    const auto id = args.text("id", kIdRule);
    change.name = readName(args);
    const auto type = readTemplateType(args);
    // Unlike create, update requires contentJson; an absent isDefault stays nullopt, so the
    // default role is left as it is.
    const auto content = args.text("contentJson", kDocumentRule);
    change.isDefault = args.optionalFlag("isDefault");
    if (auto done = args.finish(); !done) return err(done.error());
    change.id = *id;
    change.type = *type;
    change.contentJson = *content;
    return templateAnswer(templates->update(user.id, std::move(change)));
  });

  table.addForUser("protocol_templates.setDefault", [templates](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto id = args.text("id", kIdRule);
    if (auto done = args.finish(); !done) return err(done.error());
    return templateAnswer(templates->setDefault(user.id, *id));
  });

  table.addForUser("protocol_templates.delete", [templates](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto id = args.text("id", kIdRule);
    if (auto done = args.finish(); !done) return err(done.error());
    if (auto removed = templates->remove(user.id, *id); !removed) return err(removed.error());
    // A successful delete answers null.
    return json(nullptr);
  });

  // The session user is unnamed here: contents and versions are reached by identity or version id
  // alone.
  table.addForUser("protocol_templates.getContent", [contents](const SessionUser&, ArgReader& args) -> Result<json> {
    const auto identity = readIdentity(args);
    if (auto done = args.finish(); !done) return err(done.error());
    auto found = contents->getContent(*identity);
    if (!found) return err(found.error());
    return *found ? contentToJson(**found) : json(nullptr);
  });

  table.addForUser("protocol_templates.saveContent", [contents](const SessionUser&, ArgReader& args) -> Result<json> {
    const auto identity = readIdentity(args);
    const auto document = args.text("content", kDocumentRule);
    const auto selectedTemplate = args.optionalText("selectedTemplate", kNameRule);
    // edit is true when the flag is absent, and an absent selectedTemplate is passed on as
    // nullopt.
    const bool edit = args.flag("edit", true);
    if (auto done = args.finish(); !done) return err(done.error());
    auto saved = contents->save(*identity, *document, selectedTemplate, edit);
    if (!saved) return err(saved.error());
    // The answer bundles the stored content, the sanitized value from the use case, and the
    // version that was cut or null.
    return json{{"content", contentToJson(saved->content)},
                {"sanitized", saved->sanitized},
                {"versionCut", optionalVersion(saved->versionCut)}};
  });

  table.addForUser("protocol_templates.closeEditor", [contents](const SessionUser&, ArgReader& args) -> Result<json> {
    const auto identity = readIdentity(args);
    // The document is optional here, so an editor can be closed without one; the answer's content
    // is null when the use case reports none.
    const auto document = args.optionalText("content", kDocumentRule);
    if (auto done = args.finish(); !done) return err(done.error());
    auto closed = contents->closeEditor(*identity, document);
    if (!closed) return err(closed.error());
    return json{{"content", closed->content ? contentToJson(*closed->content) : json(nullptr)},
                {"sanitized", closed->sanitized},
                {"versionCut", optionalVersion(closed->versionCut)}};
  });

  table.addForUser("protocol_templates.getVersions", [contents](const SessionUser&, ArgReader& args) -> Result<json> {
    const auto identity = readIdentity(args);
    if (auto done = args.finish(); !done) return err(done.error());
    auto versions = contents->getVersions(*identity);
    if (!versions) return err(versions.error());
    json list = json::array();
    // The list passes false to versionToJson, while getVersion below passes true for a single
    // version.
    for (const auto& v : *versions) list.push_back(versionToJson(v, false));
    return list;
  });

  table.addForUser("protocol_templates.getVersion", [contents](const SessionUser&, ArgReader& args) -> Result<json> {
    const auto id = args.text("id", kIdRule);
    if (auto done = args.finish(); !done) return err(done.error());
    auto version = contents->getVersion(*id);
    if (!version) return err(version.error());
    return *version ? versionToJson(**version, true) : json(nullptr);
  });
}

}  // namespace caravell
