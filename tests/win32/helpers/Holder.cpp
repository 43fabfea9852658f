// Holds a file open the way another program might while the menu runs, until told to let go:
//   holder PATH alone     read, shared with nobody
//   holder PATH writing   written, shared with readers
//   holder PATH reading   read, shared with readers
// Prints "held" once the file is open, then waits for a line (or the end) on its input.
#include <cstdio>
#include <cwchar>
#include <windows.h>

namespace {

struct TMode
{
    const wchar_t* Name;
    DWORD Access;
    DWORD Sharing;
};

constexpr TMode Modes[] = {
    {L"alone", GENERIC_READ, 0},
    {L"writing", GENERIC_WRITE, FILE_SHARE_READ},
    {L"reading", GENERIC_READ, FILE_SHARE_READ},
};

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const TMode* mode = nullptr;
    for (const TMode& candidate : Modes)
        if (argc == 3 && std::wcscmp(argv[2], candidate.Name) == 0)
            mode = &candidate;
    if (mode == nullptr) {
        std::fputs("usage: holder PATH alone|writing|reading\n", stderr);
        return 2;
    }
    const HANDLE file = ::CreateFileW(argv[1], mode->Access, mode->Sharing, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "cannot open the file: error %lu\n", ::GetLastError());
        return 1;
    }
    std::puts("held");
    std::fflush(stdout);
    char line[16];
    std::fgets(line, sizeof line, stdin);
    ::CloseHandle(file);
    return 0;
}
