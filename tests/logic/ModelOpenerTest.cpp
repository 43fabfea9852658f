#include "ModelOpener.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct TRecordedRequest
{
    TNativeHandle owner;
    std::string verb;
    std::string file;
    bool hasParameters;
    bool hasDirectory;
    int showCommand;
};

class TRecordingDesktop : public TDesktop
{
public:
    std::intptr_t ShellExecute(const TShellRequest& request) override
    {
        requests.push_back({request.Owner, std::string(request.Verb), std::string(request.File),
                            request.Parameters.has_value(), request.Directory.has_value(),
                            request.ShowCommand});
        return result;
    }

    std::vector<TRecordedRequest> requests;
    std::intptr_t result = 0;
};

TEST(ModelOpener, RequestsEachRowsModelOncePerCall)
{
    const struct
    {
        int row;
        const char* file;
    } cases[] = {{1, "data\\excanim1.wrl"},
                 {2, "data\\excanim3.wrl"},
                 {3, "data\\excanim4.wrl"},
                 {4, "data\\excavator10.wrl"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        TRecordingDesktop desktop;
        const TNativeHandle owner = 0x4c0000u + static_cast<TNativeHandle>(c.row);
        OpenModel(ModelCatalogue::Row(c.row), owner, desktop);
        OpenModel(ModelCatalogue::Row(c.row), owner, desktop);
        ASSERT_EQ(desktop.requests.size(), 2u);
        for (const TRecordedRequest& request : desktop.requests) {
            EXPECT_EQ(request.owner, owner);
            EXPECT_EQ(request.verb, "open");
            EXPECT_EQ(request.file, c.file);
            EXPECT_FALSE(request.hasParameters);
            EXPECT_FALSE(request.hasDirectory);
            EXPECT_EQ(request.showCommand, 1);
        }
    }
}

TEST(ModelOpener, IgnoresTheDesktopsResult)
{
    for (const std::intptr_t failure : {0, 2, 31, -1}) { // no association, file missing, ...
        TRecordingDesktop desktop;
        desktop.result = failure;
        EXPECT_NO_THROW(OpenModel(ModelCatalogue::Row(2), 7, desktop));
        EXPECT_EQ(desktop.requests.size(), 1u);
    }
}

} // namespace
