/*
 * Manages a user's protocol templates: listing, creating, updating, choosing the default,
 * removing, and seeding one built-in template per type. Every write runs in a database
 * transaction. Inside it, the code checks for name clashes among templates of the same type and
 * clears a type's defaults before marking a new one. Template content passes through
 * `checkDocument` before any transaction opens. Seeding runs once at a time per user: later
 * callers wait on the running call's shared future instead of seeding again.
 */
#include "features/protocol_templates/application/protocol_template_use_cases.hpp"

#include <algorithm>
#include <exception>

#include "common/logger.hpp"
#include "common/unicode_text.hpp"
#include "features/protocol_templates/domain/document_rules.hpp"

namespace caravell::protocol_templates {
namespace {

Failure notFound() {
  return makeFailure(FailureKind::NotFound, "Template not found", std::string(kTemplateNotFoundCode));
}

Failure duplicateName() {
  return makeFailure(FailureKind::Validation, "Template with this name already exists for this type",
                     std::string(kDuplicateTemplateNameCode));
}

// Whether another template of the scope (any id but `exceptId`) has a matching name.
bool nameClashes(const std::vector<ProtocolTemplate>& scope, const std::string& name, const std::string& exceptId) {
  // Names are compared with `templateNamesMatch`, not `==`.
  return std::ranges::any_of(scope, [&](const ProtocolTemplate& t) {
    return t.id != exceptId && templateNamesMatch(t.name, name);
  });
}

}  // namespace

ProtocolTemplateUseCases::ProtocolTemplateUseCases(db::DatabaseClient& database, const Clock& clock)
    : database_(database), repository_(database, clock) {}

Result<std::vector<ProtocolTemplate>> ProtocolTemplateUseCases::getAll(const std::string& userId) {
  return repository_.getByUserId(userId);
}

Result<std::vector<ProtocolTemplate>> ProtocolTemplateUseCases::getByType(const std::string& userId,
                                                                          TemplateType type) {
  return repository_.getByType(userId, type);
}

Result<std::optional<ProtocolTemplate>> ProtocolTemplateUseCases::getById(const std::string& userId,
                                                                          const std::string& id) {
  return repository_.getById(userId, id);
}

Result<bool> ProtocolTemplateUseCases::isNameTaken(const std::string& userId, const std::string& name,
                                                   TemplateType type, const std::optional<std::string>& excludeId) {
  auto scope = repository_.getByType(userId, type);
  if (!scope) return err(scope.error());
  // The name is not trimmed here, unlike in `create` and `update`, so it is compared exactly as
  // the caller passes it.
  return nameClashes(*scope, name, excludeId.value_or(""));
}

Result<ProtocolTemplate> ProtocolTemplateUseCases::create(const std::string& userId, NewTemplate input) {
  // Trimming comes before the clash check, so " Intake " is compared as "Intake".
  input.name = trimText(input.name);
  auto checked = checkDocument(input.contentJson);
  if (!checked) return err(checked.error());
  // An empty checked text is stored as "[]", the same content that seeding uses.
  input.contentJson = checked->text.empty() ? "[]" : std::move(checked->text);
  // The clash check, the clearing of defaults and the insert share one transaction.
  return database_.withTransaction([&](db::Transaction&) -> Result<ProtocolTemplate> {
    auto scope = repository_.getByType(userId, input.type);
    if (!scope) return err(scope.error());
    if (nameClashes(*scope, input.name, "")) return err(duplicateName());
    if (input.isDefault) {
      // The type's existing defaults are cleared first, so the new template is the only one left
      // marked in its type.
      if (auto cleared = repository_.clearDefaults(userId, input.type); !cleared) return err(cleared.error());
    }
    auto id = repository_.insert(userId, input.name, input.type, input.contentJson, input.isDefault);
    if (!id) return err(id.error());
    // The row is read back to return it as stored. A row missing right after the insert is
    // reported as a Database failure.
    auto created = repository_.getById(userId, *id);
    if (!created) return err(created.error());
    if (!*created) return err(makeFailure(FailureKind::Database, "Failed to create protocol template"));
    return std::move(**created);
  });
}

Result<ProtocolTemplate> ProtocolTemplateUseCases::update(const std::string& userId, TemplateChange change) {
  change.name = trimText(change.name);
  auto checked = checkDocument(change.contentJson);
  if (!checked) return err(checked.error());
  change.contentJson = std::move(checked->text);
  return database_.withTransaction([&](db::Transaction&) -> Result<ProtocolTemplate> {
    auto current = repository_.getById(userId, change.id);
    if (!current) return err(current.error());
    if (!*current) return err(notFound());
    const ProtocolTemplate& before = **current;

    // Moving a template to another type always drops its default flag, even when `isDefault` asks
    // for it. On an unchanged type, a template that is already the default stays the default, and
    // an `isDefault` of false cannot unset it.
    const bool moved = before.type != change.type;
    // The default of an unchanged type stays the default: a type that had one keeps one.
    const bool willBeDefault = !moved && (before.isDefault || change.isDefault.value_or(false));
    // The name is checked again only when the type changes or the new name no longer matches the
    // old one. The template's own id is excluded, so it never clashes with itself.
    const bool recheckName = moved || !templateNamesMatch(before.name, change.name);
    if (recheckName) {
      auto scope = repository_.getByType(userId, change.type);
      if (!scope) return err(scope.error());
      if (nameClashes(*scope, change.name, before.id)) return err(duplicateName());
    }
    // Other defaults are cleared only when this template newly becomes the default; an existing
    // default needs no clearing.
    if (willBeDefault && !before.isDefault) {
      if (auto cleared = repository_.clearDefaults(userId, change.type); !cleared) return err(cleared.error());
    }
    if (auto written = repository_.write(before.id, change.name, change.type, change.contentJson, willBeDefault);
        !written) {
      return err(written.error());
    }
    // This runs after the write, so the moved template no longer belongs to its old type when that
    // type gets a fallback default promoted.
    if (moved && before.isDefault) {
      if (auto promoted = repository_.promoteFallbackDefault(userId, before.type); !promoted) {
        return err(promoted.error());
      }
    }
    auto updated = repository_.getById(userId, before.id);
    if (!updated) return err(updated.error());
    if (!*updated) return err(notFound());
    return std::move(**updated);
  });
}

Result<ProtocolTemplate> ProtocolTemplateUseCases::setDefault(const std::string& userId, const std::string& id) {
  return database_.withTransaction([&](db::Transaction&) -> Result<ProtocolTemplate> {
    auto current = repository_.getById(userId, id);
    if (!current) return err(current.error());
    if (!*current) return err(notFound());
    // The type's defaults are cleared and then this template is marked, so calling this on the
    // current default leaves it the default.
    if (auto cleared = repository_.clearDefaults(userId, (*current)->type); !cleared) return err(cleared.error());
    if (auto marked = repository_.markDefault(id); !marked) return err(marked.error());
    auto updated = repository_.getById(userId, id);
    if (!updated) return err(updated.error());
    if (!*updated) return err(notFound());
    return std::move(**updated);
  });
}

Result<void> ProtocolTemplateUseCases::remove(const std::string& userId, const std::string& id) {
  return database_.withTransaction([&](db::Transaction&) -> Result<void> {
    // The existence check is scoped by `userId`, while `remove` uses only the id. Another user's
    // template therefore reports NotFound and is not deleted.
    auto current = repository_.getById(userId, id);
    if (!current) return err(current.error());
    if (!*current) return err(notFound());
    return repository_.remove(id);
  });
}

Result<std::vector<TemplateType>> ProtocolTemplateUseCases::seedDefaultsIfNeeded(const std::string& userId) {
  std::unique_lock lock(seedingMutex_);
  if (const auto running = seeding_.find(userId); running != seeding_.end()) {
    // The shared future is copied before unlocking, because the running call erases its map entry
    // when done.
    const auto shared = running->second;
    lock.unlock();
    // The wait happens outside the lock, so other users' seeding is not blocked.
    const auto& joined = shared.get();
    // A caller that joined a run created nothing itself.
    if (!joined) return err(joined.error());
    return std::vector<TemplateType>{};
  }
  std::promise<Result<std::vector<TemplateType>>> promise;
  // The run is registered before seeding starts, so any call for this user that arrives meanwhile
  // joins it.
  seeding_.emplace(userId, promise.get_future().share());
  lock.unlock();

  Result<std::vector<TemplateType>> outcome;
  // A thrown `std::exception` is turned into a failure, so the map entry is still erased and the
  // promise is still fulfilled for waiting callers.
  try {
    outcome = seed(userId);
  } catch (const std::exception& e) {
    outcome = err(makeFailure(FailureKind::Unexpected, std::string("Seeding protocol templates failed: ") + e.what()));
  }
  lock.lock();
  // The entry is erased before the promise is fulfilled. A call arriving after this starts a fresh
  // run, and that run skips types that already have templates.
  seeding_.erase(userId);
  lock.unlock();
  promise.set_value(outcome);
  return outcome;
}

Result<std::vector<TemplateType>> ProtocolTemplateUseCases::seed(const std::string& userId) {
  // Existing templates are read once. Each `create` runs in its own transaction, so one type's
  // failure does not undo the others.
  auto existing = repository_.getByUserId(userId);
  if (!existing) return err(existing.error());
  std::vector<TemplateType> created;
  std::optional<Failure> firstFailure;
  for (const auto type : kAllTemplateTypes) {
    // A type is skipped when it has any template at all, not only a default one.
    if (std::ranges::any_of(*existing, [type](const ProtocolTemplate& t) { return t.type == type; })) continue;
    auto made = create(userId, NewTemplate{.name = std::string(builtInTemplateName(type)),
                                           .type = type,
                                           .contentJson = "[]",
                                           .isDefault = true});
    if (made) {
      created.push_back(type);
      continue;
    }
    createLogger("protocol_templates")
        .warn("Failed to seed default protocol template", std::string(templateTypeName(type)), made.error().message);
    // The loop keeps going after a failure. Only the first failure is returned, and types created
    // before or after it stay created.
    if (!firstFailure) firstFailure = made.error();
  }
  if (firstFailure) return err(*firstFailure);
  return created;
}

}  // namespace caravell::protocol_templates
