#include "ModelCatalogue.h"

#include <gtest/gtest.h>
#include <set>
#include <stdexcept>
#include <string>

namespace {

TEST(ModelCatalogue, FindsEachRowByNumberAndSlot)
{
    ASSERT_EQ(ModelCatalogue::Rows.size(), 4u);
    for (int number = 1; number <= 4; ++number) {
        SCOPED_TRACE(number);
        const TModelEntry& row = ModelCatalogue::Row(number);
        EXPECT_EQ(&row, &ModelCatalogue::Rows[static_cast<std::size_t>(number - 1)]);
        // The row number is the number in the thumbnail's name.
        EXPECT_EQ(row.Slot, "Image" + std::to_string(number));
        EXPECT_EQ(ModelCatalogue::FindBySlot(row.Slot), &row);
    }
}

TEST(ModelCatalogue, KeepsItsInvariants)
{
    std::set<std::string_view> slots, keys;
    for (const TModelEntry& row : ModelCatalogue::Rows) {
        SCOPED_TRACE(row.Slot);
        slots.insert(row.Slot);
        keys.insert(row.DescriptionKey);
        // The empty key is the state before any description was loaded.
        EXPECT_FALSE(row.DescriptionKey.empty());
        // The key is the description file's base name without ".diz", directly below data/.
        EXPECT_EQ("data/" + std::string(row.DescriptionKey) + ".diz", row.DescriptionPath);
        // Models are named as stored, below data\ with the backslash, never numbered 2.
        EXPECT_TRUE(row.ModelPath.starts_with("data\\"));
        EXPECT_TRUE(row.ModelPath.ends_with(".wrl"));
        EXPECT_EQ(row.ModelPath.find('/'), std::string_view::npos);
        EXPECT_NE(row.ModelPath, "data\\excanim2.wrl");
        EXPECT_EQ(row.Bounds.Width, 150);
        EXPECT_EQ(row.Bounds.Height, 101);
    }
    EXPECT_EQ(slots.size(), 4u);
    EXPECT_EQ(keys.size(), 4u);

    // Rows 2 and 4 share their tooltip and nothing else.
    const TModelEntry& second = ModelCatalogue::Row(2);
    const TModelEntry& fourth = ModelCatalogue::Row(4);
    EXPECT_EQ(second.Hint, fourth.Hint);
    EXPECT_NE(second.Slot, fourth.Slot);
    EXPECT_NE(second.Bounds, fourth.Bounds);
    EXPECT_NE(second.DescriptionKey, fourth.DescriptionKey);
    EXPECT_NE(second.DescriptionPath, fourth.DescriptionPath);
    EXPECT_NE(second.ModelPath, fourth.ModelPath);
}

TEST(ModelCatalogue, RejectsUnknownRowsAndSlots)
{
    for (const int number : {0, 5, -1})
        EXPECT_THROW(ModelCatalogue::Row(number), std::out_of_range) << number;
    for (const std::string_view slot : {"", "image1", "Image5", "Image1 "})
        EXPECT_EQ(ModelCatalogue::FindBySlot(slot), nullptr) << slot;
}

} // namespace
