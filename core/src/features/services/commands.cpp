/*
 * Registers the services.* commands. Each handler reads its arguments and calls finish before
 * touching data, then answers JSON. The catalog commands work through a CatalogRepository for the
 * requested kind, built per call from the shared Catalogs. services.bootstrap drives one
 * CatalogBootstrap shared across calls, which seeds both catalogs and the steps that join after
 * them; a data-reset event makes it forget what it did. services.taxRateChoices asks the optional
 * billing source and falls back to fixed rates.
 */
#include "features/services/commands.hpp"

#include "common/logger.hpp"
#include "features/services/application/catalog_bootstrap.hpp"
#include "features/services/application/catalog_seeding.hpp"
#include "features/services/catalog_entry_args.hpp"
#include "features/services/data/catalog_repository.hpp"
#include "features/services/services_json.hpp"

namespace caravell {
namespace {

using nlohmann::json;
using services::CatalogKind;
using services::CatalogRepository;

// The catalog a command is about: "kind" is read, and checked by finish().
class Catalogs {
 public:
  // Holds references, so the database and clock must outlive every registered command.
  Catalogs(db::DatabaseClient& database, const Clock& clock) : database_(database), clock_(clock) {}
  // Builds a new repository bound to the kind on every call.
  CatalogRepository of(CatalogKind kind) const { return CatalogRepository(database_, clock_, kind); }
  db::DatabaseClient& database() const { return database_; }

