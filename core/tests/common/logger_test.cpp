#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "common/logger.hpp"
#include "support/recording_sink.hpp"
#include "support/temp_dir.hpp"

namespace caravell {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class LoggerTest : public ::testing::Test {
 protected:
  void SetUp() override { logging::configure({.file = logFile(), .console = false}); }
  void TearDown() override {
    logging::setUserProvider(nullptr);
    logging::configure({.console = false});
  }
  std::filesystem::path logFile() const { return dir.path() / "logs" / "Caravell.log"; }
  std::string logText() {
    logging::flush();
    return readFile(logFile());
  }
  testing::TempDir dir;
};

TEST_F(LoggerTest, UserTagFollowsTheOpenDatabase) {
  std::optional<std::string> user;
  logging::setUserProvider([&] { return user; });
  const auto log = createLogger("auth-store");

  log.info("before login");
  user = "Dr. Anna Müller";
  log.info("logged in");
  user.reset();
  log.info("after logout");

  const auto text = logText();
  EXPECT_THAT(text, HasSubstr("[info] [auth-store] [user=-] before login"));
  // The name is sanitised: only ASCII letters, digits, "-" and "_" survive.
  EXPECT_THAT(text, HasSubstr("[auth-store] [user=Dr__Anna_M__ller] logged in"));
  EXPECT_THAT(text, HasSubstr("[auth-store] [user=-] after logout"));
  EXPECT_THAT(text, Not(HasSubstr("Müller")));
}

TEST_F(LoggerTest, ValuesAreJoinedAndDebugStaysOffTheFile) {
  const auto log = createLogger("db.transaction");
  log.debug("statement detail");
  log.warn("retrying", 3, "times", nlohmann::json{{"table", "profiles"}});
  const auto text = logText();
  EXPECT_THAT(text, Not(HasSubstr("statement detail")));
  EXPECT_THAT(text, HasSubstr(R"([warning] [db.transaction] [user=-] retrying 3 times {"table":"profiles"})"));
}

// Throws "outer" caused by "cause 1" … caused by "cause <total-1>".
[[noreturn]] void throwChain(int depth, int total) {
  if (depth == total - 1) throw std::runtime_error("cause " + std::to_string(depth));
  try {
    throwChain(depth + 1, total);
  } catch (...) {
    std::throw_with_nested(std::runtime_error(depth == 0 ? "outer" : "cause " + std::to_string(depth)));
  }
}

TEST_F(LoggerTest, ExceptionCauseChainsStopAfterFiveLinks) {
  std::exception_ptr chain;
  try {
    throwChain(0, 7);
  } catch (...) {
    chain = std::current_exception();
  }
  const auto rendered = renderLogged(chain);
  std::size_t links = 0;
  for (std::size_t at = rendered.text.find("caused by:"); at != std::string::npos;
       at = rendered.text.find("caused by:", at + 1)) {
    ++links;
  }
  EXPECT_EQ(links, 5u) << rendered.text;
  EXPECT_THAT(rendered.text, HasSubstr("std::_Nested_exception<std::runtime_error>: outer"));
  EXPECT_THAT(rendered.text, HasSubstr("cause 5"));
  EXPECT_THAT(rendered.text, Not(HasSubstr("cause 6")));
}

TEST_F(LoggerTest, FileRotatesAtTheSizeLimitKeepingOneOldFile) {
  const auto log = createLogger("rotation");
  const std::string filler(200, 'x');
  for (int i = 0; i < 600; ++i) log.info(filler, i);  // about 150 kB
  logging::flush();

  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(logFile().parent_path())) files.push_back(entry.path());
  ASSERT_EQ(files.size(), 2u) << "the current file and one rotated file";
  for (const auto& file : files) EXPECT_LE(std::filesystem::file_size(file), kLogFileMaxBytes) << file;
  EXPECT_THAT(readFile(logFile()), HasSubstr(filler + " 599"));
}

TEST_F(LoggerTest, RecordsBecomeEventsAndLogEntriesButDebugDoesNot) {
  testing::AttachedSink attached;
  const auto log = createLogger("settings-store");
  log.debug("noise");
  log.info("loaded");
  log.error("could not save", makeFailure(FailureKind::Database, "disk full"));

  ASSERT_EQ(attached.sink->logs.size(), 1u);
  EXPECT_EQ(attached.sink->logs[0]["level"], "info");
  EXPECT_EQ(attached.sink->logs[0]["attributes"]["scope"], "settings-store");
  ASSERT_EQ(attached.sink->events.size(), 1u);
  const auto& event = attached.sink->events[0];
  EXPECT_EQ(event["exception"]["type"], "DatabaseFailure");
  EXPECT_EQ(event["exception"]["value"], "disk full");
  EXPECT_EQ(event["tags"]["scope"], "settings-store");
  EXPECT_EQ(event["extra"]["message"], "[settings-store] [user=-] could not save DatabaseFailure: disk full");
}

TEST_F(LoggerTest, ReportFailureSendsOneEventPerFailure) {
  testing::AttachedSink attached;
  const auto failure = makeFailure(FailureKind::Backup, "archive unreadable");
  const Failure copy = failure;  // passed up through another layer

  reportFailure("backups", failure, {{"backupId", "b-1"}});
  reportFailure("backups", copy);
  reportFailure("backups", failure);

  ASSERT_EQ(attached.sink->events.size(), 1u);
  const auto& event = attached.sink->events[0];
  EXPECT_EQ(event["tags"]["failureCode"], "BACKUP_ERROR");
  EXPECT_EQ(event["tags"]["failureType"], "BackupFailure");
  EXPECT_EQ(event["tags"]["scope"], "backups");
  EXPECT_EQ(event["contexts"]["failure"]["backupId"], "b-1");
  EXPECT_EQ(event["exception"]["type"], "BackupFailure");
  EXPECT_THAT(event["message"].get<std::string>(), HasSubstr("reported failure: BackupFailure: archive unreadable"));
}

TEST_F(LoggerTest, ReportFailureDropsExpectedFailures) {
  testing::AttachedSink attached;
  auto offline = makeFailure(FailureKind::Network, "offline");
  offline.expected = true;
  reportFailure("auth", makeFailure(FailureKind::Validation, "name missing"));
  reportFailure("invoice-eml", makeFailure(FailureKind::InvoiceSend, "no pdf", "MISSING_PDF"));
  reportFailure("export", templateRowCapacityFailure(2, 4));
  reportFailure("auth", offline);
  EXPECT_TRUE(attached.sink->events.empty());

  reportFailure("invoice-eml", makeFailure(FailureKind::InvoiceSend, "opener broke", "OPENER_FAILED"));
  reportFailure("backups", makeFailure(FailureKind::BackupFileNotFound));
  reportFailure("future", makeFailure(FailureKind::Unexpected, "a kind nobody listed"));
  EXPECT_EQ(attached.sink->events.size(), 3u);
}

TEST_F(LoggerTest, ReportedCauseTravelsWithTheEvent) {
  testing::AttachedSink attached;
  std::exception_ptr cause;
  try {
    throw std::runtime_error("SQLITE_FULL");
  } catch (...) {
    cause = std::current_exception();
  }
  reportFailure("db.transaction", makeFailure(FailureKind::Database, "commit failed"), {}, cause);
  ASSERT_EQ(attached.sink->events.size(), 1u);
  EXPECT_EQ(attached.sink->events[0]["exception"]["cause"]["value"], "SQLITE_FULL");
  EXPECT_TRUE(attached.sink->events[0]["contexts"].empty());
}

}  // namespace
}  // namespace caravell
