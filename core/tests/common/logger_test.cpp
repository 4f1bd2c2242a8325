/*
 * Tests the logging module: records from createLogger loggers written to the file set by
 * logging::configure, the user tag from setUserProvider, size-based rotation, capping of long
 * records, file permissions, and forwarding of records and failures to a ReportingSink. LoggerTest
 * points logging at a file in a temporary folder with console output off, and TearDown clears the
 * user provider and reconfigures without a file so no state leaks into the next test. logText
 * flushes first so every record written so far is in the file before it is read. Tests that
 * inspect forwarding attach a recording sink through AttachedSink.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "common/logger.hpp"
#include "common/text.hpp"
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

// The provider is consulted for each record, so one logger follows login and logout without being
// recreated; an empty optional is written as user=-.
TEST_F(LoggerTest, UserTagFollowsTheOpenDatabase) {
  std::optional<std::string> user;
  logging::setUserProvider([&] { return user; });
  const auto log = createLogger("auth-store");

  log.info("before login");
  // Each UTF-8 byte of the umlaut becomes an underscore, as do the dot and the space, so this name
  // is logged as Dr__Anna_M__ller.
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

// Values after the message are joined with spaces, JSON in its compact form; debug records do not
// reach the file with this configuration.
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

// The chain has six causes below outer; rendering keeps five caused by: links, so cause 5 appears
// and cause 6 does not. The outer line names the wrapper type that std::throw_with_nested creates.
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

// The test expects exactly two files after the burst, each no larger than kLogFileMaxBytes, with
// the last record in the current file.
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

// A 300,000-character value must be cut to kMaxLogRecordBytes plus the cap marker before the file,
// the sink's log entry and its events; the extra 60 bytes allow for the line prefix. The three
// records give three lines, but only the info record becomes a log entry, while the error and the
// reported failure each become an event.
TEST_F(LoggerTest, LongRecordsAreCappedBeforeTheFileAndTheReportsSeeThem) {
  testing::AttachedSink attached;
  const auto log = createLogger("auth");
  const std::string longName(300'000, 'n');
  log.info("display name", longName);
  log.error("could not save", makeFailure(FailureKind::Database, longName));
  reportFailure("auth", makeFailure(FailureKind::Unexpected, longName));

  std::istringstream lines(logText());
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count) {
    // The line pattern adds the time, the logger name and the level before the record.
    EXPECT_LE(line.size(), kMaxLogRecordBytes + kCapMarker.size() + 60) << line.substr(0, 80);
  }
  EXPECT_EQ(count, 3);
  ASSERT_EQ(attached.sink->logs.size(), 1u);
  ASSERT_EQ(attached.sink->events.size(), 2u);
  const auto message = attached.sink->logs[0]["message"].get<std::string>();
  EXPECT_EQ(message.size(), kMaxLogRecordBytes + kCapMarker.size());
  EXPECT_TRUE(message.starts_with("[auth] [user=-] display name nnn"));
  for (const auto& event : attached.sink->events) {
    EXPECT_LE(event["message"].get<std::string>().size(), kMaxLogRecordBytes + kCapMarker.size());
  }
}

// Throws from every call, as a broken reporting client might.
class ThrowingSink : public ReportingSink {
 public:
  void captureEvent(nlohmann::json) override { throw std::runtime_error("event lost"); }
  void captureLog(nlohmann::json) override { throw std::bad_alloc(); }
};

// A sink that throws, even bad_alloc, and a user provider that throws must not reach the caller;
// the file still receives every record, with the user written as - when the provider throws.
TEST_F(LoggerTest, AFailingReportNeverReachesTheCaller) {
  logging::setReportingSink(std::make_shared<ThrowingSink>());
  logging::setUserProvider([]() -> std::optional<std::string> { throw std::runtime_error("no database"); });
  const auto log = createLogger("backups");
  EXPECT_NO_THROW(log.info("started"));
  EXPECT_NO_THROW(log.error("failed", makeFailure(FailureKind::Backup, "disk full")));
  EXPECT_NO_THROW(reportFailure("backups", makeFailure(FailureKind::Backup, "archive unreadable")));
  // Detached before the file is read so later tests do not inherit the throwing sink.
  logging::setReportingSink(nullptr);

  const auto text = logText();
  EXPECT_THAT(text, HasSubstr("[backups] [user=-] started"));
  EXPECT_THAT(text, HasSubstr("[backups] [user=-] failed BackupFailure: disk full"));
  EXPECT_THAT(text, HasSubstr("reported failure: BackupFailure: archive unreadable"));
}

// The log may be the first thing written below a new data folder.
TEST(LogFiles, AreOwnerOnlyFromTheFirstRecordAndAfterEveryRotation) {
  testing::TempDir dir;
  const auto root = dir.path() / "data";
  const auto file = root / "logs" / "Caravell.log";
  const mode_t previousMask = ::umask(022);  // the usual mask would leave them readable by all
  // configure is expected to create the data and logs folders itself with mode 0700 and the file
  // with 0600, regardless of the 022 mask.
  logging::configure({.file = file, .console = false});
  const auto log = createLogger("rotation");
  log.info("first");
  logging::flush();
  const auto modeOf = [](const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777;
  };
  EXPECT_EQ(modeOf(root), 0700u);
  EXPECT_EQ(modeOf(root / "logs"), 0700u);
  EXPECT_EQ(modeOf(file), 0600u);

  const std::string filler(200, 'x');
  for (int i = 0; i < 400; ++i) log.info(filler, i);  // more than two files' worth
  logging::flush();
  // Every file in the folder, the rotated one included, must be 0600.
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(root / "logs")) {
    ++files;
    EXPECT_EQ(modeOf(entry.path()), 0600u) << entry.path();
  }
  EXPECT_EQ(files, 2u);
  // Reconfigured without a file so the next test does not write into this folder.
  logging::configure({.console = false});
  ::umask(previousMask);
}

// Info records become log entries scoped by the logger name, an error record with a Failure
// becomes an event typed by its kind, and the debug record produces neither.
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
  // The event carries the same text the file line shows after its time and level.
  EXPECT_EQ(event["extra"]["message"], "[settings-store] [user=-] could not save DatabaseFailure: disk full");
}

// Reporting is deduplicated per failure: a copy passed up through another layer counts as the same
// failure, so three calls send one event, which carries the context given on the first call.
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

// Expected failures, by kind, by code or by explicit flag, send nothing; unexpected ones,
// including BackupFileNotFound and an InvoiceSend with OPENER_FAILED, each send one.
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
  // The exception_ptr argument becomes the event's cause; with an empty context no contexts are
  // added.
  reportFailure("db.transaction", makeFailure(FailureKind::Database, "commit failed"), {}, cause);
  ASSERT_EQ(attached.sink->events.size(), 1u);
  EXPECT_EQ(attached.sink->events[0]["exception"]["cause"]["value"], "SQLITE_FULL");
  EXPECT_TRUE(attached.sink->events[0]["contexts"].empty());
}

}  // namespace
}  // namespace caravell
