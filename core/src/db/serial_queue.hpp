#pragma once
// A one-lane queue: tasks run strictly one at a time, in the order they were
// enqueued, on the queue's own thread. A task that fails or throws settles its
// own future and the next task starts as usual.
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>

namespace caravell {

class SerialQueue {
 public:
  SerialQueue();
  // Runs what was already accepted, then stops.
  ~SerialQueue();
  SerialQueue(const SerialQueue&) = delete;
  SerialQueue& operator=(const SerialQueue&) = delete;

  // The future carries the task's own outcome (its value or its exception).
  // A task must not wait for another task of the same queue: that task cannot
  // start before it ends.
  template <class F>
  auto enqueue(F task) -> std::future<std::invoke_result_t<F&>> {
    using R = std::invoke_result_t<F&>;
    auto packaged = std::make_shared<std::packaged_task<R()>>(std::move(task));
    auto future = packaged->get_future();
    push([packaged] { (*packaged)(); });
    return future;
  }

  // True on the queue's own thread, that is inside a running task.
  bool isRunningTask() const { return std::this_thread::get_id() == workerId_; }

 private:
  // Shared with the worker thread, so a queue released by its own last task
  // leaves the thread something valid to finish on.
  struct State {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    bool stopping = false;
  };
  static void run(const std::shared_ptr<State>& state);
  void push(std::function<void()> job);

  std::shared_ptr<State> state_ = std::make_shared<State>();
  std::thread worker_;
  std::thread::id workerId_;
};

std::shared_ptr<SerialQueue> createSerialQueue();

}  // namespace caravell
