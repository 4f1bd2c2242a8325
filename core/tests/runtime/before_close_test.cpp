/*
 * Checks BeforeCloseTasks, which runs named tasks in the order they were added under one time
 * limit. Each task receives a std::stop_token. run() returns true when the tasks ended in time,
 * even if one threw, and false when the limit cut one off.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "runtime/before_close.hpp"

namespace caravell {
namespace {

using namespace std::chrono_literals;

TEST(BeforeCloseTasks, RunInOrderAndReportCompletion) {
  BeforeCloseTasks tasks;
  std::vector<std::string> ran;
  tasks.add("save", [&](std::stop_token) { ran.push_back("save"); });
  tasks.add("failing", [&](std::stop_token) { throw std::runtime_error("disk full"); });
  tasks.add("backup", [&](std::stop_token) { ran.push_back("backup"); });
  EXPECT_TRUE(tasks.run(5s));
  EXPECT_EQ(ran, (std::vector<std::string>{"save", "backup"})) << "a failing task does not stop the others";
}

TEST(BeforeCloseTasks, AStuckTaskIsCutOffAtTheLimit) {
  std::atomic<bool> askedToStop = false;
  {
    BeforeCloseTasks tasks;
    tasks.add("stuck", [&](std::stop_token stop) {
      while (!stop.stop_requested()) std::this_thread::sleep_for(5ms);
      askedToStop = true;
    });
    // The stuck task loops until it sees the stop request, so it only returns after being asked to
    // stop; once the block ends it has done so.
    EXPECT_FALSE(tasks.run(100ms));
    EXPECT_EQ(tasks.runCount(), 1u);
  }
  EXPECT_TRUE(askedToStop) << "the task was asked to stop and joined";
}

}  // namespace
}  // namespace caravell
