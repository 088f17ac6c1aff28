// Device and installation values: set by tests and the demo host, read by the
// component's page handlers.
#include "BusinessServices/BusinessServices.h"
#include "BusinessServices/BusinessServicesControl.h"

#include <mutex>

namespace {

struct ValuesState
{
    std::mutex mutex;
    businesscontrol::HostValues values;
};

// Allocated once and never destroyed, so it stays usable while other static objects are being torn
// down at exit.
ValuesState& GetValuesState()
{
    static ValuesState* s = new ValuesState;
    return *s;
}

// The member pointer picks the field and its type. The copy is made while the lock is held, so a
// caller never gets a string that is half replaced.
template <class T> T Read(T businesscontrol::HostValues::*field)
{
    ValuesState& s = GetValuesState();
    std::lock_guard lock(s.mutex);
    return s.values.*field;
}

} // namespace

namespace business {

std::u16string GetDeviceGuidStr()
{
    return Read(&businesscontrol::HostValues::deviceGuid);
}
std::u16string GetChannelInfo()
{
    return Read(&businesscontrol::HostValues::channelInfo);
}
std::u16string GetNetBarSession()
{
    return Read(&businesscontrol::HostValues::netBarSession);
}
std::string GetVelmi36()
{
    return Read(&businesscontrol::HostValues::velmi36);
}
std::string GetAdSdkVersion()
{
    return Read(&businesscontrol::HostValues::adSdkVersion);
}
std::string GetAdSdkUnionId()
{
    return Read(&businesscontrol::HostValues::adSdkUnionId);
}
std::string GetGamrikSDKVersion()
{
    return Read(&businesscontrol::HostValues::gamrikSdkVersion);
}
LONG GetAdTqGameAuthStatus()
{
    return Read(&businesscontrol::HostValues::adTqGameAuthStatus);
}
// Comes from the toggles rather than the host values, so SetHostValues does not affect it.
bool IsTqMiniGameEnable()
{
    return GetToggle(u"IsTqMiniGameEnable", false);
}

} // namespace business

PortingAppBusiness* PortingAppBusiness::GetInstance()
{
    static PortingAppBusiness* s_instance = new PortingAppBusiness();
    return s_instance;
}

LONG PortingAppBusiness::CheckCertification()
{
    // The value belongs to the shared host values, not to this instance.
    return Read(&businesscontrol::HostValues::certification);
}

namespace businesscontrol {

// Replaces the whole set: a field the caller left at its default overwrites an earlier value.
void SetHostValues(const HostValues& values)
{
    ValuesState& s = GetValuesState();
    std::lock_guard lock(s.mutex);
    s.values = values;
}

void ResetHostValues()
{
    // Takes no lock itself, because SetHostValues locks the same non-recursive mutex.
    SetHostValues(HostValues());
}

} // namespace businesscontrol
