#pragma once
// How many sessions profiles have: the one query other features use to count them.
#include <string>
#include <vector>

#include "common/result.hpp"
#include "db/database_client.hpp"
#include "features/profiles/domain/profile_seams.hpp"

namespace caravell::sessions {

// A few ids are looked up by the index; for a long list one pass over the sessions
// index is cheapest. Counts only the given profiles' sessions are asked for.
Result<profiles::SessionCounts> countSessionsByProfile(db::DatabaseClient& database,
                                                       const std::vector<std::string>& profileIds);

}  // namespace caravell::sessions
