#pragma once
#include "runtime/feature_context.hpp"
#include "security/encryption_service.hpp"

namespace caravell::documents {

// Installs after auth (the file key), profiles and sessions (whose deletes take the
// owner's files along).
void install(FeatureContext& ctx);

// The same with the file key handed in (tests, where no login module runs).
void install(FeatureContext& ctx, const security::EncryptionService& encryption);

}  // namespace caravell::documents
