#pragma once
// Waits on what the screen shows, for the tests that drive the editor's
// window: each returns once the window shows a finished picture, never after
// a fixed time.
#include <algorithm>
#include <chrono>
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

// How long a picture must stay the same to count as finished: several of the
// editor's animation ticks (33 ms), so that two captures taken between two
// frames of a fade, or before a queued repaint, are not taken for it.
inline constexpr std::chrono::milliseconds kSettleSpan{200};

// Captures `capture()` until it has shown the same pixels for kSettleSpan and
// `accept` takes them; none when that does not come before the deadline.
template <class Capture, class Accept>
std::optional<std::vector<uint32_t>> SettledPixels(Capture&& capture, Accept&& accept)
{
    std::optional<std::vector<uint32_t>> last;
    auto since = std::chrono::steady_clock::now();
    const bool settled = Eventually([&] {
        std::optional<std::vector<uint32_t>> now = capture();
        if (!now || now != last) {
            last = std::move(now);
            since = std::chrono::steady_clock::now();
            return false;
        }
        return std::chrono::steady_clock::now() - since >= kSettleSpan && accept(*last);
    });
    return settled ? last : std::nullopt;
}

// The rectangle once it has settled on what `accept` takes.
template <class Accept>
std::optional<std::vector<uint32_t>> SettledScreenArea(TestSupport::X11Driver& x, TestSupport::WindowId window, int x0,
                                                       int y0, int width, int height, Accept&& accept)
{
    return SettledPixels(
        [&]() -> std::optional<std::vector<uint32_t>> {
            std::vector<uint32_t> pixels = ScreenArea(x, window, x0, y0, width, height);
            if (pixels.empty()) return std::nullopt;
            return pixels;
        },
        accept);
}

// The rectangle once it has settled on other than `before` (unless that is empty).
inline std::vector<uint32_t> DrawnScreenArea(TestSupport::X11Driver& x, TestSupport::WindowId window, int x0, int y0,
                                             int width, int height, const std::vector<uint32_t>& before = {})
{
    std::optional<std::vector<uint32_t>> drawn = SettledScreenArea(
        x, window, x0, y0, width, height, [&](const std::vector<uint32_t>& pixels) { return pixels != before; });
    if (!drawn) {
        ADD_FAILURE() << "nothing new drawn at " << x0 << "," << y0 << " " << width << "x" << height;
        return ScreenArea(x, window, x0, y0, width, height);
    }
    return *drawn;
}

// Waits until the window shows a frame: more than one colour, settled.
inline void WaitForFrame(TestSupport::X11Driver& x, TestSupport::WindowId window)
{
    const auto frame = SettledPixels(
        [&]() -> std::optional<std::vector<uint32_t>> {
            std::optional<TestSupport::Picture> picture = x.Capture(window);
            if (!picture) return std::nullopt;
            // The width too: a resize keeps the count of pixels only by chance.
            picture->pixels.push_back(static_cast<uint32_t>(picture->width));
            return std::move(picture->pixels);
        },
        [](const std::vector<uint32_t>& pixels) {
            return std::any_of(pixels.begin(), pixels.end() - 1, [&](uint32_t p) { return p != pixels.front(); });
        });
    if (!frame) ADD_FAILURE() << "the window shows no frame";
}
