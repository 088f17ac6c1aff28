/*
 * Collects the formats of the current video into plain lists for the definition panel. The two
 * entry functions ask which player is in use and pass the call to the reader for the separate
 * player process or to the one for the host's COM objects. Each reader takes the current video
 * holder, walks the formats from the last index to the first and copies the fields into structs,
 * so the result does not depend on the source objects. The readers fill different fields, and
 * those a source does not supply keep their default of 0. ReleaseIpcPlayerU8String frees the one
 * text that the player process hands over.
 */
#include "controlbar/VideoFormatInfo.h"

#include "BusinessServices/BusinessServices.h"
#include "NuvaroBase/NuvaroBase.h"
#include "com/Bstr.h"
#include "com/ComPtr.h"
#include "module/AdoptRef.h"
#include "module/Trace.h"
#include "module/VideoInfoHelper.h"
#include "win/Library.h"
#include "win/ModuleInfo.h"

constexpr TraceFile Trace{u"VideoFormatInfo.cpp"};

namespace {

// The result lies between 0 and 255 whatever the higher bits hold: 0x0102 gives 2, and 0x0100
// gives 0.
int LowByte(LONG flag)
{
    return static_cast<int>(flag & 0xFF);
}

// A null text becomes an empty string and does not reach the converter.
std::u16string Wide(const char* text)
{
    return text ? base::Utf8ToWide(text) : std::u16string();
}

// The getter is passed as a member pointer, so one function serves the text properties. A failed
// call gives an empty string, which the caller cannot tell from a property that is really empty.
std::u16string TextOf(IVideoFormat* pFormat, HRESULT (IVideoFormat::*get)(BSTR*))
{
    CComBSTR bstr;
    if (FAILED((pFormat->*get)(&bstr)))
        return {};
    return bstr.Str();
}

// A failed call gives 0, even if the getter had already written something to value.
LONG NumberOf(IVideoFormat* pFormat, HRESULT (IVideoFormat::*get)(LONG*))
{
    LONG value = 0;
    if (FAILED((pFormat->*get)(&value)))
        return 0;
    return value;
}

CComPtr<IVideoFormat> HostFormat(IVideoInfo* pInfo, LONG lIndex)
{
    CComPtr<IVideoFormat> spFormat;
    HRESULT hr = pInfo->GetFormat(lIndex, &spFormat);
    // Callers test the pointer and not the HRESULT, so a failed call must leave it null.
    if (FAILED(hr))
        spFormat.Release();
    return spFormat;
}

// A failure counts as no formats, so the loops of the callers do not run.
LONG HostFormatCount(IVideoInfo* pInfo)
{
    LONG lCount = 0;
    if (FAILED(pInfo->GetFormatCount(&lCount)))
        return 0;
    return lCount;
}

} // namespace

