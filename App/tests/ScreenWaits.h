#pragma once
// Waits on what the screen shows, for the tests that drive the editor's
// window: each returns once the window shows a finished picture, never after
// a fixed time. "Finished" is the same capture twice in a row.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Eventually.h"
#include "X11Driver.h"

// A rectangle of the window as the screen shows it; empty when the window is gone.
inline std::vector<uint32_t> ScreenArea(TestSupport::X11Driver& x, TestSupport::WindowId window, int x0, int y0,
                                        int width, int height)
{
    std::optional<TestSupport::Picture> picture = x.Capture(window, x0, y0, width, height);
    return picture ? std::move(picture->pixels) : std::vector<uint32_t>{};
}

// The rectangle once it shows other than `before` (unless that is empty).
inline std::vector<uint32_t> DrawnScreenArea(TestSupport::X11Driver& x, TestSupport::WindowId window, int x0, int y0,
                                             int width, int height, const std::vector<uint32_t>& before = {})
{
    std::vector<uint32_t> last;
    const bool drawn = Eventually([&] {
        std::vector<uint32_t> now = ScreenArea(x, window, x0, y0, width, height);
        const bool done = !now.empty() && now != before && now == last;
        last = std::move(now);
        return done;
    });
    if (!drawn) ADD_FAILURE() << "nothing new drawn at " << x0 << "," << y0 << " " << width << "x" << height;
    return last;
}

// Waits until the window shows a frame: more than one colour, the same in
// size and pixels twice in a row.
inline void WaitForFrame(TestSupport::X11Driver& x, TestSupport::WindowId window)
{
    std::optional<TestSupport::Picture> last;
    const bool drawn = Eventually([&] {
        std::optional<TestSupport::Picture> now = x.Capture(window);
        const bool done = now && last && now->width == last->width && now->pixels == last->pixels &&
                          std::any_of(now->pixels.begin(), now->pixels.end(),
                                      [&](uint32_t p) { return p != now->pixels.front(); });
        last = std::move(now);
        return done;
    });
    if (!drawn) ADD_FAILURE() << "the window shows no frame";
}
