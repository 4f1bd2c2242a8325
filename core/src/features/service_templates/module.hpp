#pragma once
#include "db/database_client.hpp"
#include "features/services/domain/catalog_seams.hpp"
#include "platform/clock.hpp"
#include "runtime/feature_context.hpp"

namespace caravell::service_templates {

// Installs after services: its default templates are built from the seeded catalogs.
void install(FeatureContext& ctx);

// The step install adds to the catalog bootstrap: the default templates, once.
void joinCatalogBootstrap(services::AfterCatalogsSeeded& afterSeeding, db::DatabaseClient& database, const Clock& clock);

}  // namespace caravell::service_templates
