#pragma once

#include <exception>
#include <string>
#include <string_view>

// What the error box shows for an error's message: the message, with a full stop added when its
// last character sorts after '.'. Messages are UTF-8, whose bytes of a non-ASCII character all
// sort after '.', so comparing the last byte gives the same answer as comparing the character.
std::string ErrorText(std::string_view message);

// What the error box shows for an error that left an event handler: its message by the rule
// above, or "Unknown error." for something that is not a standard exception.
std::string ErrorText(std::exception_ptr error);

// Runs an event handler as the event loop runs them all: an exception that leaves it goes to
// `report` (the error box), and the loop carries on with nothing reset. No exception crosses the
// toolkit's event dispatch.
template <class THandler, class TReport>
void RunHandler(THandler&& handler, TReport&& report) noexcept
{
    try {
        handler();
    } catch (...) {
        report(std::current_exception());
    }
}
