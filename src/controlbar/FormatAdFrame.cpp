/*
 * Fills the strip from the player's advertisement source and decides whether it is visible. Bind
 * must succeed first, as Update writes to the parts found there. Update reads the picture path and
 * text, shows the strip only if both are usable, and then notifies the source.
 */
#include "controlbar/FormatAdFrame.h"

#include "HostShell/HostShell.h"
#include "NuvaroBase/NuvaroBase.h"
#include "com/Bstr.h"
#include "controlbar/MediaCtrlCalls.h"
#include "hostapi/PlayerAdInfo.h"

namespace {

// Each question goes to a fresh main-player control's advertisement object; null when any step fails.
CComPtr<IPlayerAdInfo> AdInfo()
{
    CComPtr<ICtrl> spCtrl = MediaCtrlCalls::CreateMainMediaCtrl();
    CComPtr<IUnknown> spAd = MediaCtrlCalls::GetAdInfo(spCtrl);
    CComQIPtr<IPlayerAdInfo> spAdInfo(spAd.Get());
    return CComPtr<IPlayerAdInfo>(spAdInfo.p);
}

// Takes the getter as a member pointer, so path and text share one route. No source, a failed call
// and an empty answer all come back as an empty string.
template <class Fn> std::u16string AdText(Fn get)
{
    CComPtr<IPlayerAdInfo> spAdInfo = AdInfo();
    if (!spAdInfo)
        return {};
    CComBSTR bstr;
    if (FAILED(((*spAdInfo).*get)(CFormatAdFrame::kAdPosition, &bstr)))
        return {};
    return bstr.Str();
}

bool IsAdIconSwitchOn()
{
    // The switch is on if either query, differing only in the last argument, gives a non-zero
    // value.
    DWORD dwOn = GetConfigDword(u"AD", u"showAdIcon", 0, 1);
    if (dwOn == 0)
        dwOn = GetConfigDword(u"AD", u"showAdIcon", 0, 0);
    return dwOn != 0;
}

} // namespace

CFormatAdFrame::~CFormatAdFrame()
{
    m_staticText.Detach();
    m_imgIcon.Detach();
    m_imgLogo.Detach();
}

BOOL CFormatAdFrame::Bind(IKPElement* pParent, LPCWSTR pszName)
{
    // The parts are looked up inside the strip's own frame, so that has to be bound first.
    if (!BindByName(pParent, pszName))
        return FALSE;
    m_imgLogo.BindByName(m_pFrame, u"imageStaticAdLogo");
    m_imgIcon.BindByName(m_pFrame, u"imageStaticAdIcon");
    m_staticText.BindByName(m_pFrame, u"staticAdText");
    return TRUE;
}

BOOL CFormatAdFrame::Update()
{
    const std::u16string strPath = AdText(&IPlayerAdInfo::GetAdImagePath);
    const std::u16string strText = AdText(&IPlayerAdInfo::GetAdText);
    // A picture without text, or the reverse, counts as no advertisement, and the source is not
    // told of a showing.
    if (strPath.empty() || !base::CheckFileExist(strPath) || strText.empty()) {
        SetHidden(TRUE);
        return FALSE;
    }
    m_imgLogo.SetImage(strPath.c_str());
    m_staticText.SetText(strText.c_str());
    m_imgIcon.SetHidden(IsAdIconSwitchOn() ? FALSE : TRUE);
    SetHidden(FALSE);
    // Reported only once the strip has been unhidden. If the source can no longer be reached, the
    // strip stays visible and the result is still TRUE.
    if (CComPtr<IPlayerAdInfo> spAdInfo = AdInfo())
        spAdInfo->OnAdShown(kAdPosition);
    return TRUE;
}
