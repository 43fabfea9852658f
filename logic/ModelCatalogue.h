#pragma once

#include "Bounds.h"

#include <array>
#include <string_view>

// One model of the menu: which thumbnail shows it, what its tooltip says,
// which description the panel loads for it and which file the desktop opens.
struct TModelEntry
{
    std::string_view Slot;
    TBounds Bounds;
    std::string_view Hint; // UTF-8
    std::string_view DescriptionKey;
    std::string_view DescriptionPath;
    std::string_view ModelPath; // as stored, with a backslash separator
};

namespace ModelCatalogue {

// The four rows, fixed at build time; row N is shown by ImageN.
// Paths stay exactly as stored: relative to the current directory, never built at run time.
inline constexpr std::array<TModelEntry, 4> Rows{{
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
}};

// Row by its number 1..4; throws std::out_of_range for any other number.
const TModelEntry& Row(int number);

} // namespace ModelCatalogue
