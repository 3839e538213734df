#pragma once
// Whether another thread of this process is blocked: the handshake a test
// uses before it wakes a thread that must be waiting first.
#include <sys/types.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

namespace TestSupport {

// This thread's kernel id, for IsAsleep from another thread.
inline pid_t ThisThreadId()
{
    return ::gettid();
}

// Whether the thread sleeps in the kernel, as one blocked in a wait or on a lock does.
inline bool IsAsleep(pid_t thread)
{
    std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
    const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t end = text.rfind(')');  // the state follows the name in parentheses
    return end != std::string::npos && end + 2 < text.size() && text[end + 2] == 'S';
}

}  // namespace TestSupport
