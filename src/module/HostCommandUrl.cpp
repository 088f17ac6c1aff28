/*
 * Form-encodes a copy, so the caller's text stays unchanged.
 */
#include "module/HostCommandUrl.h"

#include "NuvaroBase/NuvaroBase.h"

std::u16string HostCommandValue(std::u16string_view value)
{
    std::u16string text(value);
    base::FormUrlEncode(text, base::CP_UTF8);
    return text;
}
