// The real game driven for thousands of frames: its memory must not grow while it runs.
#include <gtest/gtest.h>

#include "e2e/GameSession.h"
#include "e2e/ScreenReading.h"

#include <string>
#include <unistd.h>
#include <vector>

TEST(E2eLongPlay, MemoryStaysFlatOverThousandsOfFrames) {
    GameSession game;
    ASSERT_TRUE(game.waitForWindow()) << game.errorOutput();
    game.click(pixelX(tileX(7)), pixelY(tileY(0)));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    game.click(pixelX(tileX(7)), pixelY(tileY(0)));
    ASSERT_TRUE(eventually([&] { return scoreInk(game.capture()) > 0; }));

    // Play for a while after the fuel, then rest until the tile gives way: every screen has been
    // drawn and every picture touched before memory is measured.
    FloorWalker walker(game, {7, 0});
    game.press(1);
    eventually(
        [&] {
            const Screenshot shot = game.capture();
            walker.step(shot, readFloor(shot).fuel);
            return false;
        },
        15000);
    game.release(1);
    const std::vector<Rgb> over = referencePicture("gameover.png");
    ASSERT_TRUE(eventually([&] { return game.capture().difference(over) < 24.0; }, 30000));
    std::this_thread::sleep_for(std::chrono::seconds(5));

    // The final screen is still, so it is drawn only when the window is exposed: exposed 60
    // times a second, it is a whole frame each time (the display pass, the score's text, the
    // swap). Over about 2400 such frames the game's own memory must not keep growing. Shared
    // library code is left out: the kernel pages it in and out on its own. The driver's buffers
    // may rise now and then, each time to a new high-water mark, when the machine is loaded and
    // frames queue up (by about a megabyte at a time: twice in one loaded run, once in another);
    // a leak rises all the time. So of the 40 seconds, measured one by one, at most a few may see
    // it grow, and the whole must stay within a few such rises. A leak of a kilobyte a frame grew
    // it in 16 of them; the game's heap had room for smaller ones.
    constexpr int kSeconds = 40;
    constexpr int kRisesAllowed = 5;
    const auto exposeForASecond = [&game] {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (std::chrono::steady_clock::now() < end) {
            game.expose();
            std::this_thread::sleep_for(std::chrono::microseconds(16667));
        }
    };
    const long settledInAll = game.residentKilobytes();
    const long ticksBefore = game.processorTicks();
    std::vector<long> own{game.anonymousKilobytes()};
    for (int second = 0; second < kSeconds; ++second) {
        exposeForASecond();
        own.push_back(game.anonymousKilobytes());
    }
    ASSERT_GT(own.front(), 0);
    EXPECT_EQ(game.exitStatus(), -1);
    EXPECT_LT(game.capture().difference(over), 24.0) << "the final screen did not stay";
    // Frames were drawn: a second of processor at the very least.
    EXPECT_GT(game.processorTicks() - ticksBefore, sysconf(_SC_CLK_TCK));
    std::string rises;
    int secondsGrown = 0;
    for (std::size_t i = 1; i < own.size(); ++i) {
        if (own[i] > own[i - 1]) {
            ++secondsGrown;
            rises += " " + std::to_string(own[i] - own[i - 1]) + " KiB in second " +
                     std::to_string(i) + ";";
        }
    }
    std::printf("own memory: %ld KiB settled, %ld KiB 20 s later, %ld KiB 40 s later "
                "(in all %ld KiB, then %ld KiB); rises:%s\n",
                own.front(), own[kSeconds / 2], own.back(), settledInAll, game.residentKilobytes(),
                rises.empty() ? " none" : rises.c_str());
    EXPECT_LE(secondsGrown, kRisesAllowed)
        << "the game grew in " << secondsGrown << " seconds of " << kSeconds << ":" << rises;
    EXPECT_LT(own.back() - own.front(), 4096)
        << "the game grew by " << own.back() - own.front() << " KiB";
}
