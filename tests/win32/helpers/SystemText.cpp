// Prints the system's own text for each error number given, one JSON string a line, as the menu
// puts it in its error box (the core's own rule).
//   system-text 2 3 32
#include "DescriptionFile.h"
#include "Json.h"
#include "WideText.h"

#include <cwchar>

int wmain(int argc, wchar_t** argv)
{
    for (int i = 1; i < argc; ++i) {
        const unsigned long error = std::wcstoul(argv[i], nullptr, 10);
        std::printf("%s\n", JsonString(Wide(SystemReason(error))).c_str());
    }
    return 0;
}
