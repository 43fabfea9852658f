#pragma once

// The platform's pointer rule for one clickable control, fed with its primary button's events: a
// click is a press and a release inside the same control; the second press of a double click
// completes a click only where the control counts double clicks twice; a press whose pointer was
// taken away (an error box opened during it, another program took the pointer) is cancelled and
// its release clicks nothing. Both windows feed it and act on its verdict.
class TClickRule
{
public:
    enum class TEvent {
        Press,          // the primary button went down on the control
        SecondPress,    // the second press of a double click
        ReleaseInside,  // the button came up with the pointer on the control
        ReleaseOutside, // ... with the pointer elsewhere
        PointerLost,    // the pointer was taken away while the button was held
    };

    enum class TDoubleClick {
        CountsOnce,  // the second press of a double click is no new press
        CountsTwice, // it is a press like any other
    };

    explicit constexpr TClickRule(TDoubleClick doubleClick) noexcept : doubleClick_(doubleClick) {}

    // Takes one event; true when it completes a click.
    bool Feed(TEvent event) noexcept;

    // Whether a press is under way: the control keeps the pointer and shows itself pressed
    // while the pointer is on it.
    bool Held() const noexcept { return state_ != TState::Idle; }

private:
    enum class TState { Idle, Armed, HeldWithoutClick };

    TDoubleClick doubleClick_;
    TState state_ = TState::Idle;
};
