/*
 * Exercises the diagnostics commands against a running dev stack whose error collector records
 * what the core sends. Each fixture test starts the stack, builds a core that logs to a file and
 * sends error reports, and then drives `diagnostics.log`, `diagnostics.trace`,
 * `diagnostics.config` and `diagnostics.sendFeedback` through `core->invoke`. The log file is read
 * back with `logText`, which flushes logging first. Collector payloads are read with `received`,
 * which destroys the core so its queue is sent; it can therefore only be the last step of a test.
 * The closing test checks `RateGate` directly with explicit time points.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/core.hpp"
#include "devstack.hpp"
#include "features/diagnostics/commands.hpp"
#include "features/diagnostics/domain/rate_gate.hpp"
#include "platform/http_client.hpp"
#include "platform/tracing.hpp"
#include "support/temp_dir.hpp"
#include "support/test_core.hpp"

namespace caravell {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

class DiagnosticsCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    // The core is built from `stack.origin()`, so the stack must be up first; `ASSERT_TRUE` stops
    // `SetUp` if it is not.
    ASSERT_TRUE(stack.start());
    core = testing::makeTestCore(dir.path(), {.serversOrigin = stack.origin(), .errorReports = true, .logToFile = true});
  }

  std::string logText() {
    // Records may still be buffered; without the flush, recent lines could be missing from the
    // file and the `find` checks would fail.
    logging::flush();
    std::ifstream in(core->paths().logFile());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Ends the core, which sends what is queued, and answers what the collector got.
  std::vector<json> received() {
    // After this `core` is null, so no test may call `core->invoke` once it has read what was
    // received.
    core.reset();
    return stack.errors().received();
  }

  // Keeps only the payloads whose "type" field matches, for example "event", "transaction" or
  // "feedback"; items without a "type" never match.
  static std::vector<json> ofType(const std::vector<json>& items, const char* type) {
    std::vector<json> out;
    for (const auto& item : items)
      if (item.value("type", "") == type) out.push_back(item);
    return out;
  }

  devstack::Devstack stack;
  testing::TempDir dir;
  std::unique_ptr<Core> core;
};

TEST_F(DiagnosticsCommands, PageRecordsLandInTheLogWithTheirScopeAndErrorsBecomeOneScrubbedEventEach) {
  const auto answer = core->invoke(
      "diagnostics.log",
      {{"records",
        {{{"level", "info"}, {"scope", "profiles-store"}, {"message", "list loaded"}},
         {{"level", "error"},
          {"scope", "app"},
          {"message", "caught rendering error: TypeError: x is undefined\n    in ProfileCard (for anna@praxis.at)"},
          {"repeats", 3},
          {"error", {{"name", "TypeError"}, {"message", "x is undefined"}}}},
         // The command table reported this one when it answered it.
         {{"level", "error"},
          {"scope", "profile-list-store"},
          {"message", "loading the profiles failed CommandError: disk I/O error"},
          {"coreFailure", true}}}},
       {"dropped", 7}});
  // The answer echoes three written records and the given `dropped` count of 7 without changing
  // it.
  ASSERT_EQ(answer["ok"], true) << answer;
  EXPECT_EQ(answer["value"], (json{{"written", 3}, {"dropped", 7}}));

  const auto log = logText();
  EXPECT_NE(log.find("[profiles-store] [user=-] list loaded"), std::string::npos);
  // The whole message is logged here, e-mail address included; the scrubbing is checked only on
  // the event sent to the collector.
  EXPECT_NE(log.find("[app] [user=-] caught rendering error: TypeError: x is undefined"), std::string::npos);
  // The `repeats` value of 3 shows up in the log as a count suffix.
  EXPECT_NE(log.find("(3 times)"), std::string::npos);
  // The `dropped` count from the page is written as its own record under the "page-log" scope.
  EXPECT_NE(log.find("[page-log] [user=-] page log records dropped: 7"), std::string::npos);
  EXPECT_NE(log.find("[profile-list-store] [user=-] loading the profiles failed"), std::string::npos);

  const auto events = ofType(received(), "event");
  // Only the error record without `coreFailure` becomes an event; the info record and the error
  // the core had already reported are logged but not sent.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["exception"]["type"], "TypeError");
  EXPECT_EQ(events[0]["tags"]["scope"], "app");
  EXPECT_EQ(events[0]["message"].get<std::string>().find("anna@praxis.at"), std::string::npos);
  // The address in the message is replaced by the "[email]" placeholder, and the text around it is
  // kept.
  EXPECT_NE(events[0]["message"].get<std::string>().find("in ProfileCard (for [email])"), std::string::npos);
  EXPECT_FALSE(events[0]["tags"].contains("release_channel")) << "only the desktop app tags its channel";
}

// Sends 100 batches of 100 error records each, 10,000 in all, and checks after every batch that
// another command still answers.
TEST_F(DiagnosticsCommands, TenThousandPageErrorsInASecondKeepTheCoreAnsweringAndTheLogUnderItsLimit) {
  std::int64_t written = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int batch = 0; batch < 100; ++batch) {
    json records = json::array();
    for (int i = 0; i < 100; ++i) {
      records.push_back({{"level", "error"},
                         {"scope", "global"},
                         {"message", "uncaught error: RangeError: loop " + std::to_string(batch * 100 + i)}});
    }
    const auto answer = core->invoke("diagnostics.log", {{"records", records}});
    ASSERT_EQ(answer["ok"], true);
    written += answer["value"]["written"].get<std::int64_t>();
    EXPECT_EQ(core->invoke("app.info", json::object())["ok"], true);
  }
  // `duration_cast` truncates to whole seconds, so the bound allows one more second than counted.
  // For example, a run of 2.7 s counts as 2 and allows 3 × `kPageRecordsPerSecond` written
  // records.
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LE(written, (seconds + 1) * static_cast<std::int64_t>(diagnostics::kPageRecordsPerSecond))
      << "the burst is capped";
  EXPECT_GT(written, 0);
  logging::flush();
  // Sums the sizes of every file in the log folder, rotated files included.
  std::uintmax_t onDisk = 0;
  for (const auto& entry : std::filesystem::directory_iterator(core->paths().logFile().parent_path()))
    onDisk += entry.file_size();
  // The limit allows `kLogFilesKept` + 1 full files plus one maximum-size record of slack.
  EXPECT_LE(onDisk, (kLogFilesKept + 1) * kLogFileMaxBytes + kMaxLogRecordBytes);
  // The records the gate held back are reported in the log as a drop count.
  EXPECT_NE(logText().find("page log records dropped:"), std::string::npos);
}

TEST_F(DiagnosticsCommands, BadRecordsAreRefusedWholeAndWriteNothing) {
  // Each case is broken in one way: an unknown level, a scope with a space and capitals, a
  // 9,000-character message, a negative `dropped`, and 101 records. The throttling test sends 100
  // records per call and expects them to be accepted.
  const json cases[] = {
      {{"records", {{{"level", "fatal"}, {"scope", "app"}, {"message", "x"}}}}},
      {{"records", {{{"level", "info"}, {"scope", "App Store"}, {"message", "x"}}}}},
      {{"records", {{{"level", "info"}, {"scope", "app"}, {"message", std::string(9'000, 'y')}}}}},
      {{"records", json::array({json{{"level", "info"}, {"scope", "app"}, {"message", "z"}}})}, {"dropped", -1}},
      {{"records", json(std::vector<json>(101, json{{"level", "info"}, {"scope", "app"}, {"message", "z"}}))}},
  };
  for (const auto& args : cases) {
    // The dump is cut to 200 characters so that the long-message case does not flood the failure
    // output.
    EXPECT_EQ(core->invoke("diagnostics.log", args)["error"]["code"], "INVALID_ARGUMENTS") << args.dump().substr(0, 200);
  }
  // Shows that the refused long message left no trace, since the whole call is refused rather than
  // partly written.
  EXPECT_EQ(logText().find("yyyy"), std::string::npos);
}

TEST_F(DiagnosticsCommands, ARouteChangeArrivesAtTheCollectorAsATransaction) {
  // With error reports enabled, this fixture's core reports a sample rate of 1.0 and no screenshot
  // support.
  EXPECT_EQ(core->invoke("diagnostics.config", json::object())["value"],
            (json{{"reporting", true}, {"screenshot", false}, {"sampleRate", 1.0}}));
  const auto answer = core->invoke(
      "diagnostics.trace",
      {{"spans", {{{"op", "navigation"}, {"name", "/profiles/:profileId"}, {"startMs", tracing::nowMs()}, {"durationMs", 42}}}}});
  ASSERT_EQ(answer["ok"], true) << answer;
  EXPECT_EQ(answer["value"]["sent"], 1);
  const auto transactions = ofType(received(), "transaction");
  ASSERT_EQ(transactions.size(), 1u);
  EXPECT_EQ(transactions[0]["transaction"], "/profiles/:profileId");
  EXPECT_EQ(transactions[0]["contexts"]["trace"]["op"], "navigation");
  // The span's `durationMs` of 42 becomes the gap between the transaction's start and end
  // timestamps.
  EXPECT_EQ(transactions[0]["timestamp"].get<std::int64_t>() - transactions[0]["start_timestamp"].get<std::int64_t>(), 42);
}

TEST_F(DiagnosticsCommands, OutgoingRequestsAreTracedAndOnlyOurServersGetTheHeader) {
  // Only the loopback origin and hosts equal to the given domain or below it qualify. The domain
  // in a path, appended to another host, or placed after a user-info "@" does not count.
  const std::pair<const char*, bool> cases[] = {
      {"http://127.0.0.1:9000/core/api", true},   {"https://api.orbenfeld.com/x", true},
      {"https://orbenfeld.com/", true},           {"https://evil.com/orbenfeld.com", false},
      {"https://orbenfeld.com.evil.com/", false}, {"https://user@orbenfeld.com.evil.com/", false},
      {"https://calendar.example.org/", false},
  };
  for (const auto& [url, ours] : cases) EXPECT_EQ(tracing::mayCarryTraceHeaders(url, "orbenfeld.com"), ours) << url;
  // Development traces every request; production traces one in five.
  EXPECT_EQ(tracing::sampleRateFor("development"), 1.0);
  EXPECT_EQ(tracing::sampleRateFor("production"), 0.2);

  (void)HttpClient{}.send({.url = stack.origin() + "/core/api/health?user=anna@praxis.at"});
  const auto transactions = ofType(received(), "transaction");
  // The collector may hold other transactions, so the health call is looked up by its name: method
  // plus URL without the query.
  const auto health = std::ranges::find_if(transactions, [&](const json& t) {
    return t["transaction"] == "GET " + stack.origin() + "/core/api/health";
  });
  ASSERT_NE(health, transactions.end()) << "traced, without the query";
  EXPECT_EQ((*health)["contexts"]["trace"]["op"], "http.client");
}

TEST_F(DiagnosticsCommands, FeedbackIsSentScrubbedAndAFailedSendIsSaid) {
  const auto sent = core->invoke("diagnostics.sendFeedback",
                                 {{"message", "Rechnung für Anna (anna@praxis.at, AT61 1904 3002 3457 3201) hängt"},
                                  {"email", "therapeut@praxis.at"}});
  ASSERT_EQ(sent["ok"], true) << sent;
  // A screenshot request fails in this headless core, and nothing from it reaches the collector.
  const auto screenshot = core->invoke("diagnostics.sendFeedback", {{"message", "x"}, {"screenshot", true}});
  EXPECT_EQ(screenshot["ok"], false) << "serve has no window to capture";
  // A message of only spaces counts as empty.
  EXPECT_EQ(core->invoke("diagnostics.sendFeedback", {{"message", "  "}})["error"]["code"], "INVALID_ARGUMENTS");
  EXPECT_EQ(core->invoke("diagnostics.sendFeedback", {{"message", "x"}, {"email", "nope"}})["error"]["code"],
            "INVALID_ARGUMENTS");

  // While the collector is marked down, a send fails with a code flagged as expected; the
  // collector is brought back before `received` runs.
  stack.errors().setDown(true);
  const auto failed = core->invoke("diagnostics.sendFeedback", {{"message", "noch einmal"}});
  EXPECT_EQ(failed["error"]["code"], "FEEDBACK_NOT_SENT");
  EXPECT_EQ(failed["error"]["expected"], true);
  stack.errors().setDown(false);

  const auto feedback = ofType(received(), "feedback");
  // Only the first send arrives: the screenshot request, the invalid ones and the one sent while
  // the collector was down all left nothing.
  ASSERT_EQ(feedback.size(), 1u);
  // The e-mail address and the account number in the message text are replaced by placeholders.
  EXPECT_EQ(feedback[0]["message"], "Rechnung für Anna ([email], [iban]) hängt");
  // The contact address given as a separate field is not scrubbed.
  EXPECT_EQ(feedback[0]["contact_email"], "therapeut@praxis.at") << "the address the user gave for an answer";
}

TEST(RateGate, LetsThroughAFixedNumberPerSecondAndCountsTheRest) {
  // The gate is built with a limit of 3 per second.
  diagnostics::RateGate gate(3);
  const auto start = diagnostics::RateGate::Clock::now();
  int passed = 0;
  // Ten calls spaced 10 ms apart all fall within one second: the first 3 pass and 7 are counted as
  // dropped.
  for (int i = 0; i < 10; ++i) passed += gate.admit(start + 10ms * i);
  EXPECT_EQ(passed, 3);
  EXPECT_EQ(gate.takeDropped(), 7u);
  // `takeDropped` resets the count, so a second call returns 0.
  EXPECT_EQ(gate.takeDropped(), 0u);
  // One second after the start a new window begins, and admission works again.
  EXPECT_TRUE(gate.admit(start + 1s));
}

}  // namespace
}  // namespace caravell
