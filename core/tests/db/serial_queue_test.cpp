/*
 * Checks a queue that runs submitted callables one after another and hands each result back
 * through a future. It covers execution order, errors and exceptions confined to their own task,
 * draining on destruction, and whether the caller is running inside a task.
 */
#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "common/result.hpp"
#include "db/serial_queue.hpp"

namespace caravell {
namespace {

TEST(SerialQueue, RunsTasksOneAtATimeInCallOrderAndHandsBackEachOutcome) {
  auto queue = createSerialQueue();
  std::mutex mutex;
  std::vector<int> order;

  // The first task holds the lane until every other task is queued behind it.
  std::promise<void> allQueued;
  // Sharing the future lets the lambda capture the gate by value. Task 0 blocks until set_value
  // below, so all twenty later tasks are already queued and the recorded order shows queue order
  // rather than timing.
  auto first = queue->enqueue([&, gate = allQueued.get_future().share()] {
    gate.wait();
    std::lock_guard lock(mutex);
    order.push_back(0);
    return 0;
  });
  std::vector<std::future<Result<int>>> results;
  for (int i = 1; i <= 20; ++i) {
    results.push_back(queue->enqueue([&, i]() -> Result<int> {
      {
        std::lock_guard lock(mutex);
        order.push_back(i);
      }
      // Every third task fails (3, 6, 9, 12, 15, 18: six in all), to show that a failing Result
      // reaches only its own future.
      if (i % 3 == 0) return err(FailureKind::Validation, "task " + std::to_string(i) + " failed");
      return i * 10;
    }));
  }
  allQueued.set_value();

  EXPECT_EQ(first.get(), 0);
  for (int i = 1; i <= 20; ++i) {
    auto outcome = results[static_cast<std::size_t>(i - 1)].get();
    if (i % 3 == 0) {
      ASSERT_FALSE(outcome);
      EXPECT_EQ(outcome.error().message, "task " + std::to_string(i) + " failed");
    } else {
      EXPECT_EQ(outcome, i * 10);
    }
  }
  std::vector<int> expected;
  for (int i = 0; i <= 20; ++i) expected.push_back(i);
  EXPECT_EQ(order, expected);
}

TEST(SerialQueue, AThrowingTaskSettlesItsOwnFutureAndTheQueueGoesOn) {
  auto queue = createSerialQueue();
  // The exception is stored in this task's future and rethrown by get, and the next task still
  // runs.
  auto throwing = queue->enqueue([]() -> int { throw std::runtime_error("task broke"); });
  auto next = queue->enqueue([] { return 7; });

  EXPECT_THROW(throwing.get(), std::runtime_error);
  EXPECT_EQ(next.get(), 7);
}

TEST(SerialQueue, TasksAcceptedBeforeTheQueueGoesAwayStillRun) {
  std::vector<int> ran;
  {
    // Leaving this scope destroys the queue; the check below shows that all five accepted tasks
    // had run by then, in order.
    SerialQueue queue;
    for (int i = 0; i < 5; ++i) queue.enqueue([&ran, i] { ran.push_back(i); });
  }
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(SerialQueue, KnowsWhetherTheCallerIsOneOfItsTasks) {
  auto queue = createSerialQueue();
  EXPECT_FALSE(queue->isRunningTask());
  EXPECT_TRUE(queue->enqueue([&] { return queue->isRunningTask(); }).get());
}

}  // namespace
}  // namespace caravell
