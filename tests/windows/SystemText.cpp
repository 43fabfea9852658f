// Prints the system's own text for each error number given, one JSON string a line, as the menu
// puts it in its error box: without trailing blanks, line breaks and full stops.
//   system-text 2 3 32
#include "Json.h"

#include <cwchar>
#include <string>
#include <windows.h>

int wmain(int argc, wchar_t** argv)
{
    for (int i = 1; i < argc; ++i) {
        const auto error = static_cast<DWORD>(std::wcstoul(argv[i], nullptr, 10));
        wchar_t* text = nullptr;
        const DWORD length =
            ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                 FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
        if (length == 0)
            return 1;
        std::wstring reason(text, length);
        ::LocalFree(text);
        reason.erase(reason.find_last_not_of(L" \t\r\n.") + 1);
        std::printf("%s\n", JsonString(reason).c_str());
    }
    return 0;
}
