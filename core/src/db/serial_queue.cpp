#include "db/serial_queue.hpp"

namespace caravell {

SerialQueue::SerialQueue() : worker_([state = state_] { run(state); }), workerId_(worker_.get_id()) {}

SerialQueue::~SerialQueue() {
  {
    std::lock_guard lock(state_->mutex);
    state_->stopping = true;
  }
  state_->wake.notify_all();
  if (!worker_.joinable()) return;
  if (isRunningTask()) {
    worker_.detach();  // released by its own task: the thread drains and ends by itself
    return;
  }
  worker_.join();
}

void SerialQueue::push(std::function<void()> job) {
  {
    std::lock_guard lock(state_->mutex);
    state_->jobs.push_back(std::move(job));
  }
  state_->wake.notify_one();
}

void SerialQueue::run(const std::shared_ptr<State>& state) {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(state->mutex);
      state->wake.wait(lock, [&] { return state->stopping || !state->jobs.empty(); });
      if (state->jobs.empty()) return;  // stopping and drained
      job = std::move(state->jobs.front());
      state->jobs.pop_front();
    }
    // packaged_task keeps the task's exception in its future; nothing escapes here.
    job();
  }
}

std::shared_ptr<SerialQueue> createSerialQueue() { return std::make_shared<SerialQueue>(); }

}  // namespace caravell
