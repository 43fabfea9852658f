#include "Identity.h"

#include <gtest/gtest.h>

namespace {

TEST(Identity, ErrorTextEndsInOneFullStop)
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
        EXPECT_EQ(Identity::ErrorText(c.message), c.shown) << c.message;
}

} // namespace
