/*
 * Adds a full stop to a message whose last byte sorts after '.'.
 */
#include "Identity.h"

namespace Identity {

std::string ErrorText(std::string_view message)
{
    std::string text(message);
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.')
        text += '.';
    return text;
}

} // namespace Identity
