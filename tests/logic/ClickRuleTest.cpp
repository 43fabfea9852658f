#include "ClickRule.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using TEvent = TClickRule::TEvent;
using TDoubleClick = TClickRule::TDoubleClick;

// Feeds a sequence of events, one letter each (P press, D second press of a double click,
// I release inside, O release outside, L pointer lost), and answers with one letter per event:
// c where it completed a click, h where a press is held after it, . otherwise.
std::string Verdicts(TDoubleClick doubleClick, const std::string& events)
{
    TClickRule rule(doubleClick);
    std::string verdicts;
    for (const char letter : events) {
        const TEvent event = letter == 'P'   ? TEvent::Press
                             : letter == 'D' ? TEvent::SecondPress
                             : letter == 'I' ? TEvent::ReleaseInside
                             : letter == 'O' ? TEvent::ReleaseOutside
                                             : TEvent::PointerLost;
        const bool click = rule.Feed(event);
        verdicts += click ? 'c' : rule.Held() ? 'h' : '.';
    }
    return verdicts;
}

TEST(ClickRule, AnswersEachSequenceOfEvents)
{
    constexpr auto Once = TDoubleClick::CountsOnce;
    constexpr auto Twice = TDoubleClick::CountsTwice;
    const struct
    {
        const char* name;
        TDoubleClick doubleClick;
        std::string events;
        std::string verdicts;
    } cases[] = {
        {"press and release inside", Once, "PI", "hc"},
        {"release outside", Once, "PO", "h."},
        {"release without a press", Once, "I", "."},
        {"released outside, then a click", Once, "POPI", "h.hc"},
        {"double click on a thumbnail counts once", Once, "PIDI", "hch."},
        {"double click on the close button counts twice", Twice, "PIDI", "hchc"},
        {"triple click: the third press is a new press", Once, "PIDIPI", "hch.hc"},
        {"error box during the press, released inside", Once, "PLI", "h.."},
        {"pointer lost during a double click", Twice, "PIDLI", "hch.."},
        {"pointer lost with nothing held", Once, "LPI", ".hc"},
        {"a press after a lost one clicks again", Once, "PLPI", "h.hc"},
        {"one release ends the press", Once, "PII", "hc."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Verdicts(c.doubleClick, c.events), c.verdicts);
    }
}

} // namespace