namespace VideoInfoHelper {

std::vector<LiveFormatInfo> GetCurrentLiveFormatInfo()
{
    return business::IsMainPlayerEnableOpkPlayer() ? GetCurrentLiveFormatInfoFromOpkPlayer()
                                                   : GetCurrentLiveFormatInfoFromHost();
}

std::vector<VodFormatInfo> GetCurrentVodFormatInfo()
{
    return business::IsMainPlayerEnableOpkPlayer() ? GetFormatInfoFromOpkPlayer()
                                                   : GetVodFormatInfoFromHost();
}

// The separate-process player's current video (kept alive by spWrapper), or null
// after the trace line of the step that failed.
static IPCMVideoInfo* CurrentIpcVideoInfo(std::shared_ptr<VideoInfoPtrWrapper>& spWrapper,
                                          const char16_t* kFunction)
{
    spWrapper = GetCurrentVideoInfo();
    if (!spWrapper) {
        Trace(3, kFunction, u"wrapper error");
        return nullptr;
    }
    IPCMVideoInfo* pVideoInfo = spWrapper->GetIpcInfo();
    if (!pVideoInfo)
        Trace(3, kFunction, u"pVideoInfo error");
    return pVideoInfo;
}

std::vector<LiveFormatInfo> GetCurrentLiveFormatInfoFromOpkPlayer()
{
    constexpr const char16_t* kFunction = u"VideoInfoHelper::GetCurrentLiveFormatInfoFromOpkPlayer";
    std::vector<LiveFormatInfo> list;
    std::shared_ptr<VideoInfoPtrWrapper> spWrapper;
    IPCMVideoInfo* pVideoInfo = CurrentIpcVideoInfo(spWrapper, kFunction);
    if (!pVideoInfo)
        return list;
    // Play type 2 is the live type; any other leaves the list empty, with a trace line.
    if (pVideoInfo->GetPlayType() != 2) {
        Trace(3, kFunction, u"GetPCMPlayType error");
        return list;
    }
    // A count of 3 gives the indexes 2, 1, 0. With a count of 0 the loop starts at -1 and does not
    // run, which needs the signed LONG.
    for (LONG i = pVideoInfo->GetFormatCount() - 1; i >= 0; --i) {
        CComPtr<IPCMVideoFormat> spFormat = Adopt(pVideoInfo->GetFormat(i));
        if (!spFormat) {
            Trace(3, kFunction, u"defn_info error");
            continue;
        }
        LiveFormatInfo info;
        info.nVip = LowByte(spFormat->GetVipFlag());
        // This text belongs to the video and not to the format, yet it is fetched anew for each
        // entry. It has to be converted before it is released; the texts read from the format
        // below are not released.
        char* pszText = pVideoInfo->GetText();
        info.strTextA = Wide(pszText);
        if (pszText)
            ReleaseIpcPlayerU8String(pszText);
        info.strName = Wide(spFormat->GetName());
        info.strTextB = Wide(spFormat->GetTextB());
        info.nValue = static_cast<int>(spFormat->GetValue1());
        list.push_back(std::move(info));
    }
    return list;
}

std::vector<VodFormatInfo> GetFormatInfoFromOpkPlayer()
{
    constexpr const char16_t* kFunction = u"VideoInfoHelper::GetFormatInfoFromOpkPlayer";
    std::vector<VodFormatInfo> list;
    std::shared_ptr<VideoInfoPtrWrapper> spWrapper;
    IPCMVideoInfo* pVideoInfo = CurrentIpcVideoInfo(spWrapper, kFunction);
    if (!pVideoInfo)
        return list;
    // The kit inside the host's process cannot play "uhd".
    const bool bKeepUhd = business::IsMainOPKPlayerSubProcessEnable();
    for (LONG i = pVideoInfo->GetFormatCount() - 1; i >= 0; --i) {
        CComPtr<IPCMVideoFormat> spFormat = Adopt(pVideoInfo->GetFormat(i));
        if (!spFormat) {
            Trace(3, kFunction, u"defn_info error");
            continue;
        }
        VodFormatInfo info;
        info.strName = Wide(spFormat->GetName());
        // The name is read first, so a dropped format costs no further calls. With sd, hd and uhd
        // at indexes 0 to 2, the result is hd, sd when uhd is not kept. The match is exact, so
        // "UHD" would stay.
        if (info.strName == u"uhd" && !bKeepUhd)
            continue;
        info.nVip = LowByte(spFormat->GetVipFlag());
        info.nValue1 = static_cast<int>(spFormat->GetValue1());
        info.nValue2 = static_cast<int>(spFormat->GetValue2());
        info.nValue3 = static_cast<int>(spFormat->GetValue3());
        list.push_back(std::move(info));
    }
    return list;
}

std::vector<LiveFormatInfo> GetCurrentLiveFormatInfoFromHost()
{
    std::vector<LiveFormatInfo> list;
    std::shared_ptr<VideoInfoPtrWrapper> spWrapper = GetCurrentVideoInfo();
    IVideoInfo* pInfo = spWrapper ? spWrapper->GetInfo() : nullptr;
    if (!pInfo)
        return list;
    LONG lType = 0;
    if (FAILED(pInfo->GetPlayType(&lType)) || lType != 2)
        return list;
    for (LONG i = HostFormatCount(pInfo) - 1; i >= 0; --i) {
        CComPtr<IVideoFormat> spFormat = HostFormat(pInfo, i);
        if (!spFormat)
            continue;
        // The host reader does not set nValue, so it stays 0, while the player process supplies
        // it.
        LiveFormatInfo info;
        info.nVip = LowByte(NumberOf(spFormat, &IVideoFormat::GetVipFlag));
        info.strTextA = TextOf(spFormat, &IVideoFormat::GetTextA);
        info.strName = TextOf(spFormat, &IVideoFormat::GetName);
        info.strTextB = TextOf(spFormat, &IVideoFormat::GetTextB);
        list.push_back(std::move(info));
    }
    return list;
}

// Unlike the live reader, this one does not check the play type, so the caller has to know that
// the video is on demand.
std::vector<VodFormatInfo> GetVodFormatInfoFromHost()
{
    std::vector<VodFormatInfo> list;
    std::shared_ptr<VideoInfoPtrWrapper> spWrapper = GetCurrentVideoInfo();
    IVideoInfo* pInfo = spWrapper ? spWrapper->GetInfo() : nullptr;
    if (!pInfo)
        return list;
    // The count is asked again after every format, and the i-th step takes count - i - 1.
    for (LONG i = 0; i < HostFormatCount(pInfo); ++i) {
        // While the count stays at 3, the steps read the indexes 2, 1, 0.
        CComPtr<IVideoFormat> spFormat = HostFormat(pInfo, HostFormatCount(pInfo) - i - 1);
        if (!spFormat)
            continue;
        // The host supplies nEnhance but not nValue1 to nValue3; with the player process it is the
        // other way round.
        VodFormatInfo info;
        info.strName = TextOf(spFormat, &IVideoFormat::GetName);
        info.nVip = LowByte(NumberOf(spFormat, &IVideoFormat::GetVipFlag));
        info.nEnhance = static_cast<int>(NumberOf(spFormat, &IVideoFormat::GetEnhance));
        list.push_back(std::move(info));
    }
    return list;
}

} // namespace VideoInfoHelper

void ReleaseIpcPlayerU8String(char* pszText)
{
    using FreeFn = void (*)(char*);
    // Looked up once for the process: the module, then each export.
    static const FreeFn s_free = [] {
        // A module that is already loaded is used as it is, and loading is the fallback. The
        // library is not freed here, so the stored function pointer stays usable. A failed lookup
        // is remembered as well, and later calls then do nothing.
        HMODULE hModule = GetModuleHandleW(u"PlayerIpcLib");
        if (!hModule)
            hModule = LoadLibraryW(u"PlayerIpcLib");
        if (!hModule)
            return FreeFn(nullptr);
        GetProcAddress(hModule, "AllocU8String");
        return reinterpret_cast<FreeFn>(GetProcAddress(hModule, "FreeU8String"));
    }();
    if (s_free && pszText)
        s_free(pszText);
}
