// A restore killed at any moment leaves exactly the old data or exactly the new,
// once the login's recovery has run. The child is a fork that raises SIGKILL at
// one named moment; the parent then recovers and compares whole trees.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <map>

#include "features/backups/data/restore_swap.hpp"
#include "support/temp_dir.hpp"

namespace caravell::backups {
namespace {
namespace fs = std::filesystem;

using Tree = std::map<std::string, std::string>;

// Creates each file's subfolders before writing; an existing file is overwritten.
void writeTree(const fs::path& folder, const Tree& tree) {
  for (const auto& [relative, bytes] : tree) {
    fs::create_directories((folder / relative).parent_path());
    std::ofstream(folder / relative, std::ios::binary) << bytes;
  }
}

// Maps each regular file's generic relative path to its bytes; folders are skipped, so empty
// folders never count, and a missing folder gives an empty tree.
Tree readTree(const fs::path& folder) {
  Tree tree;
  if (!fs::exists(folder)) return tree;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    tree[entry.path().lexically_relative(folder).generic_string()] = {std::istreambuf_iterator<char>(in), {}};
  }
  return tree;
}

// Each tree has a file the other lacks, so a half-applied swap shows as a mixed tree.
const Tree kOld = {{"caravell.db", "old database"}, {"files/a.pdf", "old a"}, {"files/only-old.pdf", "x"}};
const Tree kNew = {{"caravell.db", "new database"}, {"files/a.pdf", "new a"}, {"files/sub/only-new.pdf", "y"}};
const Tree kBackups = {{"auto/caravell_20250101000000_000abcdef.db.enc", "auto backup"}};

class BackupCrashTest : public ::testing::Test {
 protected:
  testing::TempDir dir;
  fs::path root = dir.path() / "anna";

  void SetUp() override {
    // The fast style forks the child without re-running the test binary.
    GTEST_FLAG_SET(death_test_style, "fast");
    writeTree(root / "data", kOld);
    writeTree(root / "backups", kBackups);
  }

  // The whole restore as the program runs it, stopping dead at `point`.
  void restoreAndDieAt(std::string_view point) {
    // The hook kills the process when `RestoreSwap` reports reaching the named moment.
    RestoreSwap swap(root, [point](std::string_view reached) {
      if (reached == point) std::raise(SIGKILL);
    });
    auto staging = swap.prepareStaging();
    if (!staging) std::exit(2);
    // The map is sorted, so only `caravell.db` reaches staging before the kill.
    if (point == "mid-copy") {
      writeTree(*staging, {*kNew.begin()});
      std::raise(SIGKILL);
    }
    writeTree(*staging, kNew);
    // A plain exit makes `EXPECT_EXIT` fail, because it requires death by SIGKILL.
    if (!swap.swapIn() || !swap.commit()) std::exit(3);
    std::exit(0);
  }

  void expectOnly(const Tree& data, const std::string& point) {
    EXPECT_EQ(readTree(root / "data"), data) << point;
    EXPECT_EQ(readTree(root / "backups"), kBackups) << point << ": auto backups all there";
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"backups", "data"})) << point << ": no workspace left";
  }
};

TEST_F(BackupCrashTest, AKilledRestoreRecoversToExactlyOldOrNew) {
  struct Case {
    std::string point;
    bool endsNew;
  };
  // Kills up to the staged-in moment must recover to old; from the commit mark on, to new.
  const std::vector<Case> cases = {
      {"mid-copy", false},
      {std::string(kKillAfterJournal), false},
      {std::string(kKillAfterLiveAside), false},
      {std::string(kKillAfterStagedIn), false},
      {std::string(kKillAfterCommitMark), true},
      {std::string(kKillAfterOldRemoved), true},
  };
  for (const auto& c : cases) {
    // Each case rebuilds the old data and backups from scratch.
    fs::remove_all(root);
    SetUp();
    EXPECT_EXIT(restoreAndDieAt(c.point), ::testing::KilledBySignal(SIGKILL), "") << c.point;
    auto recovered = recoverInterruptedRestore(root);
    ASSERT_TRUE(recovered) << c.point << ": " << recovered.error().message;
    expectOnly(c.endsNew ? kNew : kOld, c.point);
    // A second recovery must find nothing left to do.
    EXPECT_EQ(recoverInterruptedRestore(root).value(), RecoveryOutcome::NothingToDo) << c.point;
  }
}

TEST_F(BackupCrashTest, ACompletedRestoreAndARolledBackOneLeaveNoTrace) {
  {
    RestoreSwap swap(root);
    writeTree(swap.prepareStaging().value(), kNew);
    ASSERT_TRUE(swap.swapIn());
    EXPECT_EQ(readTree(root / "data"), kNew);
    // Rolling back after `swapIn` must restore the old tree and leave no workspace.
    ASSERT_TRUE(swap.rollBack());
    expectOnly(kOld, "rolled back");
  }
  {
    RestoreSwap swap(root);
    writeTree(swap.prepareStaging().value(), kNew);
    ASSERT_TRUE(swap.swapIn());
    ASSERT_TRUE(swap.commit());
    expectOnly(kNew, "committed");
  }
  EXPECT_EQ(recoverInterruptedRestore(root).value(), RecoveryOutcome::NothingToDo);
}

}  // namespace
}  // namespace caravell::backups
