#include "ModelCatalogue.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace ModelCatalogue {

const TModelEntry& Row(int number)
{
    if (number < 1 || number > static_cast<int>(Rows.size()))
        throw std::out_of_range("no model row " + std::to_string(number));
    return Rows[static_cast<std::size_t>(number - 1)];
}

const TModelEntry* FindBySlot(std::string_view slot) noexcept
{
    const auto found = std::find_if(Rows.begin(), Rows.end(),
                                    [slot](const TModelEntry& row) { return row.Slot == slot; });
    return found == Rows.end() ? nullptr : &*found;
}

} // namespace ModelCatalogue
