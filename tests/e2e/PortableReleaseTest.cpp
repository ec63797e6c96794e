// End-to-end: the portable Linux release as a player unpacks it, in a system of its own that
// holds only the C library, Mesa's GL and the X client libraries, beside this machine's build on
// the same data. The stage that makes the release names the program and what starts it there:
//   EMBERDASH_PORTABLE_GAME      the unpacked program, as the launcher sees it
//   EMBERDASH_PORTABLE_LAUNCHER  a program that starts it in that system (a chroot, or qemu)
//   EMBERDASH_PORTABLE_EMULATED  set when the launcher emulates another processor: the title
//                                alone is awaited, and for longer
#include <gtest/gtest.h>

#include "e2e/GameSession.h"
#include "e2e/ReleasePrerequisites.h"
#include "e2e/ScreenReading.h"

#include <cstdlib>
#include <string>

namespace {

std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The title of this machine's build, on the same data.
Screenshot titleHere() {
    GameSession game;
    EXPECT_TRUE(game.waitForWindow()) << game.errorOutput();
    EXPECT_TRUE(eventually([&] { return shows(game, "titlescreen.png"); }, 20000))
        << game.errorOutput();
    return game.capture();
}

} // namespace

TEST(E2ePortable, TheUnpackedGameShowsTheTitleAsHereTakesTwoClicksAndEndsWhenClosed) {
    std::string missing;
    for (const char* name : {"EMBERDASH_PORTABLE_GAME", "EMBERDASH_PORTABLE_LAUNCHER"}) {
        if (variable(name).empty()) {
            missing += (missing.empty() ? "missing: " : ", ") + std::string(name);
        }
    }
    SKIP_IF_MISSING(missing);
    const bool emulated = !variable("EMBERDASH_PORTABLE_EMULATED").empty();
    // Every instruction emulated, Mesa's compiled drawing code among them: the first frame takes
    // many times as long as here.
    const int startMs = emulated ? 180000 : 20000;
    const Screenshot here = titleHere();
    ASSERT_FALSE(HasFailure()) << "this machine's build";

    GameSession::Options options;
    options.launcher = variable("EMBERDASH_PORTABLE_LAUNCHER");
    options.executable = variable("EMBERDASH_PORTABLE_GAME");
    GameSession game(options);
    ASSERT_TRUE(game.waitForWindow(startMs)) << game.errorOutput();
    EXPECT_EQ(game.geometry().width, Camera::kWindowWidth);
    EXPECT_EQ(game.geometry().height, Camera::kWindowHeight);
    ASSERT_TRUE(eventually([&] { return shows(game, "titlescreen.png"); }, startMs))
        << game.errorOutput();
    EXPECT_LT(game.capture().difference(here.pixels), kSamePicture);
    if (emulated) {
        return;
    }
    game.click(pixelX(0), pixelY(4.5));
    EXPECT_TRUE(eventually([&] { return shows(game, "instructions.png"); }, 20000));
    game.click(pixelX(0), pixelY(4.5));
    EXPECT_TRUE(eventually([&] { return scoreInk(game.capture()) > 0; }, 20000))
        << "no score drawn: not in play";
    game.close();
    EXPECT_TRUE(eventually([&] { return game.exitStatus() >= 0; }, 20000)) << "still running";
    EXPECT_EQ(game.exitStatus(), 0) << game.errorOutput();
}
