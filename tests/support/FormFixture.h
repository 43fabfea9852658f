#pragma once

#include "ModelCatalogue.h"
#include "RecordingDesktop.h"
#include "TempDir.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

// A form under test, made from a desktop that records what it is asked to open, in a fresh
// current folder that holds the four descriptions (row N's file holds descriptions[N - 1]).
template <class TForm> class TFormFixture
{
public:
    explicit TFormFixture(const std::array<std::string_view, 4>& descriptions) : Form(Desktop)
    {
        for (std::size_t i = 0; i < descriptions.size(); ++i)
            Dir.Write(std::string(ModelCatalogue::Rows[i].DescriptionPath), descriptions[i]);
    }

    TTempCurrentDir Dir;
    TRecordingDesktop Desktop;
    TForm Form;
};
