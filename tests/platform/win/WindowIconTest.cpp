// Icon resources registered per module, the icon handles loaded from them and
// their release.
#include "win/Icon.h"
#include "win/LastError.h"
#include "win/ModuleInfo.h"

#include <gtest/gtest.h>

namespace {

HMODULE ThisModule()
{
    return win::ModuleOfAddress(reinterpret_cast<const void*>(&ThisModule));
}

// A 4 x 2 picture whose pixels tell where they come from.
win::IconPicture Quad()
{
    return win::IconPicture{
        4,
        2,
        {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004, 0xFF000005, 0xFF000006, 0xFF000007, 0xFF000008}};
}

TEST(WindowIcon, RegisteredIconsLoadSharedOrOwned)
{
    ASSERT_NE(ThisModule(), nullptr);
    ASSERT_TRUE(win::RegisterIconResource(ThisModule(), 901, Quad()));

    // LoadIconW: one shared icon at the default size, which DestroyIcon leaves alone.
    HICON shared = LoadIconW(ThisModule(), MAKEINTRESOURCEW(901));
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(LoadIconW(ThisModule(), MAKEINTRESOURCEW(901)), shared);
    win::IconPicture picture;
    ASSERT_TRUE(win::GetIconPicture(shared, &picture));
    EXPECT_EQ(picture.width, 32);
    EXPECT_EQ(picture.height, 32);
    EXPECT_EQ(picture.argb.front(), 0xFF000001u);
    EXPECT_EQ(picture.argb.back(), 0xFF000008u);
    EXPECT_TRUE(DestroyIcon(shared));
    EXPECT_TRUE(win::GetIconPicture(shared, nullptr));

    // LoadImageW without LR_SHARED: a new icon each time, of the picture's own size or the one asked for.
    size_t owned = win::OwnedIconCount();
    HICON own = static_cast<HICON>(LoadImageW(ThisModule(), MAKEINTRESOURCEW(901), IMAGE_ICON, 0, 0, 0));
    HICON small = static_cast<HICON>(LoadImageW(ThisModule(), MAKEINTRESOURCEW(901), IMAGE_ICON, 2, 1, 0));
    ASSERT_NE(own, nullptr);
    ASSERT_NE(small, nullptr);
    EXPECT_NE(own, small);
    EXPECT_NE(own, shared);
    EXPECT_EQ(win::OwnedIconCount(), owned + 2);
    ASSERT_TRUE(win::GetIconPicture(own, &picture));
    EXPECT_EQ(picture.argb, Quad().argb);
    ASSERT_TRUE(win::GetIconPicture(small, &picture));
    EXPECT_EQ(picture.argb, (std::vector<uint32_t>{0xFF000001, 0xFF000003}));

    EXPECT_TRUE(DestroyIcon(own));
    EXPECT_TRUE(DestroyIcon(small));
    EXPECT_EQ(win::OwnedIconCount(), owned);
    EXPECT_FALSE(win::GetIconPicture(own, nullptr));
    SetLastError(0);
    EXPECT_FALSE(DestroyIcon(own));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_ICON_HANDLE);
}

TEST(WindowIcon, MissingIconsFailWithTheirError)
{
    ASSERT_TRUE(win::RegisterIconResource(ThisModule(), 902, Quad()));
    struct Case
    {
        const char* what;
        HMODULE module;
        LPCWSTR name;
        UINT type;
        DWORD error;
    };
    const Case cases[] = {
        {"unknown id", ThisModule(), MAKEINTRESOURCEW(903), IMAGE_ICON, ERROR_RESOURCE_NAME_NOT_FOUND},
        {"no module", nullptr, MAKEINTRESOURCEW(902), IMAGE_ICON, ERROR_RESOURCE_NAME_NOT_FOUND},
        {"named, not numbered", ThisModule(), u"902", IMAGE_ICON, ERROR_RESOURCE_NAME_NOT_FOUND},
        {"not an icon", ThisModule(), MAKEINTRESOURCEW(902), IMAGE_BITMAP, ERROR_RESOURCE_TYPE_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_EQ(LoadImageW(c.module, c.name, c.type, 0, 0, 0), nullptr) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
    }
    EXPECT_EQ(LoadIconW(ThisModule(), MAKEINTRESOURCEW(903)), nullptr);

    // A picture whose pixels do not fill its size is refused and changes nothing.
    EXPECT_FALSE(win::RegisterIconResource(ThisModule(), 902, win::IconPicture{4, 4, Quad().argb}));
    EXPECT_FALSE(win::RegisterIconResource(nullptr, 904, Quad()));
    HICON icon = static_cast<HICON>(LoadImageW(ThisModule(), MAKEINTRESOURCEW(902), IMAGE_ICON, 0, 0, 0));
    win::IconPicture picture;
    ASSERT_TRUE(win::GetIconPicture(icon, &picture));
    EXPECT_EQ(picture.height, 2);
    DestroyIcon(icon);
}

} // namespace
