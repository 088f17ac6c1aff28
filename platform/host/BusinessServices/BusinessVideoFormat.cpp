/*
 * Maps a definition code to its display names through one constant table searched from top to
 * bottom; separately, one function reads a remote toggle that is off by default.
 */
#include "BusinessServices/BusinessVideoFormat.h"

#include "BusinessServices/BusinessServices.h"

namespace business {
namespace {

struct FormatNames
{
    std::u16string_view code;
    std::u16string_view bitrate;
    std::u16string_view chinese;
};

constexpr FormatNames kFormats[] = {
    {u"msd", u"180P", u"极速"}, {u"sd", u"270P", u"流畅"},         {u"hd", u"480P", u"标清"},
    {u"shd", u"720P", u"高清"}, {u"fhd", u"1080P", u"蓝光"},       {u"hdr10", u"HDR", u"臻彩视听"},
    {u"uhd", u"2160P", u"4K"},  {u"dolby", u"Dolby", u"杜比视界"},
};

// Matches the code exactly, case included, and returns null when unknown. "FHD" therefore finds
// nothing: the bitrate name falls back to "FHD" itself, the Chinese name to empty text.
const FormatNames* Find(std::u16string_view strFormat)
{
    for (const FormatNames& f : kFormats)
        if (f.code == strFormat)
            return &f;
    return nullptr;
}

} // namespace

std::u16string GetVFormatBitrateName(std::u16string_view strFormat)
{
    const FormatNames* f = Find(strFormat);
    return std::u16string(f ? f->bitrate : strFormat);
}

std::u16string GetVFormatChineseName(std::u16string_view strFormat)
{
    const FormatNames* f = Find(strFormat);
    return f ? std::u16string(f->chinese) : std::u16string();
}

bool CheckAllowLoginPlayVideoFormat()
{
    return GetToggle(u"CheckAllowLoginPlayVideoFormat", false);
}

} // namespace business
