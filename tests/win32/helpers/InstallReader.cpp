// Prints what an install left in the system as one JSON object: its entries in the programs list
// and what its shortcut stores (null when there is no shortcut).
//   install-reader TITLE LINK     TITLE: the name the programs list shows; LINK: the .lnk file
// The shortcut's target is read from its item list, which holds the names in Unicode, not from
// its base path, which Wine writes in the system's code page and so loses Cyrillic names.
#include "Json.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <shlobj.h>
#include <string>
#include <type_traits>
#include <windows.h>

namespace {

constexpr const wchar_t* EntryValues[] = {L"DisplayName", L"DisplayVersion", L"DisplayIcon",
                                          L"Publisher", L"UninstallString"};

struct TRelease
{
    void operator()(IUnknown* object) const { object->Release(); }
};
template <class T> using TComPointer = std::unique_ptr<T, TRelease>;

struct TFreeItemList
{
    void operator()(ITEMIDLIST* list) const { ::CoTaskMemFree(list); }
};

struct TCloseKey
{
    void operator()(HKEY key) const { ::RegCloseKey(key); }
};
using TKey = std::unique_ptr<std::remove_pointer_t<HKEY>, TCloseKey>;

struct TComLibrary
{
    TComLibrary() { ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    ~TComLibrary() { ::CoUninitialize(); }
};

TKey OpenKey(HKEY parent, const std::wstring& path)
{
    HKEY key = nullptr;
    if (::RegOpenKeyExW(parent, path.c_str(), 0, KEY_READ | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS)
        return nullptr;
    return TKey(key);
}

std::optional<std::wstring> TextValue(HKEY key, const wchar_t* name)
{
    wchar_t text[1024] = L"";
    DWORD size = sizeof text;
    if (::RegGetValueW(key, nullptr, name, RRF_RT_REG_SZ, nullptr, text, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return text;
}

// Every entry of the programs list shown under the title, by its key's name: an upgrade that
// left the earlier entry behind would list the program twice.
std::string Entries(const std::wstring& title)
{
    const TKey list =
        OpenKey(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall");
    std::string json;
    wchar_t name[256];
    for (DWORD i = 0; list; ++i) {
        DWORD length = 256;
        if (::RegEnumKeyExW(list.get(), i, name, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        const TKey entry = OpenKey(list.get(), name);
        if (!entry || TextValue(entry.get(), L"DisplayName") != title)
            continue;
        std::string values;
        for (const wchar_t* value : EntryValues) {
            const std::optional<std::wstring> text = TextValue(entry.get(), value);
            values += (values.empty() ? "{" : ", ") + JsonString(value) + ": " +
                      (text ? JsonString(*text) : std::string("null"));
        }
        json += (json.empty() ? "{" : ", ") + JsonString(name) + ": " + values + "}";
    }
    return json.empty() ? "{}" : json + "}";
}

std::string Shortcut(const std::wstring& file)
{
    if (::GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES)
        return "null";
    IShellLinkW* rawLink = nullptr;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                  reinterpret_cast<void**>(&rawLink))))
        return "\"no shell link object\"";
    const TComPointer<IShellLinkW> link(rawLink);
    IPersistFile* rawStored = nullptr;
    if (FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&rawStored))))
        return "\"no persist interface\"";
    const TComPointer<IPersistFile> stored(rawStored);
    if (FAILED(stored->Load(file.c_str(), STGM_READ)))
        return "\"unreadable\"";

    ITEMIDLIST* rawItems = nullptr;
    wchar_t target[MAX_PATH] = L"";
    if (SUCCEEDED(link->GetIDList(&rawItems)) && rawItems != nullptr) {
        const std::unique_ptr<ITEMIDLIST, TFreeItemList> items(rawItems);
        ::SHGetPathFromIDListW(items.get(), target);
    }
    wchar_t folder[MAX_PATH] = L"";
    link->GetWorkingDirectory(folder, MAX_PATH);
    wchar_t arguments[MAX_PATH] = L"";
    link->GetArguments(arguments, MAX_PATH);
    wchar_t icon[MAX_PATH] = L"";
    int iconIndex = 0;
    link->GetIconLocation(icon, MAX_PATH, &iconIndex);
    return "{\"target\": " + JsonString(target) + ", \"folder\": " + JsonString(folder) +
           ", \"arguments\": " + JsonString(arguments) + ", \"icon\": " + JsonString(icon) +
           ", \"icon_index\": " + std::to_string(iconIndex) + "}";
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3) {
        std::fputs("usage: install-reader TITLE LINK\n", stderr);
        return 2;
    }
    const TComLibrary com;
    std::printf("{\"entries\": %s, \"shortcut\": %s}\n", Entries(argv[1]).c_str(),
                Shortcut(argv[2]).c_str());
    return 0;
}
