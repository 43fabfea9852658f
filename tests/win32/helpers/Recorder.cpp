// Stands in for a VRML player registered for .wrl files: appends to the log named by
// MODELMENU_RECORDER_LOG one line saying what it was asked to open and where, waits
// MODELMENU_RECORDER_SLEEP seconds (to show that the menu does not wait for it), and notes its
// end. Lines are JSON, UTF-8.
#include "Json.h"

#include <cwchar>
#include <string>
#include <windows.h>

namespace {

std::wstring Environment(const wchar_t* name)
{
    const DWORD size = ::GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0)
        return {};
    std::wstring value(size, L'\0');
    value.resize(::GetEnvironmentVariableW(name, value.data(), size));
    return value;
}

// One whole line in one write to a file opened for appending, so that players running at the
// same time never mix their lines.
bool Note(const std::wstring& log, const std::string& line)
{
    const HANDLE file =
        ::CreateFileW(log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                      OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const std::string text = line + "\n";
    DWORD written = 0;
    const bool ok =
        ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
        written == text.size();
    ::CloseHandle(file);
    return ok;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const std::wstring log = Environment(L"MODELMENU_RECORDER_LOG");
    if (log.empty())
        return 2;

    std::string arguments = "[";
    for (int i = 1; i < argc; ++i)
        arguments += (i > 1 ? ", " : "") + JsonString(argv[i]);
    arguments += "]";
    wchar_t cwd[MAX_PATH * 4] = L"";
    ::GetCurrentDirectoryW(MAX_PATH * 4, cwd);
    const std::string pid = std::to_string(::GetCurrentProcessId());
    if (!Note(log, "{\"event\": \"start\", \"argv\": " + arguments +
                       ", \"command_line\": " + JsonString(::GetCommandLineW()) +
                       ", \"cwd\": " + JsonString(cwd) + ", \"pid\": " + pid + "}"))
        return 3;

    const std::wstring sleep = Environment(L"MODELMENU_RECORDER_SLEEP");
    if (!sleep.empty())
        ::Sleep(static_cast<DWORD>(std::wcstod(sleep.c_str(), nullptr) * 1000));
    return Note(log, "{\"event\": \"end\", \"pid\": " + pid + "}") ? 0 : 3;
}
