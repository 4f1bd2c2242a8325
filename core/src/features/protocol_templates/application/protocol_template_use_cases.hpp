#pragma once
// The template catalogue: every write that touches defaults runs in one transaction,
// so a type never ends up with two defaults or loses its only one. Seeding the
// built-in defaults is single-flight: callers during a run wait for it and share its outcome.
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "common/result.hpp"
#include "db/database_client.hpp"
#include "features/protocol_templates/data/protocol_template_repository.hpp"
#include "features/protocol_templates/domain/protocol_template.hpp"

namespace caravell::protocol_templates {

struct NewTemplate {
  std::string name;
  TemplateType type = TemplateType::Official;
  std::string contentJson = "[]";
  bool isDefault = false;
};

struct TemplateChange {
  std::string id;
  std::string name;
  TemplateType type = TemplateType::Official;
  std::string contentJson;
  // Only ever makes the template the default: the default of a type stays the default
  // until another one is chosen (a type change hands the role to the oldest remaining one).
  std::optional<bool> isDefault;
};

class ProtocolTemplateUseCases {
 public:
  ProtocolTemplateUseCases(db::DatabaseClient& database, const Clock& clock);

  Result<std::vector<ProtocolTemplate>> getAll(const std::string& userId);
  Result<std::vector<ProtocolTemplate>> getByType(const std::string& userId, TemplateType type);
  Result<std::optional<ProtocolTemplate>> getById(const std::string& userId, const std::string& id);
  Result<bool> isNameTaken(const std::string& userId, const std::string& name, TemplateType type,
                           const std::optional<std::string>& excludeId);

  // Names are stored trimmed; the content is checked by the caller.
  Result<ProtocolTemplate> create(const std::string& userId, NewTemplate input);
  Result<ProtocolTemplate> update(const std::string& userId, TemplateChange change);
  Result<ProtocolTemplate> setDefault(const std::string& userId, const std::string& id);
  Result<void> remove(const std::string& userId, const std::string& id);

  // Creates the built-in default of every type the user has no template of; a failed
  // type does not stop the others (the first failure is answered after all were tried).
  // Answers the types created.
  Result<std::vector<TemplateType>> seedDefaultsIfNeeded(const std::string& userId);

 private:
  Result<std::vector<TemplateType>> seed(const std::string& userId);

  db::DatabaseClient& database_;
  ProtocolTemplateRepository repository_;
  std::mutex seedingMutex_;
  std::map<std::string, std::shared_future<Result<std::vector<TemplateType>>>> seeding_;
};

}  // namespace caravell::protocol_templates
