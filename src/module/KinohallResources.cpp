#include "module/KinohallResources.h"

#include "win/Icon.h"
#include "win/ModuleInfo.h"

#include <cmath>

namespace {

// Registration script 102, for the model's class and for the AppID pass. The
// CurVer, ProgID and VersionIndependentProgID texts and the empty TypeLib are
// what the host has always registered; they are kept as they are.
constexpr char16_t kKinohallRgs[] = uR"rgs(HKCR
{
	Kinohall.Kinohall.1 = s 'Kinohall Class'
	{
		CLSID = s '{7EA2C042-587F-41EE-8622-4DFF26B2F88E}'
	}
	Kinohall.Kinohall = s 'Kinohall Class'
	{
		CLSID = s '{7EA2C042-587F-41EE-8622-4DFF26B2F88E}'
		CurVer = s 'MediaCtrl.Kinohall.1'
	}
	NoRemove CLSID
	{
		ForceRemove {7EA2C042-587F-41EE-8622-4DFF26B2F88E} = s 'Kinohall Class'
		{
			ProgID = s 'MediaCtrl.Ctrl.1'
			VersionIndependentProgID = s 'MediaCtrl.Kinohall'
			ForceRemove 'Programmable'
			InprocServer32 = s '%MODULE%'
			{
				val ThreadingModel = s 'Apartment'
			}
			val AppID = s '%APPID%'
			'TypeLib' = s '{}'
		}
	}
}
)rgs";

struct Resource
{
    UINT id;
    std::u16string_view text;
};

constexpr Resource kRegistryResources[] = {{IDR_KINOHALL, kKinohallRgs}};

// A light play triangle on a dark-red disc, drawn here for want of a resource file.
win::IconPicture PlayerIcon()
{
    constexpr int kSize = 32;
    constexpr uint32_t kDisc = 0xFFB0202C;
    constexpr uint32_t kTriangle = 0xFFF4F4F4;
    win::IconPicture picture{kSize, kSize, std::vector<uint32_t>(kSize * kSize, 0)};
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            double dx = x + 0.5 - kSize / 2.0;
            double dy = y + 0.5 - kSize / 2.0;
            uint32_t& pixel = picture.argb[static_cast<size_t>(y * kSize + x)];
            if (dx * dx + dy * dy <= 15.0 * 15.0)
                pixel = kDisc;
            // Tip at the right; the left edge is 14 pixels high.
            if (x >= 12 && x <= 23 && std::abs(dy) <= (23.5 - x) * 7.0 / 11.5)
                pixel = kTriangle;
        }
    }
    return picture;
}

// Registered as the module loads, as a resource section is there from the start.
struct IconRegistration
{
    IconRegistration()
    {
        HMODULE self = win::ModuleOfAddress(reinterpret_cast<const void*>(&PlayerIcon));
        win::RegisterIconResource(self, IDI_KINOHALL_PLAYER, PlayerIcon());
    }
} g_iconRegistration;

} // namespace

std::u16string_view FindRegistryResource(UINT nId)
{
    for (const Resource& r : kRegistryResources)
        if (r.id == nId)
            return r.text;
    return {};
}

HMODULE KinohallModuleHandle()
{
    return win::ModuleOfAddress(reinterpret_cast<const void*>(&KinohallModuleHandle));
}
