// The platform layer in a web page: the data is packed into the page's file system at its root,
// frames come from the browser's animation frames, paced to 60 a second, and there is one thread.
#include "platform/FramePacer.h"
#include "platform/Platform.h"

#include <chrono>
#include <cstdio>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

namespace {

void (*frameTurn)() = nullptr;
bool looping = false;

// The browser offers frames at the display's rate, 120 a second or more on many screens; the game
// takes 60 of them, as on the desktop, since some of its rules count frames, not seconds. The
// time of the frame being offered is the display's, in milliseconds.
FramePacer pacer;
double offeredFrameMs = 0;

EM_BOOL onAnimationFrame(double timeMs, void*) {
    if (!frameTurn) {
        looping = false;
        return EM_FALSE;
    }
    offeredFrameMs = timeMs;
    frameTurn();
    return EM_TRUE;
}

} // namespace

// The data lies in the page's file system, in the folder the game starts in.
std::filesystem::path executablePath() {
    return {};
}

std::filesystem::path environmentPath(const char*) {
    return {};
}

void connectToConsole() {}

PlatformHelp platformHelp() {
    return {"", ""};
}

// The page shows the message in place of the game.
void reportStartUpFailure(const std::string& message) {
    std::fprintf(stderr, "emberdash: %s\n", message.c_str());
    EM_ASM(
        {
            if (Module.showFailure) {
                Module.showFailure(UTF8ToString($0));
            }
        },
        message.c_str());
}

// A page's canvas cannot be taken from it by another program; closing the tab ends the game.
void watchGameWindow() {}

bool gameWindowLost() {
    return false;
}

std::string windowSystemFailure() {
    return {};
}

void startFrames(void (*turn)()) {
    frameTurn = turn;
    if (!looping) {
        looping = true;
        emscripten_request_animation_frame_loop(onAnimationFrame, nullptr);
    }
}

void stopFrames() {
    frameTurn = nullptr;
}

// A frame the pacer does not take draws nothing: the picture of the one before stays up.
bool nextFrameDue() {
    const auto offered = std::chrono::duration<double, std::milli>(offeredFrameMs);
    const FramePacer::Clock::time_point now(
        std::chrono::duration_cast<FramePacer::Clock::duration>(offered));
    return pacer.poll(now, FramePacer::kDisplayLead) == FramePacer::Clock::duration::zero();
}

// GLUT's motion callbacks are given the place before the move; the place after it is the one
// the page's Browser object has just worked out from the event, in the canvas's own pixels.
void pointerNow(int& x, int& y) {
    x = EM_ASM_INT({ return Browser.mouseX; });
    y = EM_ASM_INT({ return Browser.mouseY; });
}

bool startUpThreadsAvailable() {
    return false;
}
