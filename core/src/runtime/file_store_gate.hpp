#pragma once
// The user's stored documents change only through the documents feature, and are
// read as a whole only by a full backup. A backup shuts the gate while it copies
// the documents and takes the database snapshot, so the archive never misses a
// document the snapshot lists (or lists one it lacks); uploads and deletes wait
// at the gate meanwhile, and the backup waits for the ones already under way.
#include <mutex>
#include <shared_mutex>

namespace caravell {

class FileStoreGate {
 public:
  // Held by one upload or delete while it writes or removes a file and its row.
  std::shared_lock<std::shared_mutex> change() { return std::shared_lock(mutex_); }
  // As change(), without waiting: the lock owns nothing while the gate is shut.
  std::shared_lock<std::shared_mutex> tryChange() { return std::shared_lock(mutex_, std::try_to_lock); }
  // Held by the work that reads all documents at one moment.
  std::unique_lock<std::shared_mutex> freeze() { return std::unique_lock(mutex_); }

 private:
  std::shared_mutex mutex_;
};

}  // namespace caravell
