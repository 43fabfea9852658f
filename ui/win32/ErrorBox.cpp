#include "ErrorBox.h"

#include "Identity.h"
#include "WideText.h"

#include <string>

void ReportError(HWND owner, std::exception_ptr error, const TMessageBox& box)
{
    std::string message = "Unknown error";
    try {
        std::rethrow_exception(std::move(error));
    } catch (const std::exception& known) {
        message = known.what();
    } catch (...) {
    }
    // A message box shows its text as it is: no markup, no prefix characters.
    box(owner, Wide(Identity::ErrorText(message)).c_str(), Wide(Identity::Title).c_str(),
        MB_OK | MB_ICONSTOP);
}
