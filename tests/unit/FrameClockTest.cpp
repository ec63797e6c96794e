// The frame clock's arithmetic and the frame pacer, fed readings as data.
#include <gtest/gtest.h>

#include "platform/FramePacer.h"
#include "shell/FrameClock.h"

#include <cstdint>
#include <limits>

TEST(FrameClock, MeasuresFramesAndClampsLongOnesToTwelveHundredths) {
    FrameClock clock(1000);
    EXPECT_FALSE(clock.tick(1016));
    EXPECT_DOUBLE_EQ(clock.frameSeconds, 0.016);
    EXPECT_EQ(clock.previousMs, 1016);

    // A frame of exactly 120 ms is not clamped; one of 200 ms is, and asks for a clear.
    EXPECT_FALSE(clock.tick(1136));
    EXPECT_DOUBLE_EQ(clock.frameSeconds, 0.12);
    EXPECT_TRUE(clock.tick(1336));
    EXPECT_DOUBLE_EQ(clock.frameSeconds, 0.12);

    // Two readings within the same millisecond give a frame of no time at all.
    EXPECT_FALSE(clock.tick(1336));
    EXPECT_EQ(clock.frameSeconds, 0.0);
}

TEST(FrameClock, WrapOfTheCounterStillGivesTheTrueDifference) {
    FrameClock clock(std::numeric_limits<std::int32_t>::max() - 5);
    EXPECT_FALSE(clock.tick(std::numeric_limits<std::int32_t>::min() + 10));
    EXPECT_DOUBLE_EQ(clock.frameSeconds, 0.016);
    EXPECT_EQ(clock.currentMs, std::numeric_limits<std::int32_t>::min() + 10);
}

TEST(FramePacer, SpacesFramesOneSixtiethApartWithoutBursts) {
    using namespace std::chrono;
    FramePacer pacer;
    const FramePacer::Clock::time_point start{seconds(100)};
    const auto period = FramePacer::kFramePeriod;

    EXPECT_EQ(pacer.poll(start), FramePacer::Clock::duration::zero());
    EXPECT_EQ(pacer.poll(start + milliseconds(5)), period - milliseconds(5));
    EXPECT_EQ(pacer.poll(start + period), FramePacer::Clock::duration::zero());

    // A late frame keeps the cadence: the next one is still due on the original beat.
    EXPECT_EQ(pacer.poll(start + 2 * period + milliseconds(3)),
              FramePacer::Clock::duration::zero());
    EXPECT_EQ(pacer.poll(start + 2 * period + milliseconds(4)), period - milliseconds(4));

    // After a long stall there is one frame, then the pacer waits a whole period again.
    const auto late = start + seconds(2);
    EXPECT_EQ(pacer.poll(late), FramePacer::Clock::duration::zero());
    EXPECT_EQ(pacer.poll(late), period);
}

namespace {

// The frames a display offers over some seconds at its refresh rate, fed to a pacer as a page
// feeds it: each up to jitter early or late (the same wander every run), and every lateEvery-th
// one lateMs later still, as when the page's thread was busy. Returns how many it took.
int framesTaken(double hertz, double jitterMs, int seconds, int lateEvery = 0, double lateMs = 0) {
    using namespace std::chrono;
    FramePacer pacer;
    std::uint32_t wander = 12345;
    int taken = 0;
    const int offered = int(hertz * seconds);
    for (int frame = 0; frame < offered; ++frame) {
        wander = wander * 1664525u + 1013904223u;
        double shiftMs = jitterMs * (double(wander >> 8) / double(1u << 24) * 2.0 - 1.0);
        if (lateEvery > 0 && frame % lateEvery == lateEvery - 1) {
            shiftMs += lateMs;
        }
        const duration<double, std::milli> at(100000.0 + 1000.0 * frame / hertz + shiftMs);
        const FramePacer::Clock::time_point now(duration_cast<FramePacer::Clock::duration>(at));
        if (pacer.poll(now, FramePacer::kDisplayLead) == FramePacer::Clock::duration::zero()) {
            ++taken;
        }
    }
    return taken;
}

} // namespace

// A page is offered frames at its display's rate; the game's rules that count frames must run at
// the desktop's 60 a second on any of them, and lose none on a 60 Hz display.
TEST(FramePacer, TakesEveryFrameOfASixtyHertzDisplayThatWanders) {
    constexpr int kSeconds = 20;
    EXPECT_EQ(framesTaken(60, 0, kSeconds), 60 * kSeconds);
    EXPECT_EQ(framesTaken(60, 2, kSeconds), 60 * kSeconds);
    EXPECT_EQ(framesTaken(60, 2, kSeconds, 7, 10), 60 * kSeconds);
}

TEST(FramePacer, TakesSixtyFramesASecondFromAnyFasterDisplay) {
    constexpr int kSeconds = 20;
    for (const double hertz : {75.0, 90.0, 120.0, 144.0, 165.0, 240.0}) {
        for (const double jitterMs : {0.0, 1.0}) {
            // Fewer than 60 a second would be a slower game, more a faster one. The last beat
            // may be taken a little early, inside the seconds counted: one frame over.
            const int taken = framesTaken(hertz, jitterMs, kSeconds);
            EXPECT_LE(taken, 60 * kSeconds + 1) << hertz << " Hz, jitter " << jitterMs << " ms";
            EXPECT_GE(taken, 60 * kSeconds - 1) << hertz << " Hz, jitter " << jitterMs << " ms";
        }
    }
}
