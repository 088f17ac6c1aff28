/*
 * Collects the definitions of the current video and spreads them over a fixed row of entries. The
 * media control's play type selects the live or the on-demand source, and both are converted to
 * the same record so that the entries need not know where it came from. Update joins the steps:
 * fetch the list, fill and size the entries, then mark the one the control is playing. Bind has to
 * run before Update can show anything, because it builds the entries' elements. Clicks travel the
 * other way, from an entry through the panel to its callback.
 */
#include "controlbar/FormatSelectPanel.h"

#include "BusinessServices/BusinessServices.h"
#include "HostShell/HostShell.h"
#include "com/Variant.h"
#include "controlbar/MediaCtrlCalls.h"
#include "controlbar/VideoFormatInfo.h"
#include "hostapi/VideoInfo.h"
#include "log/LogWriter.h"
#include "module/AdoptRef.h"
#include "module/Trace.h"
#include "toolkit/UtilKP.h"

namespace {

constexpr TraceFile Trace{u"Src/KPNuvaro/CtrlBar/FormatSelectPanel.cpp"};

std::u16string CurrentVideoCid()
{
    CComPtr<IAllVideoInfo> spInfo = Adopt(NU_GetCurrentIAllVideoInfo());
    if (!spInfo)
        return {};
    return business::NU_GetIDFromIAllVideoInfo(spInfo, u"cid");
}

// Compares by the user's locale and, with flags 0, with case. Two empty names count as equal,
// which is why Update also checks that an entry holds a record.
bool SameFormatName(const std::u16string& a, const std::u16string& b)
{
    CComBSTR left(a);
    CComBSTR right(b);
    return VarBstrCmp(left, right, LOCALE_USER_DEFAULT, 0) == VARCMP_EQ;
}

} // namespace

// Each source fills only its own fields and leaves the others at their defaults, so a reader of
// the record must look at nKind before trusting a membership field.
std::vector<CFormatItemFrame::FormatInfoPtr> GetFormatInfoOfPlayType(LONG lPlayType)
{
    static constexpr const char16_t* kFunction = u"GetCurrentFormatInfo";
    std::vector<CFormatItemFrame::FormatInfoPtr> result;
    if (lPlayType == 2) {
        std::vector<LiveFormatInfo> vecLive = VideoInfoHelper::GetCurrentLiveFormatInfo();
        if (vecLive.empty())
            Trace(3, kFunction, logwriter::Format(u"[{}]vecLiveFormatInfo live empty", kFunction));
        for (const LiveFormatInfo& live : vecLive) {
            auto spInfo = std::make_shared<CFormatItemFrame::FormatInfo>();
            spInfo->nKind = 2;
            spInfo->strName = live.strName;
            spInfo->nLiveVip = live.nVip;
            // The single live value lands in nValue3. nEnhance stays 0 for live records, so a
            // click on one passes 0 with the switch.
            spInfo->nValue3 = live.nValue;
            spInfo->strTextA = live.strTextA;
            spInfo->strTextB = live.strTextB;
            result.push_back(std::move(spInfo));
        }
    } else if (lPlayType == 1) {
        std::vector<VodFormatInfo> vecVod = VideoInfoHelper::GetCurrentVodFormatInfo();
        if (vecVod.empty())
            Trace(3, kFunction, logwriter::Format(u"[{}]vecLiveFormatInfo vod empty", kFunction));
        for (const VodFormatInfo& vod : vecVod) {
            // The flag is stored per video: for cid "abc" the key is "nocopyright_abc". When its
            // value is exactly "true", "hdr10" and "uhd" are left out, so fhd, uhd, hd becomes
            // fhd, hd.
            const std::u16string strKey = u"nocopyright_" + CurrentVideoCid();
            const bool bNoCopyright = business::GetCommonInfo(strKey.c_str(), u"") == u"true";
            if (bNoCopyright && (vod.strName == u"hdr10" || vod.strName == u"uhd"))
                continue;
            auto spInfo = std::make_shared<CFormatItemFrame::FormatInfo>();
            spInfo->nKind = 1;
            spInfo->strName = vod.strName;
            spInfo->nVodVip = vod.nVip;
            spInfo->nEnhance = vod.nEnhance;
            spInfo->nValue1 = vod.nValue1;
            spInfo->nValue2 = vod.nValue2;
            spInfo->nValue3 = vod.nValue3;
            result.push_back(std::move(spInfo));
        }
    }
    return result;
}

