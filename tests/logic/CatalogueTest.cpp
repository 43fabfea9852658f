#include "ModelCatalogue.h"

#include <gtest/gtest.h>
#include <set>
#include <stdexcept>
#include <string>

namespace {

TEST(ModelCatalogue, HoldsTheFourRowsExactlyAsStored)
{
    struct Expected
    {
        std::string_view slot;
        TBounds bounds;
        std::string_view hint, key, description, model;
    };
    const Expected expected[] = {
        {"Image1",
         {16, 69, 150, 101},
         "Экскаватор и грузовик: фиксированная анимация",
         "file1",
         "data/file1.diz",
         "data\\excanim1.wrl"},
        {"Image2",
         {432, 72, 150, 101},
         "Тренажер экскаватора: свободная анимация",
         "file2",
         "data/file2.diz",
         "data\\excanim3.wrl"},
        {"Image3",
         {16, 272, 150, 101},
         "Тренажер экскаватора, подъемного крана и грузовика: свободная анимация",
         "file3",
         "data/file3.diz",
         "data\\excanim4.wrl"},
        {"Image4",
         {432, 272, 150, 101},
         "Тренажер экскаватора: свободная анимация",
         "file4",
         "data/file4.diz",
         "data\\excavator10.wrl"},
    };
    ASSERT_EQ(ModelCatalogue::Rows.size(), std::size(expected));
    for (int number = 1; number <= 4; ++number) {
        SCOPED_TRACE(number);
        const Expected& want = expected[number - 1];
        const TModelEntry& row = ModelCatalogue::Row(number);
        EXPECT_EQ(&row, &ModelCatalogue::Rows[static_cast<std::size_t>(number - 1)]);
        EXPECT_EQ(row.Slot, want.slot);
        EXPECT_EQ(row.Bounds, want.bounds);
        EXPECT_EQ(row.Hint, want.hint);
        EXPECT_EQ(row.DescriptionKey, want.key);
        EXPECT_EQ(row.DescriptionPath, want.description);
        EXPECT_EQ(row.ModelPath, want.model);
        EXPECT_EQ(ModelCatalogue::FindBySlot(want.slot), &row);
    }
}

TEST(ModelCatalogue, KeepsItsInvariants)
{
    std::set<std::string_view> slots, keys;
    for (const TModelEntry& row : ModelCatalogue::Rows) {
        SCOPED_TRACE(row.Slot);
        slots.insert(row.Slot);
        keys.insert(row.DescriptionKey);
        EXPECT_FALSE(row.DescriptionKey.empty());
        // The key is the description file's base name without ".diz".
        EXPECT_EQ("data/" + std::string(row.DescriptionKey) + ".diz", row.DescriptionPath);
        EXPECT_TRUE(row.ModelPath.starts_with("data\\"));
        EXPECT_TRUE(row.ModelPath.ends_with(".wrl"));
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
