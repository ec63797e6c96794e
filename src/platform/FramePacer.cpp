// Frame pacing at 60 frames per second.
#include "platform/FramePacer.h"

FramePacer::Clock::duration FramePacer::poll(Clock::time_point now, Clock::duration lead) {
    if (now + lead < nextFrame) {
        return nextFrame - lead - now;
    }
    // Keep a steady cadence, so that frames taken early never add up to more than 60 a second;
    // after a stall longer than a frame, start afresh from now rather than rushing to catch up.
    nextFrame += kFramePeriod;
    if (nextFrame <= now) {
        nextFrame = now + kFramePeriod;
    }
    return Clock::duration::zero();
}
