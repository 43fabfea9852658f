#include "ErrorBox.h"

#include "ErrorText.h"
#include "Identity.h"
#include "WideText.h"

#include <utility>

void ReportError(HWND owner, std::exception_ptr error)
{
    // A message box shows its text as it is: no markup, no prefix characters.
    ::MessageBoxW(owner, Wide(ErrorText(std::move(error))).c_str(), Wide(Identity::Title).c_str(),
                  MB_OK | MB_ICONSTOP);
}
