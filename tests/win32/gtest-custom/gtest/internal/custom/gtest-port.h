#pragma once

// GoogleTest's port to MinGW-w64's win32 thread model, taken in place of GoogleTest's own empty
// customisation header. That model's standard library has no std::mutex or
// std::condition_variable, which GoogleTest's Notification is made of; Notification only starts
// the threads of GoogleTest's own tests, so waiting on an atomic flag does.
#include <atomic>

#define GTEST_HAS_NOTIFICATION_ 1

namespace testing::internal {

class Notification
{
public:
    Notification() = default;
    Notification(const Notification&) = delete;
    Notification& operator=(const Notification&) = delete;

    void Notify() { notified_.store(true); }

    void WaitForNotification()
    {
        while (!notified_.load()) {
        }
    }

private:
    std::atomic<bool> notified_{false};
};

} // namespace testing::internal
