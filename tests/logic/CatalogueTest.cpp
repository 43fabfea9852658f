#include "ModelCatalogue.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <stdexcept>
#include <string>

namespace {

TEST(ModelCatalogue, FindsEachRowByNumber)
{
    ASSERT_EQ(ModelCatalogue::Rows.size(), 4u);
    for (int number = 1; number <= 4; ++number) {
        SCOPED_TRACE(number);
        const TModelEntry& row = ModelCatalogue::Row(number);
        EXPECT_EQ(&row, &ModelCatalogue::Rows[static_cast<std::size_t>(number - 1)]);
        // The row number is the number in the thumbnail's name.
        EXPECT_EQ(row.Slot, "Image" + std::to_string(number));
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
        // Models are named as stored, below data\ with the backslash.
        EXPECT_TRUE(row.ModelPath.starts_with("data\\"));
        EXPECT_EQ(row.ModelPath.find('/'), std::string_view::npos);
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

TEST(ModelCatalogue, RejectsUnknownRows)
{
    for (const int number : {0, 5, -1})
        EXPECT_THROW(ModelCatalogue::Row(number), std::out_of_range) << number;
}

// Every description and every model a row names is shipped in data/, by the name the row gives
// it: a slip in a path would show an error box or open nothing.
TEST(ModelCatalogue, NamesTheShippedFiles)
{
    const std::filesystem::path shipped = std::filesystem::path(MODELMENU_SOURCE_DIR) / "data";
    std::set<std::string> named;
    for (const TModelEntry& row : ModelCatalogue::Rows) {
        std::string model(row.ModelPath);
        std::replace(model.begin(), model.end(), '\\', '/');
        for (const std::string& path : {std::string(row.DescriptionPath), model}) {
            named.insert(path);
            EXPECT_TRUE(std::filesystem::is_regular_file(shipped.parent_path() / path)) << path;
        }
    }
    // Each file is named once: no two rows share a description or a model.
    EXPECT_EQ(named.size(), 2 * ModelCatalogue::Rows.size());
}

} // namespace
