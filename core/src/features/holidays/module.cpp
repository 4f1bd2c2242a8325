#include "features/holidays/module.hpp"

#include "features/feature_toggles/domain/feature_toggle_seams.hpp"
#include "features/holidays/commands.hpp"
#include "features/holidays/data/holiday_calendar_source.hpp"

namespace caravell::holidays {

// Holidays come from the public calendars at servers.holidays, with the build's key and
// calendar ids; the user's holidays switch (feature toggles) decides whether they are fetched.
void install(FeatureContext& ctx) {
  auto toggles = ctx.seams.get<feature_toggles::FeatureToggleSeams>();
  auto useCases = std::make_shared<HolidayUseCases>(HolidayUseCasesDeps{
      .database = ctx.database,
      .session = ctx.session,
      .clock = ctx.clock,
      .timeZone = ctx.timeZone,
      .source = std::make_shared<HolidayCalendarSource>(ctx.config.servers.holidays, ctx.config.holidays),
      .holidaysEnabled = [toggles](const std::string& userId) -> Result<bool> {
        auto read = toggles->read(userId);
        if (!read) return err(read.error());
        return read->holidaysEnabled;
      }});
  registerHolidaysCommands(ctx.commands, ctx.session, std::move(useCases));
}

}  // namespace caravell::holidays
