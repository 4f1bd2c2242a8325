/*
 * Runs VaultStorageService against real files under a temporary folder and checks both what the
 * service returns and what lands on disk. Each test builds a Fixture and opens one or more
 * services on the same root. Scoped blocks end one instance before the next one opens. The timeout
 * test shows that a living instance keeps a second one from loading. The cases cover first start,
 * restarts, stale markers, undecryptable vaults, other read errors, lock timeouts, batches and
 * failed saves.
 */
#include "security/vault_storage_service.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/private_file.hpp"
#include "support/temp_dir.hpp"

namespace caravell::security {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Masking with perms::all keeps only the nine rwx bits, so set-uid or sticky bits cannot spoil a
// comparison. For example, a 0600 file compares equal to kOwnerFile.
fs::perms mode(const fs::path& p) { return fs::status(p).permissions() & fs::perms::all; }
constexpr auto kOwnerFile = fs::perms::owner_read | fs::perms::owner_write;

struct Fixture {
  testing::TempDir dir;
  // The root sits two folders below the temp folder, so the first test can check that the
  // intermediate "local" folder is also created owner-only.
  fs::path root = dir.path() / "local" / "com.orbenfeld.caravell";
  fs::path vaultFile = root / "caravell.vault";
  fs::path passphraseFile = root / ".vault-passphrase";