 private:
  db::DatabaseClient& database_;
  const Clock& clock_;
};

// A repository failure passes through unchanged; a success becomes the JSON list.
Result<json> entriesAnswer(Result<std::vector<services::CatalogEntry>> entries) {
  if (!entries) return err(entries.error());
  return services::catalogEntriesToJson(*entries);
}

}  // namespace

void registerServicesCommands(CommandTable& table, ServicesCommandDeps deps) {
  auto catalogs = std::make_shared<const Catalogs>(deps.database, deps.clock);
  const SessionContext* session = &deps.session;

  // Without a given AfterCatalogsSeeded, a default-built one is used, so the runner always has one
  // to call.
  auto afterSeeding = deps.afterSeeding ? deps.afterSeeding : std::make_shared<const services::AfterCatalogsSeeded>();
  auto bootstrap = std::make_shared<services::CatalogBootstrap>(
      [database = &deps.database, clock = &deps.clock, afterSeeding](const std::string& userId) {
        return services::seedCatalogs(*database, *clock, *afterSeeding, userId);
      });
  // A restore or a data deletion replaces the catalogs: the next bootstrap looks again.
  auto onReset = std::make_shared<EventBus::Subscription>(deps.events.subscribe([bootstrap](const AppEvent& event) {
    if (event.type == "data-reset") bootstrap->reset();
  }));

  table.addForUser("services.bootstrap", [bootstrap, onReset, session](const SessionUser& user, ArgReader& args) -> Result<json> {
    // Read before anything else, so the run is keyed to the login that was current when the call
    // began.
    const auto generation = session->generation();
    // finish runs before the session check, so malformed arguments are refused even for a stale
    // user.
    if (auto done = args.finish(); !done) return err(done.error());
    // The login that began after the user was read runs on its own call.
    if (auto current = session->user(); !current || current->id != user.id) {
      return err(makeFailure(FailureKind::Auth, "Not logged in", "NOT_LOGGED_IN"));
    }
    // True when this call seeded; false when it joined a running bootstrap or this login was
    // already done.
    auto ran = bootstrap->run(user.id, generation);
    if (!ran) {
      // Only unexpected failures are logged, but every failure is returned.
      if (!isExpectedFailure(ran.error())) createLogger("services").error("Failed to initialize service catalogs", ran.error());
      return err(ran.error());
    }
    return json{{"ran", *ran}};
  });

  // Seeds a single kind directly: no after-steps run and the bootstrap does not learn of it.
  table.addForUser("services.seedDefaultsIfNeeded", [catalogs](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto kind = services::readCatalogKind(args);
    if (auto done = args.finish(); !done) return err(done.error());
    auto repository = catalogs->of(*kind);
    auto seeded = services::seedCatalogDefaultsIfNeeded(catalogs->database(), repository, user.id);
    if (!seeded) return err(seeded.error());
    return json{{"seeded", *seeded}};
  });

  table.addForUser("services.getAll", [catalogs](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto kind = services::readCatalogKind(args);
    if (auto done = args.finish(); !done) return err(done.error());
    return entriesAnswer(catalogs->of(*kind).getAll(user.id));
  });

  table.addForUser("services.getActive", [catalogs](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto kind = services::readCatalogKind(args);
    if (auto done = args.finish(); !done) return err(done.error());
    return entriesAnswer(catalogs->of(*kind).getActive(user.id));
  });

  table.addForUser("services.getById", [catalogs](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto kind = services::readCatalogKind(args);
    const auto id = args.text("id", services::kEntryIdRule);
    if (auto done = args.finish(); !done) return err(done.error());
    auto entry = catalogs->of(*kind).getById(user.id, *id);
    if (!entry) return err(entry.error());
    // A missing entry answers null, not an error.
    return *entry ? services::catalogEntryToJson(**entry) : json(nullptr);
  });

  table.addForUser("services.search", [catalogs](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto kind = services::readCatalogKind(args);
    // Tabs or line breaks pasted into the search box find nothing, they are not refused.
    const auto query = args.text("query", {.maxLength = 200, .multiline = true});
    if (auto done = args.finish(); !done) return err(done.error());
    return entriesAnswer(catalogs->of(*kind).search(user.id, *query));
  });

  table.addForUser("services.create", [catalogs](const SessionUser& user, ArgReader& args) -> Result<json> {
    services::ServiceFieldErrors errors;
    const auto kind = services::readCatalogKind(args);
    // With no valid kind, the fields are read by the main rules so that finish can report the kind
    // and the fields together.
    auto data = services::readNewEntry(args, kind.value_or(CatalogKind::Main), errors);
    if (auto done = services::finishEntry(args, errors); !done) return err(done.error());
    // The owner comes from the session user, never from the arguments.
    data.userId = user.id;
    auto created = catalogs->of(*kind).create(data);
    if (!created) return err(created.error());
    return services::catalogEntryToJson(*created);
  });

  table.addForUser("services.update", [catalogs](const SessionUser& user, ArgReader& args) -> Result<json> {
    services::ServiceFieldErrors errors;
    const auto kind = services::readCatalogKind(args);
    const auto id = args.text("id", services::kEntryIdRule);
    const auto patch = services::readEntryPatch(args, kind.value_or(CatalogKind::Main), errors);
    if (auto done = services::finishEntry(args, errors); !done) return err(done.error());
    auto updated = catalogs->of(*kind).update(user.id, *id, patch);
    if (!updated) return err(updated.error());
    return services::catalogEntryToJson(*updated);
  });

  table.addForUser("services.delete", [catalogs](const SessionUser& user, ArgReader& args) -> Result<json> {
    const auto kind = services::readCatalogKind(args);
    const auto id = args.text("id", services::kEntryIdRule);
    if (auto done = args.finish(); !done) return err(done.error());
    if (auto removed = catalogs->of(*kind).remove(user.id, *id); !removed) return err(removed.error());
    // A successful deletion answers null.
    return json(nullptr);
  });

  table.addForUser("services.taxRateChoices", [source = deps.allowedVatPercentages](const SessionUser& user,
                                                                                   ArgReader& args) -> Result<json> {
    if (auto done = args.finish(); !done) return err(done.error());
    // With no source configured, noBillingAccountVatPercentages answers an empty optional and the
    // fallback rates follow.
    auto fromAccount = source ? source(user.id) : services::noBillingAccountVatPercentages(user.id);
    if (!fromAccount) {
      // The dialog still works with the standard rates.
      createLogger("services").warn("Could not read the billing account's VAT rates", fromAccount.error());
    }
    // A failed read counts as no account, so fromBillingAccount comes back false.
    const auto choices = services::taxRateChoices(fromAccount ? *fromAccount : std::nullopt);
    return json{{"percentages", choices.percentages}, {"fromBillingAccount", choices.fromBillingAccount}};
  });
}

}  // namespace caravell
