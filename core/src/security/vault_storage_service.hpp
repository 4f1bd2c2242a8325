#pragma once
// The vault: one encrypted snapshot file of text records for login material
// (tokens, offline and remember-me records, the device key).
//
// Files in the application's root folder:
//   caravell.vault       the snapshot: "CRVVAULT" 0x01, then IV ‖ AES-256-GCM ciphertext ‖ tag
//                        (the nine header bytes are authenticated too); the key is
//                        Argon2id (v0x13, 8 KiB, 1 iteration, 1 lane) of the passphrase
//   .vault-passphrase    Base64 of 32 random bytes, created on first use
//   caravell.vault-lock  held (flock) while this process has the vault open
//   caravell.vault.*     lock markers and temporary files of earlier runs, removed on load
//
// A zero-length value means "absent": records are cleared by writing an empty
// value. Every write outside a batch saves the whole snapshot; a batch saves once.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.hpp"
#include "crypto/bytes.hpp"

namespace caravell::security {

struct VaultOptions {
  std::filesystem::path rootDir;  // the application's local data directory
  // Waiting for another process that holds the vault: warn once, then give up.
  std::chrono::milliseconds warnAfter{10'000};
  std::chrono::milliseconds giveUpAfter{60'000};
};

class VaultStorageService {
 public:
  static constexpr std::string_view kVaultFileName = "caravell.vault";
  static constexpr std::string_view kPassphraseFileName = ".vault-passphrase";
  static constexpr std::string_view kLockFileName = "caravell.vault-lock";
  static constexpr std::string_view kClientName = "caravell";

  explicit VaultStorageService(VaultOptions options);
  ~VaultStorageService();
  VaultStorageService(const VaultStorageService&) = delete;
  VaultStorageService& operator=(const VaultStorageService&) = delete;

  // Loads the vault on first use; later calls answer at once. A failed load is
  // forgotten, so the next call tries again.
  Result<> ensureLoaded();

  // Nothing for a missing key, an empty value, or a vault that cannot be loaded.
  std::optional<std::string> getString(std::string_view key);
  // Saves the snapshot unless inside a batch; a failed save leaves the old value in place.
  Result<> setString(std::string_view key, std::string_view value);
  // Writes the empty value. A failure is logged with the key and answered, so a
  // caller clearing several records can go on and still report it.
  Result<> remove(std::string_view key);
  // Runs `fn` with saving held back and saves once when the outermost batch ends.
  // When `fn` fails (or throws), its writes are undone: no half-written records.
  // Batches nest; other threads wait until the batch ends.
  Result<> batch(const std::function<Result<>()>& fn);

  // Snapshots written by this instance (tests count saves with it).
  std::size_t saveCount() const;

 private:
  using Records = std::map<std::string, crypto::SecretString, std::less<>>;
  struct LoadError;

  // Call with the mutex held; `seenAttempts` is loadAttempts_ read before locking.
  Result<> loadIfNeeded(std::size_t seenAttempts);
  Result<> acquireLock();
  void removeStaleMarkers();
  std::expected<void, LoadError> loadOrCreate();
  Result<> saveLocked();

  VaultOptions options_;
  mutable std::recursive_mutex mutex_;
  bool loaded_ = false;
  int lockFd_ = -1;
  crypto::SecretBytes key_;
  Records records_;
  int batchDepth_ = 0;
  bool dirty_ = false;
  std::size_t saves_ = 0;
  // Callers that waited while a load failed share its failure instead of starting another.
  std::atomic<std::size_t> loadAttempts_ = 0;
  std::optional<Failure> lastLoadFailure_;
};

}  // namespace caravell::security
