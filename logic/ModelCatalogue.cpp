/*
 * Looks up a catalogue row by its 1-based number.
 */
#include "ModelCatalogue.h"

#include <stdexcept>
#include <string>

namespace ModelCatalogue {

const TModelEntry& Row(int number)
{
    // The range is checked before the subtraction, so 0 or 5 throws instead of indexing.
    if (number < 1 || number > static_cast<int>(Rows.size()))
        throw std::out_of_range("no model row " + std::to_string(number));
    // Row 1 is Rows[0].
    return Rows[static_cast<std::size_t>(number - 1)];
}

} // namespace ModelCatalogue
