#include "features/services/commands.hpp"

#include <memory>

#include "runtime/command_args.hpp"
#include "common/logger.hpp"
#include "features/services/application/catalog_bootstrap.hpp"
#include "features/services/application/catalog_seeding.hpp"
#include "features/services/data/catalog_repository.hpp"

namespace caravell {
namespace {

using nlohmann::json;
using services::CatalogKind;
using services::CatalogRepository;

Result<CatalogKind> requireKind(const json& args) {
  auto text = requireString(args, "kind");
  if (!text) return err(text.error());
  auto kind = services::parseCatalogKind(*text);
  if (!kind) {
    return err(makeFailure(FailureKind::Validation, "Missing or invalid argument: kind", "INVALID_ARGUMENTS"));
  }
  return *kind;
}

json entriesToJson(const std::vector<services::CatalogEntry>& entries) {
  json out = json::array();
  for (const auto& entry : entries) out.push_back(services::catalogEntryToJson(entry));
  return out;
}

// The user and kind every catalog command needs, and a repository for them.
struct CatalogCall {
  SessionUser user;
  CatalogRepository repository;
};

}  // namespace

void registerServicesCommands(CommandTable& table, ServicesCommandDeps deps) {
  auto* database = &deps.database;
  auto* session = &deps.session;
  const Clock* clock = &deps.clock;

  const auto call = [=](const json& args) -> Result<CatalogCall> {
    auto user = session->requireUser();
    if (!user) return err(user.error());
    auto kind = requireKind(args);
    if (!kind) return err(kind.error());
    return CatalogCall{std::move(*user), CatalogRepository(*database, *clock, *kind)};
  };

  auto bootstrap = std::make_shared<services::CatalogBootstrap>([database, clock](const std::string& userId) {
    return services::seedCatalogsAndTemplates(*database, *clock, userId);
  });
  // A restore or a data deletion replaces the catalogs: the next bootstrap looks again.
  auto onReset = std::make_shared<EventBus::Subscription>(deps.events.subscribe([bootstrap](const AppEvent& event) {
    if (event.type == "data-reset") bootstrap->reset();
  }));

  table.add("services.bootstrap", [bootstrap, onReset, session](const json&) -> Result<json> {
    const auto generation = session->generation();
    auto user = session->requireUser();
    if (!user) return err(user.error());
    auto ran = bootstrap->run(user->id, generation);
    if (!ran) {
      if (!isExpectedFailure(ran.error()))
        createLogger("services").error("Failed to initialize service catalogs", ran.error());
      return err(ran.error());
    }
    return json{{"ran", *ran}};
  });

  table.add("services.seedDefaultsIfNeeded", [call, database](const json& args) -> Result<json> {
    auto c = call(args);
    if (!c) return err(c.error());
    auto seeded = services::seedCatalogDefaultsIfNeeded(*database, c->repository, c->user.id);
    if (!seeded) return err(seeded.error());
    return json{{"seeded", *seeded}};
  });

  table.add("services.getAll", [call](const json& args) -> Result<json> {
    auto c = call(args);
    if (!c) return err(c.error());
    auto entries = c->repository.getAll(c->user.id);
    if (!entries) return err(entries.error());
    return entriesToJson(*entries);
  });

  table.add("services.getActive", [call](const json& args) -> Result<json> {
    auto c = call(args);
    if (!c) return err(c.error());
    auto entries = c->repository.getActive(c->user.id);
    if (!entries) return err(entries.error());
    return entriesToJson(*entries);
  });

  table.add("services.getById", [call](const json& args) -> Result<json> {
    auto c = call(args);
    if (!c) return err(c.error());
    auto id = requireString(args, "id");
    if (!id) return err(id.error());
    auto entry = c->repository.getById(c->user.id, *id);
    if (!entry) return err(entry.error());
    return *entry ? services::catalogEntryToJson(**entry) : json(nullptr);
  });

  table.add("services.search", [call](const json& args) -> Result<json> {
    auto c = call(args);
    if (!c) return err(c.error());
    auto query = requireString(args, "query");
    if (!query) return err(query.error());
    auto entries = c->repository.search(c->user.id, *query);
    if (!entries) return err(entries.error());
    return entriesToJson(*entries);
  });

  table.add("services.create", [call](const json& args) -> Result<json> {
    auto c = call(args);
    if (!c) return err(c.error());
    auto data = services::createDataFromJson(c->repository.kind(), c->user.id, args);
    if (!data) return err(data.error());
    auto created = c->repository.create(*data);
    if (!created) return err(created.error());
    return services::catalogEntryToJson(*created);
  });

  table.add("services.update", [call](const json& args) -> Result<json> {
    auto c = call(args);
    if (!c) return err(c.error());
    auto id = requireString(args, "id");
    if (!id) return err(id.error());
    auto patch = services::patchFromJson(c->repository.kind(), args);
    if (!patch) return err(patch.error());
    auto updated = c->repository.update(c->user.id, *id, *patch);
    if (!updated) return err(updated.error());
    return services::catalogEntryToJson(*updated);
  });

  table.add("services.delete", [call](const json& args) -> Result<json> {
    auto c = call(args);
    if (!c) return err(c.error());
    auto id = requireString(args, "id");
    if (!id) return err(id.error());
    if (auto removed = c->repository.remove(c->user.id, *id); !removed) return err(removed.error());
    return json(nullptr);
  });

  table.add("services.taxRateChoices", [session, source = deps.allowedVatPercentages](const json&) -> Result<json> {
    auto user = session->requireUser();
    if (!user) return err(user.error());
    auto fromAccount = source ? source(user->id) : services::noBillingAccountVatPercentages(user->id);
    if (!fromAccount) {
      // The dialog still works with the standard rates.
      createLogger("services").warn("Could not read the billing account's VAT rates", fromAccount.error());
    }
    const auto choices = services::taxRateChoices(fromAccount ? *fromAccount : std::nullopt);
    return json{{"percentages", choices.percentages}, {"fromBillingAccount", choices.fromBillingAccount}};
  });
}

}  // namespace caravell
