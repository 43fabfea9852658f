/*
 * Tests the description controller against a panel that records each load and replacement. Every
 * case runs in a fresh temporary current directory, so the catalogue's relative data/ paths find
 * the files written there. The checks show when a file is read, which key the controller keeps,
 * and when the panel's text is replaced. A failed load leaves both text and key alone.
 */
#include "DescriptionController.h"

#include "DescriptionFile.h"
#include "RecordingPanel.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

TEST(DescriptionController, LoadsOnlyWhenThePointerReachesAnotherThumbnail)
{
    const struct
    {
        const char* name;
        std::map<std::string, std::string> files;
        std::vector<int> moves; // catalogue row numbers, one per pointer-move event
        // Paths the panel was asked to load, in order, including failed attempts.
        std::vector<std::string> loads;
        // The key is the file's base name without ".diz".
        std::string currentFile;
        std::string text;
        // How many loads changed the panel's text, starting from its notice.
        int replacements;
    } cases[] = {
        {"first move loads",
         {{"data/file3.diz", "three"}},
         {3},
         {"data/file3.diz"},
         "file3",
         "three",
         1},
        {"repeated moves read once",
         {{"data/file1.diz", "one"}},
         {1, 1, 1, 1, 1},
         {"data/file1.diz"},
         "file1",
         "one",
         1},
        {"1, 2, 1 reads file1 twice and file2 once",
         {{"data/file1.diz", "one"}, {"data/file2.diz", "two"}},
         {1, 1, 1, 2, 2, 1, 1},
         {"data/file1.diz", "data/file2.diz", "data/file1.diz"},
         "file1",
         "one",
         3},
        {"equal content leaves the panel but changes the key",
         {{"data/file2.diz", "same\r\n"}, {"data/file4.diz", "same\n"}},
         {2, 4},
         {"data/file2.diz", "data/file4.diz"},
         "file4",
         "same\r\n",
         1},
        {"empty file empties the panel and changes the key",
         {{"data/file1.diz", ""}},
         {1, 1},
         {"data/file1.diz"},
         "file1",
         "",
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Created per case so that files from one case never leak into the next.
        const TTempCurrentDir dir;
        for (const auto& [path, bytes] : c.files)
            dir.Write(path, bytes);
        TRecordingPanel panel;
        TDescriptionController controller(panel);
        // The empty key means no description has been loaded yet.
        EXPECT_EQ(controller.CurrentFile(), "");
        for (const int move : c.moves)
            controller.ShowDescription(ModelCatalogue::Row(move));
        EXPECT_EQ(panel.Loads, c.loads);
        EXPECT_EQ(controller.CurrentFile(), c.currentFile);
        EXPECT_EQ(panel.View.Text(), c.text);
        EXPECT_EQ(panel.Replacements, c.replacements);
    }
}

TEST(DescriptionController, AFailedLoadKeepsTextAndKeyAndIsRetried)
{
    // No file3 is written, so row 3 fails to open.
    const TTempCurrentDir dir;
    dir.Write("data/file1.diz", "one");
    TRecordingPanel panel;
    TDescriptionController controller(panel);

    // From the notice: nothing changes.
    EXPECT_THROW(controller.ShowDescription(ModelCatalogue::Row(3)), TFileOpenError);
    EXPECT_EQ(controller.CurrentFile(), "");
    EXPECT_EQ(panel.View.Text(), "notice");

    // From another description: it stays.
    controller.ShowDescription(ModelCatalogue::Row(1));
    EXPECT_THROW(controller.ShowDescription(ModelCatalogue::Row(3)), TFileOpenError);
    EXPECT_EQ(controller.CurrentFile(), "file1");
    EXPECT_EQ(panel.View.Text(), "one");

    // Every further move tries again, and succeeds once the file is there.
    EXPECT_THROW(controller.ShowDescription(ModelCatalogue::Row(3)), TFileOpenError);
    dir.Write("data/file3.diz", "three");
    controller.ShowDescription(ModelCatalogue::Row(3));
    EXPECT_EQ(controller.CurrentFile(), "file3");
    EXPECT_EQ(panel.View.Text(), "three");
    // Every failed attempt is recorded as a load, and so is the move back to file1. The key never
    // took file3 before its success.
    EXPECT_EQ(panel.Loads,
              (std::vector<std::string>{"data/file3.diz", "data/file1.diz", "data/file3.diz",
                                        "data/file3.diz", "data/file3.diz"}));
}

TEST(DescriptionController, DoesNotRereadTheCurrentDescriptionWhenItChangesOnDisk)
{
    const TTempCurrentDir dir;
    dir.Write("data/file1.diz", "one");
    dir.Write("data/file2.diz", "two");
    TRecordingPanel panel;
    TDescriptionController controller(panel);
    controller.ShowDescription(ModelCatalogue::Row(1));
    dir.Write("data/file1.diz", "one, edited");
    // The key is unchanged, so the file is not read again and the edit stays unseen.
    controller.ShowDescription(ModelCatalogue::Row(1));
    EXPECT_EQ(panel.View.Text(), "one");

    controller.ShowDescription(ModelCatalogue::Row(2));
    // Moving to row 2 changes the key, so returning to row 1 reads the edited file.
    controller.ShowDescription(ModelCatalogue::Row(1));
    EXPECT_EQ(panel.View.Text(), "one, edited");
}

TEST(DescriptionController, ReportsOverCapacityTheSameWay)
{
    const TTempCurrentDir dir;
    dir.Write("data/file2.diz", "far too long");
    TRecordingPanel panel;
    // A 4-byte capacity makes the 12-byte file too long.
    panel.View = TPanelView("notice", Layout::Panel.Control.Bounds, 4);
    TDescriptionController controller(panel);
    EXPECT_THROW(controller.ShowDescription(ModelCatalogue::Row(2)), TCapacityError);
    EXPECT_EQ(controller.CurrentFile(), "");
    EXPECT_EQ(panel.View.Text(), "notice");
}

} // namespace
