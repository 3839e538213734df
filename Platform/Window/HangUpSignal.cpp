#include "HangUpSignal.h"

#include <signal.h>

#include <cerrno>

namespace Platform::Window {
namespace {

bool IsDefault(const struct sigaction& action)
{
    return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_DFL;
}

// Only async-signal-safe calls: sigaction and raise.
void OnHangUp(int)
{
    const int savedErrno = errno;
    struct sigaction termination {};
    ::sigaction(SIGTERM, nullptr, &termination);
    if (IsDefault(termination)) {
        struct sigaction ownCourse {};
        ownCourse.sa_handler = SIG_DFL;
        ::sigaction(SIGHUP, &ownCourse, nullptr);
        ::raise(SIGHUP);  // blocked until this handler returns, then ends the program
    } else if ((termination.sa_flags & SA_SIGINFO) != 0 || termination.sa_handler != SIG_IGN) {
        ::raise(SIGTERM);
    }
    errno = savedErrno;
}

}  // namespace

void PassHangUpToTermination()
{
    struct sigaction current {};
    if (::sigaction(SIGHUP, nullptr, &current) != 0 || !IsDefault(current)) return;
    struct sigaction action {};
    action.sa_handler = &OnHangUp;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGHUP, &action, nullptr);
}

}  // namespace Platform::Window
