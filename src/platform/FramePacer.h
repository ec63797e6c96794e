// Spaces frames 1/60 s apart, so that play runs at the same speed on any machine and any display,
// and a waiting game gives the processor back instead of spinning.
#pragma once

#include <chrono>

class FramePacer {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr Clock::duration kFramePeriod = std::chrono::nanoseconds(16'666'667);
    // How early a display's frame may come and still be taken as the one due. A page is offered
    // frames at the display's own rate, each a little early or late: at 60 Hz every one of them
    // is taken, and on a faster display the beat still holds the game to 60 a second. A quarter
    // of a period is more than a 60 Hz display's frames wander, and small enough that the frames
    // taken from a faster display stay evenly spaced.
    static constexpr Clock::duration kDisplayLead = kFramePeriod / 4;

    // Asked on every idle turn, or at each of a display's frames. Returns zero when a frame is due
    // now (and books it as begun), otherwise how long until the next one is due. A frame up to
    // lead before its time counts as due; the beat stays where it was.
    Clock::duration poll(Clock::time_point now, Clock::duration lead = Clock::duration::zero());

  private:
    // The epoch: the very first poll is always due.
    Clock::time_point nextFrame{};
};
