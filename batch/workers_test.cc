/*
 * Checks that the workers give back the result of each task and that their destruction waits for
 * the tasks already handed over.
 */
#include "batch/workers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

namespace batch {
namespace {

TEST(Workers, RunEveryTaskAndKeepWhatEachGave) {
  std::atomic<int> ends = 0;
  std::vector<int> results;
  {
    Workers<int> workers(3, [&] { ++ends; });
    for (int i = 0; i < 20; ++i) workers.Run([i] { return i * i; });
    // A lost result would keep this loop from ending.
    while (results.size() < 20) {
      std::vector<int> ended = workers.Ended();
      results.insert(results.end(), ended.begin(), ended.end());
    }
  }
  EXPECT_EQ(ends, 20);
  // Results may come in any order; squares rise with i, so sorting puts each at its index.
  std::sort(results.begin(), results.end());
  for (int i = 0; i < 20; ++i) EXPECT_EQ(results[static_cast<std::size_t>(i)], i * i);
}

TEST(Workers, TheTasksHandedOverEndBeforeTheWorkersGo) {
  std::atomic<int> run = 0;
  {
    Workers<int> workers(2, {});
    for (int i = 0; i < 10; ++i) workers.Run([&] { return ++run; });
  }
  EXPECT_EQ(run, 10);
}

}  // namespace
}  // namespace batch
