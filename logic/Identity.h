#pragma once

#include <exception>
#include <string>
#include <string_view>

// What identifies the program to the desktop and to the user.
namespace Identity {

// The taskbar's text and the error box's caption.
inline constexpr std::string_view Title = "3D Модели";

// The project's version, set once in the build.
inline constexpr std::string_view Version = MODELMENU_VERSION;

// The application's id on the desktop (its desktop entry, icon and metainfo), set once in the
// build.
inline constexpr std::string_view ApplicationId = MODELMENU_APP_ID;

// What the error box shows for an error's message: the message, with a full stop added when its
// last character sorts after '.'. Messages are UTF-8, whose bytes of a non-ASCII character all
// sort after '.', so comparing the last byte gives the same answer as comparing the character.
std::string ErrorText(std::string_view message);

// What the error box shows for an error that left an event handler: its message by the rule
// above, or "Unknown error." for something that is not a standard exception.
std::string ErrorText(std::exception_ptr error);

} // namespace Identity
