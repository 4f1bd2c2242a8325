#pragma once
// Where features publish the seams others join through, keyed by the seam's
// type, so the runtime needs to know none of them. The owning feature provides
// its seam in its install; a feature that uses it installs after it and gets it
// there (a missing seam is a wrong install order: a programming error that throws
// at start-up). Seams live until `clear()`, which the core calls before the
// database and the event bus go.
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace caravell {

class SeamRegistry {
 public:
  template <class Seam>
  void provide(std::shared_ptr<Seam> seam) {
    if (!seam) throw std::logic_error(std::string("an empty seam was provided: ") + typeid(Seam).name());
    std::lock_guard lock(mutex_);
    if (!seams_.emplace(std::type_index(typeid(Seam)), seam).second) {
      throw std::logic_error(std::string("a seam was provided twice: ") + typeid(Seam).name());
    }
    order_.push_back(std::type_index(typeid(Seam)));
  }

  // The seam, or nothing when no feature provides it.
  template <class Seam>
  std::shared_ptr<Seam> find() const {
    std::lock_guard lock(mutex_);
    const auto it = seams_.find(std::type_index(typeid(Seam)));
    return it == seams_.end() ? nullptr : std::static_pointer_cast<Seam>(it->second);
  }

  template <class Seam>
  std::shared_ptr<Seam> get() const {
    auto seam = find<Seam>();
    if (!seam) throw std::logic_error(std::string("no feature provides the seam ") + typeid(Seam).name());
    return seam;
  }

  // Drops the seams, the last provided first.
  void clear() {
    std::unique_lock lock(mutex_);
    while (!order_.empty()) {
      auto seam = std::move(seams_[order_.back()]);
      seams_.erase(order_.back());
      order_.pop_back();
      lock.unlock();
      seam.reset();  // a seam's destructor may look up another one
      lock.lock();
    }
  }

 private:
  mutable std::mutex mutex_;
  std::map<std::type_index, std::shared_ptr<void>> seams_;
  std::vector<std::type_index> order_;
};

}  // namespace caravell