  // warnAfter is always half of giveUpAfter: the default 60'000ms gives 30'000ms, and the timeout
  // test's 200ms gives 100ms.
  VaultOptions options(std::chrono::milliseconds giveUpAfter = 60'000ms) const {
    return VaultOptions{.rootDir = root, .warnAfter = giveUpAfter / 2, .giveUpAfter = giveUpAfter};
  }
  // After this, saving fails: the vault's name is taken by a folder with something in it.
  void blockSaving() const {
    // The existing vault file must go first, since create_directories cannot make a folder where a
    // file stands.
    fs::remove(vaultFile);
    fs::create_directories(vaultFile / "blocked");
  }
};

// A root that does not exist yet must be created by ensureLoaded alone, with 0700 folders and 0600
// files.
TEST(VaultStorageServiceTest, FirstStartCreatesOwnerOnlyFolderPassphraseAndVault) {
  Fixture f;
  VaultStorageService vault(f.options());
  ASSERT_TRUE(vault.ensureLoaded());
  EXPECT_EQ(mode(f.root), fs::perms::owner_all);
  EXPECT_EQ(mode(f.root.parent_path()), fs::perms::owner_all);
  EXPECT_EQ(mode(f.passphraseFile), kOwnerFile);
  EXPECT_EQ(mode(f.vaultFile), kOwnerFile);
  const auto passphrase = readWholeFile(f.passphraseFile).value();
  // 44 is the base64 length of 32 bytes: ceil(32/3) = 11 groups of 4 characters, the last one
  // padded with '='.
  EXPECT_EQ(passphrase.size(), 44u);
  EXPECT_EQ(crypto::base64Decode(crypto::asText(passphrase))->size(), 32u);
}

// A removed key must stay gone after a new instance reads the file, not come back from older
// contents.
TEST(VaultStorageServiceTest, SurvivesARestartWithTombstonesHonoured) {
  Fixture f;
  {
    VaultStorageService vault(f.options());
    ASSERT_TRUE(vault.setString("auth_access_token", "eyJ.access"));
    // Non-ASCII bytes check that values round-trip byte for byte.
    ASSERT_TRUE(vault.setString("auth_refresh_token", "refresh-\xC3\xA4"));
    ASSERT_TRUE(vault.remove("auth_access_token"));
    EXPECT_EQ(vault.getString("auth_access_token"), std::nullopt);
  }
  const auto onDisk = readWholeFile(f.vaultFile).value();
  // "refresh" occurs in both the key and the value, so neither may be stored as readable text.
  EXPECT_EQ(std::string(crypto::asText(onDisk)).find("refresh"), std::string::npos);

  VaultStorageService again(f.options());
  EXPECT_EQ(again.getString("auth_access_token"), std::nullopt);
  EXPECT_EQ(again.getString("auth_refresh_token"), "refresh-\xC3\xA4");
  EXPECT_EQ(again.getString("never_written"), std::nullopt);
}

TEST(VaultStorageServiceTest, StaleMarkersAreRemovedAndTheVaultLoads) {
  Fixture f;
  {
    VaultStorageService vault(f.options());
    ASSERT_TRUE(vault.setString("k", "v"));
  }
  // A leftover lock file with some content in it.
  std::ofstream(f.root / "caravell.vault.lock") << "12345";
  // The nested entry means the temp marker can only go if it is removed recursively.
  fs::create_directories(f.root / "caravell.vault.tmp-dead" / "inner");
  // This name shares the vault's prefix but is no marker, and it must survive the cleanup.
  std::ofstream(f.root / "caravell.vaultish") << "not a marker";

  VaultStorageService vault(f.options());
  EXPECT_EQ(vault.getString("k"), "v");
  EXPECT_FALSE(fs::exists(f.root / "caravell.vault.lock"));
  EXPECT_FALSE(fs::exists(f.root / "caravell.vault.tmp-dead"));
  EXPECT_TRUE(fs::exists(f.root / "caravell.vaultish"));
}

// Each kind of damage leaves a vault that cannot be decrypted. The service must load an empty
// vault, lose the old value and accept new writes.
TEST(VaultStorageServiceTest, AVaultThatCannotBeDecryptedIsResetWithoutAnError) {
  const std::vector<std::pair<const char*, std::function<void(const Fixture&)>>> cases = {
      {"passphrase file deleted", [](const Fixture& f) { fs::remove(f.passphraseFile); }},
      {"vault overwritten", [](const Fixture& f) { std::ofstream(f.vaultFile, std::ios::trunc) << "garbage"; }},
      {"vault byte flipped",
       [](const Fixture& f) {
         auto bytes = readWholeFile(f.vaultFile).value();
         // Flips the lowest bit of the middle byte, e.g. bytes[50] of a 100-byte file.
         bytes[bytes.size() / 2] ^= 0x01;
         ASSERT_TRUE(writeFileAtomically(f.vaultFile, bytes));
       }},
  };
  for (const auto& [name, damage] : cases) {
    // A fresh fixture for each case, so the damage from one case never reaches the next.
    Fixture f;
    {
      VaultStorageService vault(f.options());
      ASSERT_TRUE(vault.setString("auth_refresh_token", "r"));
    }
    damage(f);
    VaultStorageService vault(f.options());
    EXPECT_TRUE(vault.ensureLoaded()) << name;
    EXPECT_EQ(vault.getString("auth_refresh_token"), std::nullopt) << name;
    EXPECT_TRUE(vault.setString("k", "v")) << name;
  }
}

TEST(VaultStorageServiceTest, OtherLoadErrorsKeepTheVaultAndThePassphrase) {
  Fixture f;
  {
    VaultStorageService vault(f.options());
    ASSERT_TRUE(vault.setString("auth_refresh_token", "r"));
  }
  const auto passphrase = readWholeFile(f.passphraseFile).value();
  const auto vaultBytes = readWholeFile(f.vaultFile).value();

  // An unreadable passphrase file is not a missing one: no new passphrase, no reset.
  const fs::path aside = f.root / "aside";
  fs::rename(f.passphraseFile, aside);
  fs::create_directories(f.passphraseFile);
  {
    VaultStorageService vault(f.options());
    const auto loaded = vault.ensureLoaded();
    ASSERT_FALSE(loaded);
    EXPECT_EQ(vault.getString("auth_refresh_token"), std::nullopt);
    // While nothing is loaded, writes are refused, so the vault cannot be overwritten with an
    // empty one.
    EXPECT_FALSE(vault.setString("k", "v"));
    EXPECT_EQ(readWholeFile(f.vaultFile).value(), vaultBytes);
  }
  // Puts the real passphrase back before damaging the vault file the same way.
  fs::remove(f.passphraseFile);
  fs::rename(aside, f.passphraseFile);

  // An unreadable vault file is kept as well.
  fs::rename(f.vaultFile, aside);
  fs::create_directories(f.vaultFile);
  {
    VaultStorageService vault(f.options());
    ASSERT_FALSE(vault.ensureLoaded());
    // A failed vault read must not produce a new passphrase.
    EXPECT_EQ(readWholeFile(f.passphraseFile).value(), passphrase);
  }
  fs::remove(f.vaultFile);
  fs::rename(aside, f.vaultFile);

  VaultStorageService vault(f.options());
  // With both files restored the old value loads, which shows that neither failure reset anything.
  EXPECT_EQ(vault.getString("auth_refresh_token"), "r");
}

TEST(VaultStorageServiceTest, AVaultHeldByAnotherProcessTimesOutWithoutReset) {
  Fixture f;
  VaultStorageService holder(f.options());
  ASSERT_TRUE(holder.setString("k", "v"));

  // The holder still owns the vault, so this instance can only wait until its 200ms run out.
  VaultStorageService waiting(f.options(200ms));
  const auto loaded = waiting.ensureLoaded();
  ASSERT_FALSE(loaded);
  EXPECT_NE(loaded.error().message.find("timed out"), std::string::npos) << loaded.error().message;
  // The timed-out instance must leave the holder's vault and its value alone.
  EXPECT_EQ(holder.getString("k"), "v");
}

TEST(VaultStorageServiceTest, ABatchSavesOnceAndAFailingBatchLeavesNothingBehind) {
  Fixture f;
  {
    VaultStorageService vault(f.options());
    ASSERT_TRUE(vault.setString("kept", "1"));
    // saveCount counts writes to disk: ten sets plus a nested remove inside one outer batch must
    // add exactly one.
    const auto savesBefore = vault.saveCount();
    ASSERT_TRUE(vault.batch([&]() -> Result<> {
      for (int i = 0; i < 10; ++i) {
        if (auto r = vault.setString("k" + std::to_string(i), "v"); !r) return r;
      }
      return vault.batch([&] { return vault.remove("kept"); });  // nested
    }));
    EXPECT_EQ(vault.saveCount(), savesBefore + 1);

    // Writes inside the batch succeed on their own, but the batch's error must roll all of them
    // back in memory.
    const auto failed = vault.batch([&]() -> Result<> {
      EXPECT_TRUE(vault.setString("half", "written"));
      EXPECT_TRUE(vault.remove("k0"));
      return err(FailureKind::Validation, "stop");
    });
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message, "stop");
    EXPECT_EQ(vault.getString("half"), std::nullopt);
    EXPECT_EQ(vault.getString("k0"), "v");

    // An inner batch that fails undoes only its own writes.
    ASSERT_TRUE(vault.batch([&]() -> Result<> {
      EXPECT_TRUE(vault.setString("outer", "1"));
      EXPECT_FALSE(vault.batch([&]() -> Result<> {
        EXPECT_TRUE(vault.setString("inner", "1"));
        throw std::runtime_error("boom");
      }));
      return {};
    }));
    EXPECT_EQ(vault.getString("outer"), "1");
    EXPECT_EQ(vault.getString("inner"), std::nullopt);
  }
  // A new instance shows what actually reached disk: the committed batch and none of the
  // rolled-back writes.
  VaultStorageService again(f.options());
  EXPECT_EQ(again.getString("k9"), "v");
  EXPECT_EQ(again.getString("kept"), std::nullopt);
  EXPECT_EQ(again.getString("half"), std::nullopt);
}

TEST(VaultStorageServiceTest, AFailedSaveIsReportedAndNothingChangesInMemory) {
  Fixture f;
  VaultStorageService vault(f.options());
  ASSERT_TRUE(vault.setString("auth_refresh_token", "r"));
  // From here on, every save fails.
  f.blockSaving();

  // The failed save is reported, and the in-memory value keeps its old "r".
  EXPECT_FALSE(vault.setString("auth_refresh_token", "new"));
  EXPECT_EQ(vault.getString("auth_refresh_token"), "r");
  EXPECT_FALSE(vault.remove("auth_refresh_token"));
  EXPECT_EQ(vault.getString("auth_refresh_token"), "r");
  EXPECT_FALSE(vault.batch([&] { return vault.remove("auth_refresh_token"); }));
  EXPECT_EQ(vault.getString("auth_refresh_token"), "r");
}

}  // namespace
}  // namespace caravell::security
