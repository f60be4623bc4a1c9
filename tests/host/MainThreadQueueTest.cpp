/*
 * Checks the queue that carries work from other threads to the main one: push may be called on any
 * thread, and drain runs the waiting tasks on its caller and returns their number. The queue is a
 * singleton shared by these tests, so those that count tasks clear it first.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/MainThreadQueue.h"

namespace {

using engine::MainThreadQueue;

TEST(MainThreadQueueTest, TasksFromAnyThreadRunInOrderAtTheNextDrain) {
    MainThreadQueue& queue = MainThreadQueue::instance();
    queue.clear();
    std::vector<int> ran;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&queue, &ran, t] {
            // Only pushing happens on the workers. The tasks touch ran later, inside drain on the
            // test's thread, so the list needs no lock.
            for (int i = 0; i < 50; ++i) queue.push([&ran, t, i] { ran.push_back(t * 100 + i); });
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(queue.size(), 200u);
    EXPECT_EQ(queue.drain(), 200u);
    ASSERT_EQ(ran.size(), 200u);
    // Each thread's tasks keep that thread's order.
    std::vector<int> last(4, -1);
    for (int value : ran) {
        // A value such as 307 means thread 3, task 7.
        EXPECT_GT(value % 100, last[value / 100]);
        last[value / 100] = value % 100;
    }
}

TEST(MainThreadQueueTest, TaskPushedWhileDrainingWaitsForTheNextFrame) {
    MainThreadQueue& queue = MainThreadQueue::instance();
    queue.clear();
    int later = 0;
    queue.push([&] { queue.push([&later] { ++later; }); });
    EXPECT_EQ(queue.drain(), 1u);
    EXPECT_EQ(later, 0);
    EXPECT_EQ(queue.drain(), 1u);
    EXPECT_EQ(later, 1);
    queue.push([&later] { ++later; });
    queue.clear();
    EXPECT_EQ(queue.drain(), 0u);
}

TEST(MainThreadQueueTest, KnowsTheMainThread) {
    MainThreadQueue& queue = MainThreadQueue::instance();
    EXPECT_TRUE(queue.isMainThread());
    bool onWorker = true;
    std::thread([&] { onWorker = queue.isMainThread(); }).join();
    EXPECT_FALSE(onWorker);
}

}  // namespace
