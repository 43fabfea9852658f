/*
 * Turns a thumbnail's number into its catalogue row and hands that row to the controller or the
 * opener.
 */
#include "FormHandlers.h"

void TFormHandlers::ShowDescription(int row)
{
    controller_.ShowDescription(ModelCatalogue::Row(row));
}

void TFormHandlers::Open(int row)
{
    // The window's handle is fetched on each click.
    OpenModel(ModelCatalogue::Row(row), window_.NativeHandle(), desktop_);
}
