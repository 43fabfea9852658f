/*
 * Checks the text shown for an error: it should end in a single full stop, added only when needed.
 * The same rule should hold whether it is given a message or a caught exception, with a fixed
 * fallback when the exception carries no message.
 */
#include "ErrorText.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

TEST(ErrorText, EndsInOneFullStop)
{
    const struct
    {
        const char* message;
        const char* shown;
    } cases[] = {
        {"No such file", "No such file."},
        {"Done.", "Done."},
        {"a-", "a-"},  // sorts below the full stop
        {"a/", "a/."}, // sorts after it
        {"a ", "a "},  // a blank sorts below it
        {"Ошибка", "Ошибка."},
        {"файл «x»", "файл «x»."},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorText(c.message), c.shown) << c.message;
}

TEST(ErrorText, OfAnErrorThatLeftAHandler)
{
    const auto thrown = [](auto error) {
        try {
            throw error;
        } catch (...) {
            return ErrorText(std::current_exception());
        }
    };
    EXPECT_EQ(thrown(std::runtime_error("Text exceeds memo capacity")),
              "Text exceeds memo capacity.");
    EXPECT_EQ(thrown(std::out_of_range("ends in a stop.")), "ends in a stop.");
    // A thrown int has no message to show, so the fallback text is expected.
    EXPECT_EQ(thrown(42), "Unknown error.");
}

} // namespace
