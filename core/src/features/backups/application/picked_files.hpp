#pragma once
// Files the user picked to restore from, named to the page by a token: the page
// previews and restores by token and never sees or sends the path. A token holds
// for the login that picked it and for a limited time.
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "common/result.hpp"
#include "crypto/random.hpp"
#include "features/backups/application/backup_service.hpp"
#include "platform/clock.hpp"

namespace caravell::backups {

inline constexpr std::string_view kBackupPickExpired = "BACKUP_PICK_EXPIRED";
inline constexpr auto kPickedFileLifetime = std::chrono::minutes(30);
inline constexpr std::size_t kPickedFilesKept = 16;

class PickedFiles {
 public:
  std::string remember(PickedBackupFile file, std::uint64_t generation, TimePoint now) {
    std::lock_guard lock(mutex_);
    forgetOld(now);
    while (files_.size() >= kPickedFilesKept) files_.erase(oldest());
    std::string token = randomHex(16);
    files_[token] = Entry{std::move(file), generation, now};
    return token;
  }

  Result<PickedBackupFile> find(const std::string& token, std::uint64_t generation, TimePoint now) {
    std::lock_guard lock(mutex_);
    forgetOld(now);
    const auto it = files_.find(token);
    if (it == files_.end() || it->second.generation != generation) {
      auto failure = makeFailure(FailureKind::Backup, "Pick the backup file again", std::string(kBackupPickExpired));
      failure.expected = true;
      return err(failure);
    }
    return it->second.file;
  }

  void forget(const std::string& token) {
    std::lock_guard lock(mutex_);
    files_.erase(token);
  }

 private:
  struct Entry {
    PickedBackupFile file;
    std::uint64_t generation = 0;
    TimePoint pickedAt;
  };
  void forgetOld(TimePoint now) {
    std::erase_if(files_, [&](const auto& item) { return now - item.second.pickedAt > kPickedFileLifetime; });
  }
  std::map<std::string, Entry>::iterator oldest() {
    auto found = files_.begin();
    for (auto it = files_.begin(); it != files_.end(); ++it) {
      if (it->second.pickedAt < found->second.pickedAt) found = it;
    }
    return found;
  }

  std::mutex mutex_;
  std::map<std::string, Entry> files_;
};

}  // namespace caravell::backups
