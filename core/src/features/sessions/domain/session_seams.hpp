#pragma once
// Where features built later join in on sessions (the calendar keeps appointments in
// step, protocols and documents remove what belongs to a deleted session). Each hook
// runs inside the session write's transaction, after the session's own rows are
// written (before they go, for a delete); a failure undoes the whole write. Work on
// files or other servers is handed back and runs only after the commit.
// With nothing registered, the writes touch only the session's own rows.
#include <functional>
#include <vector>

#include "common/result.hpp"
#include "features/sessions/domain/session.hpp"

namespace caravell::sessions {

// Must not throw; failures are its own to log.
using AfterSessionDeleted = std::function<void()>;

struct SessionSeams {
  std::vector<std::function<Result<void>(const Session& created)>> created;
  // Its day or start time changed (also when the number change renamed it).
  std::vector<std::function<Result<void>(const Session& before, const Session& after)>> scheduleChanged;
  // Its main or additional lines changed (a template applied, a line edited or removed).
  std::vector<std::function<Result<void>(const Session& session)>> servicesChanged;
  // Moved to another client; `before.profileId` is the origin.
  std::vector<std::function<Result<void>(const Session& before, const Session& after)>> transferred;
  // Before the session's rows go (its child rows cascade with it).
  std::vector<std::function<Result<AfterSessionDeleted>(const Session& session)>> deleteParticipants;
};

}  // namespace caravell::sessions
