#include "ErrorText.h"

#include <utility>

std::string ErrorText(std::string_view message)
{
    std::string text(message);
    // "Failed" gains a stop because 'd' sorts after '.'; "Done." and "x)" are left as they are.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.')
        text += '.';
    return text;
}

std::string ErrorText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(std::move(error));
    } catch (const std::exception& known) {
        return ErrorText(known.what());
    } catch (...) {
    }
    // Anything that is not a std::exception is caught by the catch-all and reaches this line.
    return ErrorText("Unknown error");
}
