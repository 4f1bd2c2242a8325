/*
 * Checks that exportWriteBytes creates missing folders, replaces an existing file and leaves no
 * temporary file behind. It also checks that only the owner may read and write the result, and
 * that a failed write keeps what was there. composeAppleMail is expected to refuse on this build.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/export_file.hpp"
#include "platform/mail.hpp"
#include "platform/private_file.hpp"
#include "support/temp_dir.hpp"

namespace caravell {
namespace {

namespace fs = std::filesystem;

// Copies the characters of text into a byte vector for writing and comparing.
std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

TEST(ExportTest, CreatesMissingFoldersAndReplacesAnExistingFile) {
  testing::TempDir dir;
  const fs::path target = dir.path() / "neu" / "Ordner" / "Rechnung 2024-001.pdf";
  ASSERT_TRUE(exportWriteBytes(target, bytesOf("first")));
  ASSERT_TRUE(exportWriteBytes(target, bytesOf("second")));
  EXPECT_EQ(readWholeFile(target).value(), bytesOf("second"));
  // The mode is masked to its permission bits and must be exactly owner read and write.
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  // No temporary file left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(target.parent_path()), fs::directory_iterator()), 1);
}

TEST(ExportTest, AFailedWriteLeavesTheOldFileWhole) {
  testing::TempDir dir;
  std::ofstream(dir.path() / "blocker") << "a file where a folder should be";
  // A plain file where a folder is needed makes creating the parent fail, and the message carries
  // that prefix.
  const auto noParent = exportWriteBytes(dir.path() / "blocker" / "out.pdf", bytesOf("x"));
  ASSERT_FALSE(noParent);
  EXPECT_TRUE(noParent.error().message.starts_with("create parent failed: ")) << noParent.error().message;

  // The target is a folder: the write fails and what was there stays.
  fs::create_directories(dir.path() / "taken" / "inside");
  const auto taken = exportWriteBytes(dir.path() / "taken", bytesOf("x"));
  ASSERT_FALSE(taken);
  EXPECT_TRUE(taken.error().message.starts_with("write failed: ")) << taken.error().message;
  EXPECT_TRUE(fs::is_directory(dir.path() / "taken" / "inside"));
  // Only blocker and taken remain in the folder, so neither failed write left a file behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

TEST(MailTest, AppleMailIsOnlyAvailableOnMacOs) {
  // Expects the refusal named in the message and no default mail handler id.
  const auto composed = composeAppleMail({.to = "a@b.at", .subject = "Rechnung", .body = "", .attachmentPaths = {}});
  ASSERT_FALSE(composed);
  EXPECT_EQ(composed.error().message, "mail_compose_apple_mail is only available on macOS");
  EXPECT_EQ(defaultMailHandlerBundleId(), std::nullopt);
}

}  // namespace
}  // namespace caravell
