#pragma once
// Rows of editor_templates. Plain statements: the use cases decide which run together
// in one transaction (statements of a thread inside a transaction join it).
#include <optional>
#include <string>
#include <vector>

#include "common/result.hpp"
#include "db/database_client.hpp"
#include "features/protocol_templates/domain/protocol_template.hpp"
#include "platform/clock.hpp"

namespace caravell::protocol_templates {

class ProtocolTemplateRepository {
 public:
  ProtocolTemplateRepository(db::DatabaseClient& database, const Clock& clock) : database_(database), clock_(clock) {}

  // Stored order.
  Result<std::vector<ProtocolTemplate>> getByUserId(const std::string& userId);
  Result<std::vector<ProtocolTemplate>> getByType(const std::string& userId, TemplateType type);
  // Another user's template counts as absent.
  Result<std::optional<ProtocolTemplate>> getById(const std::string& userId, const std::string& id);

  // Inserts with a fresh id, both times now; answers the id.
  Result<std::string> insert(const std::string& userId, const std::string& name, TemplateType type,
                             const std::string& contentJson, bool isDefault);
  Result<void> write(const std::string& id, const std::string& name, TemplateType type,
                     const std::string& contentJson, bool isDefault);
  Result<void> clearDefaults(const std::string& userId, TemplateType type);
  Result<void> markDefault(const std::string& id);
  Result<void> remove(const std::string& id);
  // The oldest template of the scope becomes its default (the smaller id on a tie)
  // when the scope has templates and none is the default.
  Result<void> promoteFallbackDefault(const std::string& userId, TemplateType type);

  std::int64_t now() const;

 private:
  Result<std::vector<ProtocolTemplate>> select(std::string_view operation, std::string_view where,
                                               const db::Params& params);

  db::DatabaseClient& database_;
  const Clock& clock_;
};

}  // namespace caravell::protocol_templates
