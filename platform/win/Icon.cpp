// Icon resources and handles: see Icon.h.
#include "win/Icon.h"

#include "win/LastError.h"
#include "win/WindowManager.h"

#include <map>
#include <mutex>
#include <tuple>

namespace {

struct Icon
{
    win::IconPicture picture;
    bool shared = false;
};

struct IconState
{
    std::mutex mutex;
    std::map<std::pair<HMODULE, UINT>, win::IconPicture> resources;
    std::map<HICON, Icon> icons;
    // The size is part of the key, so one resource loaded as shared at two sizes has two handles.
    std::map<std::tuple<HMODULE, UINT, int, int>, HICON> sharedByKey;
    // Handles are map keys and not addresses. The counter only goes up, so the value of a
    // destroyed icon is not handed out again by the next load.
    uintptr_t nextHandle = 0x30010;
};

IconState& S()
{
    static IconState* s = new IconState; // never destroyed: icons may outlive static destructors
    return *s;
}

// Each target pixel takes the source pixel at its position times the source size divided by the
// target size, rounded down. Going from width 2 to 4 reads columns 0, 0, 1, 1; going from 4 to 2
// reads 0 and 2.
win::IconPicture Scaled(const win::IconPicture& from, int cx, int cy)
{
    if (cx == from.width && cy == from.height)
        return from;
    // Nearest pixel: a picture for a title bar, not for print.
    win::IconPicture to{cx, cy, std::vector<uint32_t>(static_cast<size_t>(cx) * static_cast<size_t>(cy))};
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x)
            to.argb[static_cast<size_t>(y) * static_cast<size_t>(cx) + static_cast<size_t>(x)] =
                from.argb[static_cast<size_t>(y * from.height / cy) * static_cast<size_t>(from.width) +
                          static_cast<size_t>(x * from.width / cx)];
    return to;
}

// Call with the state's mutex held; the counter has no protection of its own.
HICON NewHandle(IconState& s)
{
    HICON h = reinterpret_cast<HICON>(s.nextHandle);
    s.nextHandle += 0x10;
    return h;
}

} // namespace

HICON LoadIconW(HINSTANCE hInstance, LPCWSTR lpIconName)
{
    return static_cast<HICON>(
        LoadImageW(hInstance, lpIconName, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
}

HANDLE LoadImageW(HINSTANCE hInst, LPCWSTR name, UINT type, int cx, int cy, UINT fuLoad)
{
    if (type != IMAGE_ICON) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return nullptr;
    }
    if (cx < 0 || cy < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Resources are registered by number only, so a text name or a null module goes straight to
    // the not-found error.
    auto it = hInst && IS_INTRESOURCE(name)
                  ? s.resources.find({hInst, static_cast<UINT>(reinterpret_cast<uintptr_t>(name))})
                  : s.resources.end();
    if (it == s.resources.end()) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    const win::IconPicture& picture = it->second;
    bool defaultSize = (fuLoad & LR_DEFAULTSIZE) != 0;
    // Each side is settled on its own, and a size given by the caller wins over LR_DEFAULTSIZE.
    // Without that flag, 16 by 0 on a 32 by 48 picture gives 16 by 48.
    if (cx == 0)
        cx = defaultSize ? GetSystemMetrics(SM_CXICON) : picture.width;
    if (cy == 0)
        cy = defaultSize ? GetSystemMetrics(SM_CYICON) : picture.height;

    bool shared = (fuLoad & LR_SHARED) != 0;
    // Built after the zeros are replaced, so a shared request for the default size and one naming
    // that same size get one handle.
    auto key = std::make_tuple(it->first.first, it->first.second, cx, cy);
    if (shared) {
        auto found = s.sharedByKey.find(key);
        if (found != s.sharedByKey.end())
            return found->second;
    }
    HICON h = NewHandle(s);
    s.icons[h] = Icon{Scaled(picture, cx, cy), shared};
    if (shared)
        s.sharedByKey[key] = h;
    return h;
}

BOOL DestroyIcon(HICON hIcon)
{
    auto& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.icons.find(hIcon);
    if (it == s.icons.end()) {
        SetLastError(ERROR_INVALID_ICON_HANDLE);
        return FALSE;
    }
    // Destroying a shared icon succeeds but leaves it in place, because sharedByKey still hands
    // out its handle to other callers.
    if (!it->second.shared)
        s.icons.erase(it);
    return TRUE;
}

namespace win {

bool RegisterIconResource(HMODULE hModule, UINT id, IconPicture picture)
{
    // Scaled indexes the pixels without checks, so the count must match the size exactly, and
    // neither side may be zero.
    if (!hModule || picture.width <= 0 || picture.height <= 0 ||
        picture.argb.size() != static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height))
        return false;
    auto& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Registering an id again replaces the picture for later loads. Icons already made keep their
    // own copy, and a shared request at a size loaded before still returns the old one.
    s.resources[{hModule, id}] = std::move(picture);
    return true;
}

bool GetIconPicture(HICON hIcon, IconPicture* out)
{
    auto& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.icons.find(hIcon);
    if (it == s.icons.end())
        return false;
    // A null out turns the call into a test of whether the handle exists.
    if (out)
        *out = it->second.picture;
    return true;
}

size_t OwnedIconCount()
{
    auto& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    size_t n = 0;
    // Shared icons are left out because DestroyIcon does not remove them; what remains are icons
    // still waiting for it.
    for (const auto& [h, icon] : s.icons)
        n += icon.shared ? 0 : 1;
    return n;
}

} // namespace win
