/*
 * Advances the click rule by one event: only a release inside after an armed press clicks, and any
 * release or lost pointer returns it to idle.
 */
#include "ClickRule.h"

bool TClickRule::Feed(TEvent event) noexcept
{
    // Taken before the switch overwrites state_, so ReleaseInside reports on the press before it.
    const bool armed = state_ == TState::Armed;
    switch (event) {
    case TEvent::Press:
        state_ = TState::Armed;
        return false;
    case TEvent::SecondPress:
        state_ =
            doubleClick_ == TDoubleClick::CountsTwice ? TState::Armed : TState::HeldWithoutClick;
        return false;
    case TEvent::ReleaseInside:
        state_ = TState::Idle;
        return armed;
    case TEvent::ReleaseOutside:
    case TEvent::PointerLost:
        state_ = TState::Idle;
        return false;
    }
    return false;
}
