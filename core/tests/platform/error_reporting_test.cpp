/*
 * Runs the error reporting client against a local dev stack that collects whatever it receives.
 * The tests check how reported failures and forwarded log lines look when they arrive. Each test
 * starts the stack and silences console logging. TearDown detaches the reporting sink so no later
 * test logs into a client from an earlier one.
 */
#include <gtest/gtest.h>

#include "common/logger.hpp"
#include "devstack.hpp"
#include "platform/error_reporting.hpp"
#include "platform/http_client.hpp"

namespace caravell {
namespace {

class ErrorReportingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(stack.start());
    logging::configure({.console = false});
  }
  void TearDown() override { logging::setReportingSink(nullptr); }

  std::shared_ptr<ErrorReportingClient> attachClient() {
    // The client is installed as the logging sink, so log lines are sent along with events.
    auto client = std::make_shared<ErrorReportingClient>(ErrorReportingOptions{
        .address = stack.origin() + "/errors", .release = "0.8.0", .environment = "development", .channel = "beta"});
    logging::setReportingSink(client);
    return client;
  }

  devstack::Devstack stack;
};

TEST_F(ErrorReportingTest, ReportedFailuresArriveScrubbedAndTagged) {
  auto client = attachClient();
  client->setUser(ReportingUser{"u-1", "anna@praxis.at", "Anna"});
  // The path below the app's data folder and the mail address nested in the context are expected
  // to be scrubbed. The log line written next must arrive second.
  reportFailure("backups", makeFailure(FailureKind::Backup, "cannot write /home/a/com.orbenfeld.caravell/users/anna/x"),
                {{"recipient", {{"mail", "client@example.org"}}}});
  createLogger("app").info("mail to office@praxis.at sent");
  // flush waits up to five seconds for queued items to go out before the stack is polled.
  ASSERT_TRUE(client->flush(std::chrono::seconds(5)));

  const auto items = stack.errors().waitFor(2, std::chrono::seconds(5));
  ASSERT_EQ(items.size(), 2u);
  const auto& event = items[0];
  EXPECT_EQ(event["type"], "event");
  EXPECT_EQ(event["release"], "0.8.0");
  EXPECT_EQ(event["tags"]["release_channel"], "beta");
  EXPECT_EQ(event["tags"]["failureType"], "BackupFailure");
  EXPECT_EQ(event["exception"]["value"], "cannot write /home/a/com.orbenfeld.caravell/[redacted-path]");
  EXPECT_EQ(event["contexts"]["failure"]["recipient"]["mail"], "[email]") << "scrubbed at any depth";
  EXPECT_EQ(event["user"]["id"], "u-1");
  EXPECT_EQ(items[1]["type"], "log");
  // No user is set for the logger, which shows as user=-, and the address inside the message is
  // replaced as well.
  EXPECT_EQ(items[1]["message"], "[app] [user=-] mail to [email] sent");
}

TEST_F(ErrorReportingTest, WithoutAClientNothingIsSentAndLoggingGoesOn) {
  reportFailure("backups", makeFailure(FailureKind::Backup, "no client attached"));
  createLogger("app").error("still fine");
  // Nothing may arrive within 200 ms, and the logging calls above must go through without a sink.
  EXPECT_TRUE(stack.errors().waitFor(1, std::chrono::milliseconds(200)).empty());
}

TEST_F(ErrorReportingTest, AnUnreachableServiceCostsTheCallerNothing) {
  ErrorReportingClient client({.address = "http://127.0.0.1:1/errors", .release = "0.8.0"});
  client.captureEvent({{"message", "lost"}});
  // Sending to a closed local port must not reach the caller: flush still returns true within the
  // timeout.
  EXPECT_TRUE(client.flush(std::chrono::seconds(5)));
}

TEST(HttpClient, PlainHttpOnlyToLoopback) {
  const std::pair<const char*, bool> cases[] = {
      {"http://127.0.0.1:8080/x", true}, {"http://localhost/x", true},   {"http://[::1]:9/x", true},
      {"http://example.org/x", false},   {"http://127.0.0.1.evil.org/", false}, {"https://example.org", false},
  };
  for (const auto& [url, loopback] : cases) EXPECT_EQ(isLoopbackHttpUrl(url), loopback) << url;
  const auto refused = HttpClient{}.send({.url = "http://example.org/"});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().code, "INSECURE_URL");
}

}  // namespace
}  // namespace caravell
