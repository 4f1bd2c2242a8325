/*
 * Checks the pure backup rules without a database. It covers how backup file names are built from
 * local wall-clock time, which archive entry names are refused, and when a path counts as inside a
 * folder. It also checks the manifest's key order and version checks, and when an auto backup may
 * be skipped because its fingerprint matches. Each rule is driven through tables of cases, and
 * every failing case prints its own name.
 */
#include <gtest/gtest.h>

#include "features/backups/domain/archive_entry_rules.hpp"
#include "features/backups/domain/backup_names.hpp"
#include "features/backups/domain/manifest.hpp"
#include "features/backups/domain/snapshot_fingerprint.hpp"

namespace caravell::backups {
namespace {

TEST(BackupNamesTest, UseTheLocalWallClockMillisecondsAndTheSanitisedUser) {
  const TimeZone vienna("Europe/Vienna");
  // 2025-07-01 08:05:09.042 UTC is 10:05:09 in Vienna (summer time).
  const TimePoint instant = std::chrono::sys_days{std::chrono::year{2025} / 7 / 1} + std::chrono::hours{8} +
                            std::chrono::minutes{5} + std::chrono::seconds{9} + std::chrono::milliseconds{42};
  // The timestamp keeps only whole seconds of local time as fourteen digits, so the milliseconds
  // are dropped here.
  EXPECT_EQ(formatBackupTimestamp(instant, vienna), "20250701100509");
  const auto autoName = autoBackupFileName(instant, vienna, "0a1b2c");
  // The auto name adds an underscore, the three millisecond digits and the given suffix to the
  // timestamp.
  EXPECT_EQ(autoName, "caravell_20250701100509_0420a1b2c.db.enc");
  // The name body is 14 timestamp digits, 1 underscore, 3 millisecond digits and 6 suffix
  // characters, which makes 24.
  EXPECT_EQ(autoName.size() - std::string("caravell_").size() - std::string(".db.enc").size(), 24u);
  // The dot, the space and each of the two bytes of the non-ASCII letter become one underscore
  // each, which gives the double underscores in the expected name.
  EXPECT_EQ(fullBackupFileName(instant, vienna, "Dr. Anna M\xC3\xBCller"),
            "backup_20250701100509_Dr__Anna_M__ller.cvbackup");
}

TEST(ArchiveEntryRulesTest, RefusesAbsoluteTraversingAndOddNames) {
  struct Case {
    const char* name;
    bool suspicious;
  };
  // Absolute paths with either separator and drive letters, even without a slash, are refused. A
  // ".." segment is refused under either separator, including doubled separators, as are empty
  // names and names with a newline. Two dots inside a segment name and a lone "." segment are
  // accepted.
  const std::vector<Case> cases = {
      {"../evil", true},        {"/etc/passwd", true},          {"\\server\\share", true},
      {"C:\\Windows", true},    {"c:/Windows", true},           {"C:relative", true},
      {"payload/../../x", true}, {"payload//..//x", true},      {"payload\\..\\x", true},
      {"..", true},             {"", true},                     {"a\nb", true},
      {"payload/data/report..pdf", false}, {"payload/data/..hidden", false}, {"metadata.json", false},
      {"payload/data/files/a b.pdf", false}, {"payload/./data/x", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isSuspiciousArchiveEntryName(c.name), c.suspicious) << c.name;
}

// A prefix only counts when it ends at a separator, and ".." is resolved lexically first. So
// "a/../b" stays inside, "foo-bar" and a parent do not, and the folder itself with a trailing
// slash counts as inside.
TEST(ArchiveEntryRulesTest, ASiblingWhoseNameBeginsLikeTheFolderIsOutside) {
  EXPECT_TRUE(isPathInsideDir("/t/foo/x", "/t/foo"));
  EXPECT_TRUE(isPathInsideDir("/t/foo/", "/t/foo"));
  EXPECT_TRUE(isPathInsideDir("/t/foo/a/../b", "/t/foo/"));
  EXPECT_FALSE(isPathInsideDir("/t/foo-bar/x", "/t/foo"));
  EXPECT_FALSE(isPathInsideDir("/t/foo/../foo-bar", "/t/foo"));
  EXPECT_FALSE(isPathInsideDir("/t", "/t/foo"));
}

TEST(ManifestTest, WritesKeysInOrderAndReadsOnlyTheVersionsStrictly) {
  ManifestContent content;
  content.createdAtIso = "2025-01-01T11:00:00.000Z";
  content.numberOfProfiles = 3;
  content.fileCount = 2;
  content.integritySha256 = std::string(64, 'a');
  // The serialised form has a fixed key order and two-space indentation. The prefix check pins the
  // first four keys, and the key list below pins the rest after a round trip.
  const auto text = manifestJson(content);
  EXPECT_TRUE(text.starts_with("{\n  \"backupType\": \"full\",\n  \"createdAt\": \"2025-01-01T11:00:00.000Z\",\n"
                              "  \"frameworkVersion\": \"1\",\n  \"schemaVersion\": 1,\n"))
      << text;
  auto parsed = parseManifestJson(text);
  ASSERT_TRUE(parsed);
  std::vector<std::string> keys;
  for (const auto& [key, value] : parsed->items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"backupType", "createdAt", "frameworkVersion", "schemaVersion",
                                            "numberOfProfiles", "numberOfSessions", "numberOfAccElements",
                                            "fileCount", "zipEncryption", "integrity_sha256"}));

