#include <gtest/gtest.h>

#include "common/logger.hpp"
#include "runtime/command_table.hpp"
#include "support/recording_sink.hpp"

namespace caravell {
namespace {

using nlohmann::json;

// Every kind of failure a handler can answer: the unexpected ones reach error
// reporting once, with the command's name and none of its arguments; the
// expected ones never.
TEST(CommandFailureReporting, EachKindAnsweredIsReportedOnceOrNever) {
  for (const auto& info : allFailureKinds()) {
    testing::AttachedSink attached;
    CommandTable table;
    table.add("probe.fail", [&](ArgReader& args) -> Result<json> {
      (void)args.text("secret", {.maxLength = 100});
      if (auto done = args.finish(); !done) return err(done.error());
      return err(makeFailure(info.kind, "it broke"));
    });
    const auto answer = table.invoke("probe.fail", {{"secret", "anna@praxis.at"}});
    ASSERT_EQ(answer["ok"], false);
    const std::size_t expectedEvents = isExpectedFailure(makeFailure(info.kind)) ? 0 : 1;
    ASSERT_EQ(attached.sink->events.size(), expectedEvents) << info.name;
    if (expectedEvents == 0) continue;
    const auto& event = attached.sink->events[0];
    EXPECT_EQ(event["tags"]["failureType"], info.name);
    EXPECT_EQ(event["contexts"]["failure"], (json{{"command", "probe.fail"}}));
    EXPECT_EQ(event.dump().find("anna@praxis.at"), std::string::npos) << "arguments stay out of reports";
  }
}

TEST(CommandFailureReporting, AFailureReportedWhereItAroseIsNotReportedAgain) {
  testing::AttachedSink attached;
  CommandTable table;
  table.add("probe.fail", []() -> Result<json> {
    auto failure = makeFailure(FailureKind::Database, "disk I/O error");
    reportFailure("db.transaction", failure);
    return err(failure);
  });
  // An unexpected kind marked expected by its maker (an offline login) stays unreported.
  table.add("probe.offline", []() -> Result<json> {
    auto failure = makeFailure(FailureKind::Network, "offline");
    failure.expected = true;
    return err(failure);
  });
  EXPECT_EQ(table.invoke("probe.fail", json::object())["error"]["kind"], "DatabaseFailure");
  EXPECT_EQ(table.invoke("probe.offline", json::object())["ok"], false);
  ASSERT_EQ(attached.sink->events.size(), 1u);
  EXPECT_EQ(attached.sink->events[0]["tags"]["scope"], "db.transaction");
}

}  // namespace
}  // namespace caravell
