/*
 * Runs the registered close-time tasks in order on one worker thread while the caller waits up to
 * a limit. On timeout the worker is asked to stop but left running; the next run() or the
 * destructor stops and joins it.
 */
#include "runtime/before_close.hpp"

#include <condition_variable>
#include <memory>

#include "common/logger.hpp"

namespace caravell {

BeforeCloseTasks::~BeforeCloseTasks() {
  if (runner_.joinable()) {
    runner_.request_stop();
    runner_.join();
  }
}

void BeforeCloseTasks::add(std::string name, Task task) {
  std::lock_guard lock(mutex_);
  tasks_.emplace_back(std::move(name), std::move(task));
}

bool BeforeCloseTasks::run(std::chrono::milliseconds limit) {
  ++runs_;
  std::vector<std::pair<std::string, Task>> tasks;
  {
    std::lock_guard lock(mutex_);
    // Copied under the lock, so a task added while this run goes on never touches the worker's
    // list.
    tasks = tasks_;
  }
  if (tasks.empty()) return true;
  // A run still going from an earlier close is asked to stop first.
  if (runner_.joinable()) {
    runner_.request_stop();
    runner_.join();
  }

  struct Progress {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
  };
  // Shared with the worker, so it can still mark itself finished after run() has returned on a
  // timeout.
  auto progress = std::make_shared<Progress>();
  runner_ = std::jthread([tasks, progress](std::stop_token stop) {
    const Logger log = createLogger("app.before-close");
    for (const auto& [name, task] : tasks) {
      if (stop.stop_requested()) break;
      try {
        task(stop);
      } catch (const std::exception& e) {
        log.error("task failed:", name, e);
      }
    }
    std::lock_guard lock(progress->mutex);
    progress->finished = true;
    progress->done.notify_all();
  });

  std::unique_lock lock(progress->mutex);
  const bool finished = progress->done.wait_for(lock, limit, [&] { return progress->finished; });
  if (!finished) {
    createLogger("app.before-close").warn("tasks before close did not finish in time; closing anyway");
    runner_.request_stop();
  }
  return finished;
}

}  // namespace caravell