  struct Case {
    const char* text;
    std::optional<std::string_view> rejection;
  };
  // Only the two version fields are checked strictly: a non-empty string for frameworkVersion and
  // a number for schemaVersion. A non-integer schemaVersion and unknown keys are still accepted,
  // and a missing or mistyped field gives missing_version.
  const std::vector<Case> cases = {
      {"not json", "invalid_json"},
      {"[1, 2]", "not_an_object"},
      {"null", "not_an_object"},
      {"\"text\"", "not_an_object"},
      {R"({"frameworkVersion": "1", "schemaVersion": "1"})", "missing_version"},
      {R"({"frameworkVersion": "", "schemaVersion": 1})", "missing_version"},
      {R"({"frameworkVersion": 1, "schemaVersion": 1})", "missing_version"},
      {R"({"schemaVersion": 1})", "missing_version"},
      {R"({"frameworkVersion": "1", "schemaVersion": 1})", std::nullopt},
      {R"({"frameworkVersion": "1", "schemaVersion": 1.5, "extra": true})", std::nullopt},
  };
  for (const auto& c : cases) {
    auto result = parseManifestJson(c.text);
    if (c.rejection) {
      ASSERT_FALSE(result) << c.text;
      EXPECT_EQ(manifestRejectionReason(result.error()), *c.rejection) << c.text;
    } else {
      EXPECT_TRUE(result) << c.text;
    }
  }
}

TEST(SnapshotFingerprintTest, SkipsOnlyWhenTheStoredOneIsCompleteAndEqual) {
  const SnapshotFingerprint now{3, 10, 4, 1700000000, 7};
  struct Case {
    const char* name;
    std::optional<SnapshotFingerprint> stored;
    SnapshotFingerprint current;
    bool skip;
  };
  // A skip needs a stored fingerprint with all counts and the change counter present and equal to
  // the current one. An absent activity time may match only another absent one, as in the case
  // with no activity on either side.
  const std::vector<Case> cases = {
      {"no stored backup", std::nullopt, now, false},
      {"same state", now, now, true},
      {"both without activity", SnapshotFingerprint{0, 0, 0, std::nullopt, 0},
       SnapshotFingerprint{0, 0, 0, std::nullopt, 0}, true},
      {"only a protocol or document edited", now, SnapshotFingerprint{3, 10, 4, 1700000000, 8}, false},
      {"row from before the change counter", SnapshotFingerprint{3, 10, 4, 1700000000, std::nullopt},
       SnapshotFingerprint{3, 10, 4, 1700000000, std::nullopt}, false},
      {"a record edited, counts unchanged", now, SnapshotFingerprint{3, 10, 4, 1700000060}, false},
      {"activity appeared", SnapshotFingerprint{3, 10, 4, std::nullopt}, now, false},
      {"a session added", now, SnapshotFingerprint{3, 11, 4, 1700000000}, false},
      {"row from before the counts", SnapshotFingerprint{std::nullopt, std::nullopt, std::nullopt, 1700000000}, now,
       false},
      {"one count missing", SnapshotFingerprint{3, 10, std::nullopt, 1700000000}, now, false},
  };
  for (const auto& c : cases) EXPECT_EQ(shouldSkipAutoBackup(c.stored, c.current), c.skip) << c.name;
}

}  // namespace
}  // namespace caravell::backups
