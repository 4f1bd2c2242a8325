/*
 * Keeps the vault's records in memory behind one recursive mutex and mirrors them to a single
 * encrypted snapshot file. The first getString, setString, batch or ensureLoaded loads it: create
 * the folder, take an exclusive flock, remove leftover entries, then read or create the
 * passphrase, derive the key with Argon2id, and decrypt and parse the snapshot. A file that is not
 * a valid snapshot is deleted together with the passphrase and recreated empty; any other failure
 * keeps the files and releases the lock. Each write outside a batch re-encrypts and rewrites the
 * whole file; a batch saves once and rolls back on failure.
 */
#include "security/vault_storage_service.hpp"

#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include <nlohmann/json.hpp>

#include "common/logger.hpp"
#include "crypto/aes_gcm.hpp"
#include "crypto/argon2.hpp"
#include "crypto/random.hpp"
#include "security/key_constants.hpp"
#include "platform/private_file.hpp"

namespace caravell::security {
namespace fs = std::filesystem;
using crypto::Bytes;
using crypto::ByteView;

namespace {

constexpr std::string_view kMagic = "CRVVAULT";
constexpr std::uint8_t kFormatVersion = 1;
// The eight magic bytes plus the one version byte, exactly what header() builds.
constexpr std::size_t kHeaderSize = 9;
constexpr crypto::Argon2Params kStretch{.iterations = 1, .memoryKiB = 8, .lanes = 1};
// Pause between non-blocking flock attempts; the warn and give-up limits come from VaultOptions.
constexpr auto kLockPoll = std::chrono::milliseconds(50);

const Logger& vaultLog() {
  static const Logger logger = createLogger("vault");
  return logger;
}

// Used both as the file prefix and as the AES-GCM associated data, so a changed magic or version
// byte makes an existing snapshot fail to open.
Bytes header() {
  Bytes out(kMagic.begin(), kMagic.end());
  out.push_back(kFormatVersion);
  return out;
}

// Every vault failure is reported with the Cache kind.
Failure vaultFailure(std::string message) { return makeFailure(FailureKind::Cache, std::move(message)); }

// Per-user keys carry the login name (hex-encoded, which no scrubber would
// recognise): logs show the field only.
std::string loggableKey(std::string_view key) {
  constexpr std::string_view kUserPrefix = "auth_user_";
  if (!key.starts_with(kUserPrefix)) return std::string(key);
  // The search starts after the prefix. Example: "auth_user_6162_token" finds the underscore
  // before "token", so the log shows the prefix, the marker and "_token"; a key with no later
  // underscore shows no field.
  const std::size_t fieldStart = key.find('_', kUserPrefix.size());
  const std::string_view field = fieldStart == std::string_view::npos ? "" : key.substr(fieldStart);
  return std::string(kUserPrefix) + "\xE2\x80\xA6" + std::string(field);
}

}  // namespace

// Why a load failed: a file that is not a vault of ours (reset it) or anything else (keep it).
struct VaultStorageService::LoadError {
  // True only when the files are to be deleted and recreated empty; false keeps them.
  bool unreadableVault;
  std::string message;
};

VaultStorageService::VaultStorageService(VaultOptions options) : options_(std::move(options)) {}

VaultStorageService::~VaultStorageService() {
  std::lock_guard lock(mutex_);
  // Clears every record's secret before the map is destroyed.
  for (auto& [key, value] : records_) value.clear();
  if (lockFd_ >= 0) ::close(lockFd_);  // closing drops the flock
}

Result<> VaultStorageService::ensureLoaded() {
  // Read before locking, so loadIfNeeded can tell whether another thread finished a load attempt
  // while this one waited.
  const std::size_t seen = loadAttempts_.load();
  std::lock_guard lock(mutex_);
  return loadIfNeeded(seen);
}

Result<> VaultStorageService::loadIfNeeded(std::size_t seenAttempts) {
  if (loaded_) return {};
  // A caller that waited through a failed attempt gets that failure instead of retrying at once; a
  // caller arriving afterwards reads the new count and tries afresh. This early answer does not
  // bump loadAttempts_.
  if (loadAttempts_.load() != seenAttempts && lastLoadFailure_) return err(*lastLoadFailure_);

  // Every exit after this point goes through finish, which records or clears the failure and bumps
  // the attempt count.
  const auto finish = [&](Result<> result) {
    lastLoadFailure_ = result ? std::nullopt : std::optional<Failure>(result.error());
    ++loadAttempts_;
    return result;
  };

  // 1. The root folder; a failure here shows again, more precisely, when the files are written.
  if (auto made = createPrivateDirectories(options_.rootDir); !made) {
    // Only warned about; the load carries on.
    vaultLog().warn("could not create the application folder:", made.error());
  }
  // Another process may have the vault open; wait for it within limits.
  if (auto locked = acquireLock(); !locked) return finish(locked);
  // 2. Markers and temporary files of earlier runs; ours are gone once we hold the lock.
  removeStaleMarkers();
  // 3. and 4.
  auto loaded = loadOrCreate();
  // Both files are deleted, so the second loadOrCreate makes a new passphrase and an empty
  // snapshot: every stored record is lost.
  if (!loaded && loaded.error().unreadableVault) {
    vaultLog().warn("vault could not be opened, starting with an empty one:", loaded.error().message);
    std::error_code ignored;
    fs::remove(options_.rootDir / kVaultFileName, ignored);
    fs::remove(options_.rootDir / kPassphraseFileName, ignored);
    loaded = loadOrCreate();
  }
  if (!loaded) {
    // Permissions, a full disk and the like: the vault may be fine, so it is kept as it is.
    ::close(lockFd_);
    lockFd_ = -1;
    key_.clear();
    records_.clear();
    return finish(err(vaultFailure("Vault could not be loaded: " + loaded.error().message)));
  }
  loaded_ = true;
  return finish({});
}

Result<> VaultStorageService::acquireLock() {
  // A lock already held is kept.
  if (lockFd_ >= 0) return {};
  const fs::path lockPath = options_.rootDir / kLockFileName;
  // O_CLOEXEC keeps a spawned child from inheriting the descriptor and with it the lock.
  const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return err(vaultFailure("Vault lock could not be opened: " + std::string(std::strerror(errno))));
  const auto started = std::chrono::steady_clock::now();
  bool warned = false;
  for (;;) {
    // Non-blocking attempts let the wait be bounded and reported; EWOULDBLOCK and EINTR retry, any
    // other error fails at once.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) break;
    if (errno != EWOULDBLOCK && errno != EINTR) {
      const std::string reason = std::strerror(errno);
      ::close(fd);
      return err(vaultFailure("Vault lock failed: " + reason));
    }
    const auto waited = std::chrono::steady_clock::now() - started;
    // With the defaults this warns once after 10 s and gives up after 60 s, which at 50 ms per
    // poll is about 1200 attempts.
    if (waited >= options_.giveUpAfter) {
      ::close(fd);
      return err(vaultFailure("Vault load timed out after " +
                              std::to_string(options_.giveUpAfter.count()) + " ms; another process holds it"));
    }
    if (!warned && waited >= options_.warnAfter) {
      warned = true;
      vaultLog().warn("vault load is taking longer than", options_.warnAfter.count(), "ms; another process holds it");
    }
    std::this_thread::sleep_for(kLockPoll);
  }
  // Kept open for the instance's life; closing it drops the flock.
  lockFd_ = fd;
  return {};
}

void VaultStorageService::removeStaleMarkers() {
  // "caravell.vault." matches entries such as "caravell.vault.tmp" but neither "caravell.vault"
  // nor "caravell.vault-lock".
  const std::string prefix = std::string(kVaultFileName) + ".";
  std::error_code ec;
  // A listing error ends the loop and is logged after it.
  for (fs::directory_iterator it(options_.rootDir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with(prefix)) continue;
    std::error_code removeError;
    // remove_all, since an entry may be a directory.
    fs::remove_all(it->path(), removeError);
    if (removeError) vaultLog().warn("could not remove a stale vault marker:", name, removeError.message());
  }
  if (ec) vaultLog().warn("could not list the application folder:", ec.message());
}

std::expected<void, VaultStorageService::LoadError> VaultStorageService::loadOrCreate() {
  using Error = std::unexpected<LoadError>;
  const fs::path passphrasePath = options_.rootDir / kPassphraseFileName;
  const fs::path vaultPath = options_.rootDir / kVaultFileName;

  // 3.1 The passphrase; a new one only when the file is missing, never when it is merely unreadable.
  crypto::SecretString passphrase;
  if (auto read = readWholeFile(passphrasePath)) {
    passphrase = crypto::SecretString(std::string(crypto::asText(*read)));
    // The read buffer is wiped once its text is held as a secret.
    crypto::wipe(read->data(), read->size());
  } else if (read.error() == std::errc::no_such_file_or_directory) {
    crypto::SecretBytes raw(32);
    try {
      fillRandom(std::span(raw.data(), raw.size()));
    } catch (const std::exception& e) {
      return Error(LoadError{false, e.what()});
    }
    // The passphrase is the Base64 text of the 32 bytes (44 characters), not the raw bytes.
    passphrase = crypto::SecretString(crypto::base64Encode(raw.view()));
    // Written before the snapshot, so a failure here leaves no snapshot sealed with a passphrase
    // that was not stored.
    if (auto written = writeFileAtomically(passphrasePath, passphrase.bytes()); !written) {
      return Error(LoadError{false, "could not write the vault passphrase: " + written.error()});
    }
  } else {
    return Error(LoadError{false, "could not read the vault passphrase: " + read.error().message()});
  }

  // A fixed salt, so the same passphrase gives the same key on every run.
  auto key = crypto::argon2id(passphrase.bytes(), crypto::asBytes(kVaultKeySalt), kStretch, crypto::kAesKeySize);
  if (!key) return Error(LoadError{false, key.error().message});

  // 3.2 The snapshot, created when missing.
  Records records;
  bool needsSave = false;
  auto file = readWholeFile(vaultPath);
  // A missing snapshot starts empty and is saved at the end.
  if (!file && file.error() == std::errc::no_such_file_or_directory) {
    needsSave = true;
  } else if (!file) {
    return Error(LoadError{false, "could not read the vault: " + file.error().message()});
  } else {
    const Bytes expectedHeader = header();
    // The size check comes first so std::equal never reads past a short file.
    if (file->size() < kHeaderSize || !std::equal(expectedHeader.begin(), expectedHeader.end(), file->begin())) {
      return Error(LoadError{true, "not a vault file of this format"});
    }
    // Fails on a wrong key or any change to header or ciphertext; both lead to a reset.
    auto plain = crypto::aesGcmOpen(key->view(), ByteView(*file).subspan(kHeaderSize), expectedHeader);
    if (!plain) return Error(LoadError{true, "the vault does not decrypt with this passphrase"});
    crypto::SecretString text{std::string(crypto::asText(*plain))};
    crypto::wipe(plain->data(), plain->size());
    // Parses without exceptions; bad JSON comes back discarded. The expected shape is an object
    // whose "clients" object maps client names to objects of Base64 values.
    const auto json = nlohmann::json::parse(text.view(), nullptr, false);
    if (json.is_discarded() || !json.is_object() || !json.contains("clients") || !json["clients"].is_object()) {
      return Error(LoadError{true, "the vault's contents are damaged"});
    }
    // 3.3 The client; created when missing.
    const auto client = json["clients"].find(kClientName);
    if (client == json["clients"].end()) {
      needsSave = true;
    } else if (!client->is_object()) {
      return Error(LoadError{true, "the vault's client is damaged"});
    } else {
      for (const auto& [name, value] : client->items()) {
        // A non-string or undecodable value marks the whole vault damaged, not just that record.
        auto decoded = value.is_string() ? crypto::base64Decode(value.get_ref<const std::string&>()) : std::nullopt;
        if (!decoded) return Error(LoadError{true, "a vault record is damaged"});
        records.emplace(name, crypto::SecretString(std::string(crypto::asText(*decoded))));
        crypto::wipe(decoded->data(), decoded->size());
      }
    }
  }

  // Key and records are taken only after the whole file checked out.
  key_ = std::move(*key);
  records_ = std::move(records);
  if (needsSave) {
    // A failed first save takes the commit back and, being no unreadable vault, leaves the files
    // alone.
    if (auto saved = saveLocked(); !saved) {
      key_.clear();
      records_.clear();
      return Error(LoadError{false, saved.error().message});
    }
  }
  return {};
}

Result<> VaultStorageService::saveLocked() {
  nlohmann::json client = nlohmann::json::object();
  // Values go in as Base64 so any bytes survive JSON; names are used as keys unchanged.
  for (const auto& [name, value] : records_) client[name] = crypto::base64Encode(value.bytes());
  crypto::SecretString text;
  try {
    text = crypto::SecretString(nlohmann::json{{"clients", {{std::string(kClientName), std::move(client)}}}}.dump());
  } catch (const nlohmann::json::exception&) {
    // Values are Base64 text, so only a record name can be invalid UTF-8 here.
    return err(vaultFailure("Vault could not be saved: a record key is not valid UTF-8"));
  }
  const Bytes head = header();
  auto sealed = crypto::aesGcmSeal(key_.view(), text.bytes(), head);
  if (!sealed) return err(vaultFailure("Vault could not be encrypted"));
  Bytes file = head;
  file.insert(file.end(), sealed->begin(), sealed->end());
  // Written atomically, so a reader finds the whole old or the whole new snapshot.
  if (auto written = writeFileAtomically(options_.rootDir / kVaultFileName, file); !written) {
    return err(vaultFailure("Vault could not be saved: " + written.error()));
  }
  // Counts successful saves only.
  ++saves_;
  return {};
}

std::optional<std::string> VaultStorageService::getString(std::string_view key) {
  const std::size_t seen = loadAttempts_.load();
  std::lock_guard lock(mutex_);
  if (auto loaded = loadIfNeeded(seen); !loaded) {
    vaultLog().warn("getString: vault unavailable:", loaded.error().message);
    return std::nullopt;
  }
  const auto it = records_.find(key);
  // A record cleared with an empty value reads as missing.
  if (it == records_.end() || it->second.empty()) return std::nullopt;
  return std::string(it->second.view());
}

Result<> VaultStorageService::setString(std::string_view key, std::string_view value) {
  const std::size_t seen = loadAttempts_.load();
  std::lock_guard lock(mutex_);
  if (auto loaded = loadIfNeeded(seen); !loaded) return loaded;
  // Inside a batch only memory changes; dirty_ makes the outermost batch save.
  if (batchDepth_ > 0) {
    records_.insert_or_assign(std::string(key), crypto::SecretString(value));
    dirty_ = true;
    return {};
  }
  std::optional<crypto::SecretString> previous;
  // Copied so a failed save can put the old value back.
  if (const auto it = records_.find(key); it != records_.end()) previous = it->second;
  records_.insert_or_assign(std::string(key), crypto::SecretString(value));
  if (auto saved = saveLocked(); !saved) {
    // What is read must be what is on the disk.
    if (previous) {
      records_.insert_or_assign(std::string(key), std::move(*previous));
    } else {
      // A key that was new is removed again.
      records_.erase(std::string(key));
    }
    return saved;
  }
  return {};
}

Result<> VaultStorageService::remove(std::string_view key) {
  // Writes the empty value, so the key stays in the snapshot with no content.
  auto cleared = setString(key, "");
  if (!cleared) {
    // The key goes through loggableKey, so a login name never reaches the log.
    vaultLog().error("remove: failed to clear secure-storage key; credential may persist", loggableKey(key),
                     cleared.error());
  }
  return cleared;
}

Result<> VaultStorageService::batch(const std::function<Result<>()>& fn) {
  const std::size_t seen = loadAttempts_.load();
  std::lock_guard lock(mutex_);
  if (auto loaded = loadIfNeeded(seen); !loaded) return loaded;

  // Each batch, nested or not, keeps its own copy, so a failing inner batch undoes only its own
  // writes.
  Records before = records_;
  const bool dirtyBefore = dirty_;
  ++batchDepth_;
  Result<> result;
  try {
    // Exceptions become failures so batchDepth_ is always decremented.
    result = fn();
  } catch (const std::exception& e) {
    result = err(FailureKind::Unexpected, std::string("Vault batch failed: ") + e.what());
  } catch (...) {
    result = err(FailureKind::Unexpected, "Vault batch failed");
  }
  --batchDepth_;

  if (!result) {
    records_ = before;
    // dirty_ is restored too, so writes the outer batch made before a failed inner one are still
    // saved.
    dirty_ = dirtyBefore;
  }
  // Only the outermost batch saves. Example: outer writes A, inner writes B; the inner end at
  // depth 1 saves nothing, the outer end at depth 0 saves both at once.
  if (batchDepth_ == 0 && dirty_) {
    dirty_ = false;
    if (auto saved = saveLocked(); !saved) {
      records_ = std::move(before);  // outside a batch memory always matches the disk
      // The failure of fn wins over the save failure when both happened.
      return result ? saved : result;
    }
  }
  return result;
}

std::size_t VaultStorageService::saveCount() const {
  // The mutex is mutable, so a const method can still lock it.
  std::lock_guard lock(mutex_);
  return saves_;
}

}  // namespace caravell::security
