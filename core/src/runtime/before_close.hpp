#pragma once
// Work that must run before the window goes, such as the automatic backup.
// Bounded: a stuck task never keeps the practitioner from closing the program.
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

namespace caravell {

class BeforeCloseTasks {
 public:
  using Task = std::function<void(std::stop_token)>;

  ~BeforeCloseTasks();

  void add(std::string name, Task task);
  // Runs the tasks in order on a thread of their own and waits at most `limit`.
  // Answers whether all of them finished; the rest are asked to stop.
  bool run(std::chrono::milliseconds limit);
  // How often run() was called: lets the host see whether the page closed the window itself.
  std::size_t runCount() const { return runs_.load(); }

 private:
  std::mutex mutex_;
  std::vector<std::pair<std::string, Task>> tasks_;
  std::atomic<std::size_t> runs_ = 0;
  std::jthread runner_;
};

inline constexpr std::chrono::seconds kBeforeCloseLimit{15};

}  // namespace caravell
