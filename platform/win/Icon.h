// Icon resources and icon handles. This project has no resource files, so a
// module registers its icons under numeric ids at load time; LoadIconW and
// LoadImageW then hand out icon handles for them, as they would for a
// module's resource section. Pictures are 32-bit ARGB, row by row from the
// top. LoadIconW and LR_SHARED give one shared handle per resource and size
// that stays for the life of the process; any other LoadImageW makes a new
// icon that the caller frees with DestroyIcon. Windows carry their icons
// through WM_SETICON / WM_GETICON (win/WindowManager.h). Thread-safe.
#pragma once

#include "com/Types.h"

#include <cstdint>
#include <vector>

constexpr UINT IMAGE_BITMAP = 0;
constexpr UINT IMAGE_ICON = 1;
constexpr UINT IMAGE_CURSOR = 2;
constexpr UINT LR_DEFAULTCOLOR = 0x0000;
constexpr UINT LR_DEFAULTSIZE = 0x0040;
constexpr UINT LR_SHARED = 0x8000;
constexpr DWORD ERROR_INVALID_ICON_HANDLE = 1402;
constexpr DWORD ERROR_RESOURCE_TYPE_NOT_FOUND = 1813;
constexpr DWORD ERROR_RESOURCE_NAME_NOT_FOUND = 1814;

// A numeric resource id in the place of a resource name.
inline LPWSTR MAKEINTRESOURCEW(WORD id)
{
    return reinterpret_cast<LPWSTR>(static_cast<uintptr_t>(id));
}
inline bool IS_INTRESOURCE(LPCWSTR name)
{
    return (reinterpret_cast<uintptr_t>(name) >> 16) == 0;
}

// The module's icon at the default icon size (SM_CXICON), shared. Null, with the
// last error set, for a null module, a name that is not a numeric id or an id the
// module has no icon for.
HICON LoadIconW(HINSTANCE hInstance, LPCWSTR lpIconName);
// IMAGE_ICON only (other types: null, ERROR_RESOURCE_TYPE_NOT_FOUND). cx/cy 0 take the
// picture's own size, or the default icon size with LR_DEFAULTSIZE; another size is
// scaled to.
HANDLE LoadImageW(HINSTANCE hInst, LPCWSTR name, UINT type, int cx, int cy, UINT fuLoad);
// Frees an icon made by LoadImageW; a shared icon stays (TRUE all the same); an
// unknown handle gives FALSE and ERROR_INVALID_ICON_HANDLE.
BOOL DestroyIcon(HICON hIcon);

namespace win {

struct IconPicture
{
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb; // width * height pixels
};

// Adds or replaces icon id of the module. False for a null module or a picture
// whose size and pixels do not agree.
bool RegisterIconResource(HMODULE hModule, UINT id, IconPicture picture);
// The picture behind a live icon handle; false when the handle is none.
bool GetIconPicture(HICON hIcon, IconPicture* out);
// Icons made by LoadImageW without LR_SHARED and not yet destroyed.
size_t OwnedIconCount();

} // namespace win
