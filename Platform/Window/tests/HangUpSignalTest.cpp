// Each request to end the program reaches SDL's loop as its quit event, a
// hang-up included, while SDL's video is up; it never ends the program there.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>

#include <cstdlib>
#include <optional>

#include "SdlWindowBackend.h"

namespace {

using Platform::Window::SdlVideo;

constexpr int kQuitWaiting = 10;
constexpr int kNoQuit = 11;
constexpr int kNoVideo = 12;

// How the child ended: its exit code, or minus the signal that ended it.
template <class Body>
int RunInChild(Body body)
{
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? -WTERMSIG(status) : -1000;
}

TEST(HangUpSignalTest, ARequestToEndIsSdlsQuitEventWhileItsVideoIsUp)
{
    struct Row {
        const char* what;
        int signal;
        bool ignoredBefore;  // as under nohup
        bool videoUp;
        int outcome;
    };
    const Row rows[] = {
        {"Ctrl+C", SIGINT, false, true, kQuitWaiting},
        {"termination", SIGTERM, false, true, kQuitWaiting},
        {"hang-up", SIGHUP, false, true, kQuitWaiting},
        {"hang-up ignored before", SIGHUP, true, true, kNoQuit},
        {"hang-up after the video went down", SIGHUP, false, false, -SIGHUP},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(RunInChild([&row] {
                      ::setenv("SDL_VIDEODRIVER", "dummy", 1);
                      if (row.ignoredBefore) ::signal(SIGHUP, SIG_IGN);
                      std::optional<SdlVideo> video;
                      video.emplace();
                      if (!video->IsReady()) return kNoVideo;
                      if (!row.videoUp) video.reset();
                      ::raise(row.signal);
                      SDL_PumpEvents();
                      return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0 ? kQuitWaiting : kNoQuit;
                  }),
                  row.outcome);
    }
}

}  // namespace