std::vector<CFormatItemFrame::FormatInfoPtr> GetCurrentFormatInfo(int nPlayerType)
{
    CComPtr<ICtrl> spCtrl = MediaCtrlCalls::TakeMediaCtrl(nPlayerType);
    // Without a control there is no play type, hence no list.
    if (!spCtrl)
        return {};
    return GetFormatInfoOfPlayType(MediaCtrlCalls::GetPlayType(spCtrl));
}

CFormatSelectPanel::~CFormatSelectPanel()
{
    Unbind();
}

BOOL CFormatSelectPanel::Bind(IKPElement* pRoot, LPCWSTR pszName, int nPlayerType)
{
    // m_spList marks the panel as bound. Unbind does not clear it, so the entries are built at
    // most once, and a later call changes neither the list nor the player type. A failed search
    // leaves it empty, and Bind can be tried again.
    if (m_spList)
        return TRUE;
    m_nPlayerType = nPlayerType;
    CComPtr<IKPStackPanel> spList;
    if (!Util::KP::FindStackPanel(pRoot, pszName, &spList) || !spList)
        return FALSE;
    m_spList = spList;
    for (int k = 0; k < kItemCount; ++k) {
        CFormatItemFrame& item = m_items[k];
        item.Init(m_spList, nPlayerType);
        if (IKPFrame* pFrame = item.GetFrame()) {
            // The digits are plain ASCII, so widening them one character at a time gives the right
            // name.
            std::string digits = std::to_string(k);
            pFrame->SetName(CComBSTR(std::u16string(digits.begin(), digits.end())));
        }
        item.SetCallback(this);
    }
    return TRUE;
}

void CFormatSelectPanel::Unbind()
{
    for (CFormatItemFrame& item : m_items)
        item.Destroy();
}

void CFormatSelectPanel::Update(BOOL bClear)
{
    // The loop further down touches only as many entries as there are definitions. Going from five
    // to three without clearing would leave entries 3 and 4 showing their old records.
    if (bClear) {
        for (CFormatItemFrame& item : m_items)
            item.SetFormatInfo(nullptr);
    }
    std::vector<CFormatItemFrame::FormatInfoPtr> formatInfos = GetCurrentFormatInfo(m_nPlayerType);
    if (formatInfos.empty())
        Trace(3, u"CFormatSelectPanel::Update", u"[CFormatSelectPanel::Update]formatInfos empty");
    // With ten definitions the first eight are shown and the last two dropped; a dropped "fhd"
    // does not widen the rows either.
    const size_t nShown = std::min<size_t>(formatInfos.size(), kItemCount);
    bool bWide = false;
    for (size_t k = 0; k < nShown; ++k) {
        m_items[k].SetFormatInfo(formatInfos[k]);
        bWide = bWide || (formatInfos[k] && formatInfos[k]->strName == u"fhd");
    }
    // Both conditions are needed: "fhd" among the shown entries and a pending login. The width
    // then goes to all eight entries, so the rows stay equally wide.
    bWide = bWide && m_bFhdNeedLogin;
    for (CFormatItemFrame& item : m_items)
        item.SetSize(bWide ? 160 : 123, 37);

    CComPtr<ICtrl> spCtrl = MediaCtrlCalls::TakeMediaCtrl(m_nPlayerType);
    // The current definition is read after filling, because marking compares it with the names the
    // entries hold now.
    const std::u16string strCurrent = MediaCtrlCalls::GetCurrentFormat(spCtrl).strName;
    // An empty entry is never the current one, not even while the control names no definition.
    for (CFormatItemFrame& item : m_items)
        item.SetSelected(item.GetFormatInfo() && SameFormatName(item.GetFormatName(), strCurrent) ? TRUE
                                                                                                  : FALSE);
}

// Only stores the flag here and in the entries; badges and widths follow at the next Update, which
// the caller has to run.
void CFormatSelectPanel::SetFhdNeedLogin(BOOL bNeedLogin)
{
    m_bFhdNeedLogin = bNeedLogin;
    for (CFormatItemFrame& item : m_items)
        item.SetFhdNeedLogin(bNeedLogin);
}

void CFormatSelectPanel::SetSkinMode(int nSkin)
{
    for (CFormatItemFrame& item : m_items)
        item.SetSkinFlag(nSkin);
}

void CFormatSelectPanel::OnFormatItemClick(LPCWSTR pszFormatName)
{
    // This runs inside the entry's click handler, before the format switch, so the callback must
    // leave the entry alive.
    if (m_pCallback)
        m_pCallback->OnFormatSelected(pszFormatName);
}
