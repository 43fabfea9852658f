/*
 * Checks that each call to OpenModel makes exactly one request to the desktop, for every catalogue
 * row, carrying the row's stored model path and the owner handle given.
 */
#include "ModelOpener.h"

#include "RecordingDesktop.h"

#include <gtest/gtest.h>

namespace {

TEST(ModelOpener, AsksOnceForTheRowsModelAsStoredWithTheOwner)
{
    for (const TModelEntry& row : ModelCatalogue::Rows) {
        SCOPED_TRACE(row.Slot);
        // A fresh recorder for each row, so the counts of one and then two below belong to this
        // row alone.
        TRecordingDesktop desktop;
        const TNativeHandle owner = 0x4c0000u + row.ModelPath.size();
        OpenModel(row, owner, desktop);
        ASSERT_EQ(desktop.Requests.size(), 1u);
        EXPECT_EQ(desktop.Requests[0].ModelPath, row.ModelPath);
        EXPECT_EQ(desktop.Requests[0].Owner, owner);
        // A second click makes a second request.
        OpenModel(row, owner, desktop);
        EXPECT_EQ(desktop.Requests.size(), 2u);
    }
}

} // namespace
