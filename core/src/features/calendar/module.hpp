#pragma once
// The calendar: appointments, recurring masters and the session appointments kept in
// step with their sessions through the session and client seams.
#include <memory>

#include "features/calendar/application/calendar_use_cases.hpp"
#include "features/sessions/domain/session_seams.hpp"
#include "runtime/feature_context.hpp"

namespace caravell::calendar {

void install(FeatureContext& ctx);
// The appointment follows its session: linked on create, moved, retitled and re-ended on
// a services change, reassigned on transfer, deleted with it.
void joinSessionSeams(sessions::SessionSeams& seams, std::shared_ptr<CalendarUseCases> useCases);

}  // namespace caravell::calendar
