#pragma once
// The few session facts the clinical records need, read straight from the sessions
// table: the overview's sessions and which client a session belongs to.
#include <optional>
#include <string>
#include <vector>

#include "common/result.hpp"
#include "db/database_client.hpp"
#include "features/clinical/domain/overview.hpp"

namespace caravell::clinical {

// By date, then time.
Result<std::vector<OverviewSession>> overviewSessions(db::DatabaseClient& database, const std::string& userId,
                                                      const std::string& profileId);
// The client of a session of the user; nothing when there is none.
Result<std::optional<std::string>> sessionProfile(db::DatabaseClient& database, const std::string& userId,
                                                  const std::string& sessionId);
// When the client's profile was created; nothing when the user has no such profile.
Result<std::optional<std::int64_t>> profileCreatedAt(db::DatabaseClient& database, const std::string& userId,
                                                     const std::string& profileId);

}  // namespace caravell::clinical
