/*
 * Stores the switch as 1 or 0; any stored number other than 1 reads as off.
 */
#include "web/PersonalAdSwitch.h"

#include "HostShell/HostShell.h"

bool GetPersonalAdLocalSwitch()
{
    return GetConfigInt(u"NoLoginPersonalAd", u"PersonalAdLocalSwitch", 1, 0) == 1;
}

void SetPersonalAdLocalSwitch(bool bOn)
{
    WriteConfigInt(u"NoLoginPersonalAd", u"PersonalAdLocalSwitch", bOn ? 1 : 0, 0);
}
