#include "module/KinohallResources.h"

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

} // namespace

std::u16string_view FindRegistryResource(UINT nId)
{
    for (const Resource& r : kRegistryResources)
        if (r.id == nId)
            return r.text;
    return {};
}
