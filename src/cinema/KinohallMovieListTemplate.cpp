/*
 * Fills a row with a programme's time and title, recolours it as the pointer comes and goes, and
 * turns a click into a report and a host play command. Create finds the labels and icons in the
 * layout and hands over to ResetMovieTemplate, which also serves later refills. The row is either
 * normal or playing, as m_bPlaying tells; hovering only borrows the playing look. A refill falls
 * back to normal, so the playing style has to be set after it.
 */
#include "cinema/KinohallMovieListTemplate.h"

#include "BusinessServices/ReportIdentity.h"
#include "HostShell/HostCommand.h"
#include "NuvaroBase/NuvaroBase.h"
#include "cinema/CinemaReadHelpers.h"
#include "cinema/data/CatalogItemAttributes.h"
#include "cinema/data/ItemReportText.h"
#include "log/LogWriter.h"
#include "module/HostCommandUrl.h"
#include "module/SendContextReport.h"
#include "module/Trace.h"
#include "toolkit/UtilKP.h"

#include <algorithm>

namespace {

constexpr TraceFile Trace{u"src\\cinema\\KinohallMovieListTemplate.cpp"};
constexpr DWORD kGrey = 0xFF999999;
constexpr DWORD kWhite = 0xFFFFFFFF;

using cinema::ReadStringDef;

std::u16string TypedAttribute(INRData* pItem, const char16_t* pszKey)
{
    CComBSTR value;
    GetItemTypedAttribute(pItem, value, pszKey, 46);
    return value.Str();
}

// A missing element counts as width 0, so GetContentWidth still works when a label was not found
// in the layout.
LONG WidthOf(IKPFrame* p)
{
    if (!p)
        return 0;
    SIZE sz{};
    p->GetSize(&sz);
    return sz.cx;
}

} // namespace

CKinohallMovieListTemplate::CKinohallMovieListTemplate()
    : m_eventHelper(this), m_spMessageListener(this), m_reportContext(u"channel_page", u"Kinohall", u"")
{
    m_spMessageListener->BindOnMessage(&CKinohallMovieListTemplate::OnMessage);
}

CKinohallMovieListTemplate::~CKinohallMovieListTemplate()
{
    CKinohallMovieListTemplate::Destroy();
}

BOOL CKinohallMovieListTemplate::Create(IKPElement* pParent, INRData* pItem)
{
    constexpr const char16_t* fn = u"CKinohallMovieListTemplate::Create";
    m_spLayout = MakeLayout<ui::UIMovieListTemplateFrame>();
    if (!pParent || !CreateFromLayout(pParent, m_spLayout) || !m_pFrame) {
        Trace(1, fn, logwriter::FormatPrintf(u"[%s] create m_spMovieTemplate failed", fn));
        return FALSE;
    }
    m_spRoot = m_pFrame.p;
    if (CComQIPtr<IKPMessageSupporter> spMessages = static_cast<IUnknown*>(m_spRoot.p))
        spMessages->AddMessageListener(m_spMessageListener.Get());
    m_spItem = pItem;
    Util::KP::FindChildElement(m_spRoot.p, u"playingIcon", &m_spPlayingIcon);
    Util::KP::FindChildElement(m_spRoot.p, u"MovieListTemplate", &m_spRow);
    // The time, icon and title are looked up inside the row, so without the row they stay null.
    // That is not an error: later code checks these pointers before use.
    if (m_spRow) {
        Util::KP::FindChildElement(m_spRow.p, u"movieTime", &m_spTime);
        Util::KP::FindChildElement(m_spRow.p, u"dianboIcon", &m_spDianboIcon);
        Util::KP::FindChildElement(m_spRow.p, u"movieTitle", &m_spTitle);
    }
    // The cap must be in place before ResetMovieTemplate below measures the title. It is 65 passed
    // through ScaleX when DPI adaptation is on and the DPI is not 96, and a plain 110 otherwise.
    if (m_spTitle) {
        if (Util::KP::DPI::GetDPIAdaptFlag() && Util::KP::DPI::GetDPIX() != 96)
            m_spTitle->SetTextMaxWidth(Util::KP::DPI::ScaleX(65));
        else
            m_spTitle->SetTextMaxWidth(110);
    }
    // The result is not used: with a null pItem the cell ends up hidden, yet Create still returns
    // TRUE and the cell can be filled later.
    ResetMovieTemplate(pItem, u"");
    return TRUE;
}

BOOL CKinohallMovieListTemplate::ResetMovieTemplate(INRData* pItem, const std::u16string& strRoomTitle)
{
    constexpr const char16_t* fn = u"CKinohallMovieListTemplate::ResetMovieTemplate";
    // The playing mark goes even when there is no new item.
    m_bPlaying = FALSE;
    if (!pItem) {
        Trace(1, fn, logwriter::FormatPrintf(u"[%s] empty data", fn));
        m_spItem.Release();
        SetShown(FALSE);
        return FALSE;
    }
    m_strRoomTitle = strRoomTitle;
    SetShown(TRUE);
    m_spItem = pItem;
    const std::u16string strTime = ReadStringDef(pItem, u"strBeginTime");
    const std::u16string strTitle = ReadStringDef(pItem, u"title");
    if (m_spTime)
        m_spTime->SetText(CComBSTR(strTime.c_str()));
    if (m_spTitle) {
        m_spTitle->SetText(CComBSTR(strTitle.c_str()));
        m_spTitle->SetToolTip(CComBSTR(strTitle.c_str()));
    }
    _SetNormalStyle();
    // Measured only now, after both labels have their new text. Labels of 35 and 90 give 125 + 40
    // = 165; 35 and 110 would give 185, which is cut to 180.
    const LONG w = std::min(GetContentWidth() + 40, 180);
    if (m_spRoot)
        m_spRoot->SetSize(w, 28);
    if (m_spRow)
        m_spRow->SetSize(w, 28);
    return TRUE;
}

void CKinohallMovieListTemplate::_SetTextColors(DWORD argb)
{
    if (m_spTime)
        m_spTime->SetTextColor(argb);
    if (m_spTitle)
        m_spTitle->SetTextColor(argb);
}

void CKinohallMovieListTemplate::_SetNormalStyle()
{
    if (m_spPlayingIcon)
        m_spPlayingIcon->SetHidden(TRUE);
    _SetTextColors(kGrey);
}

// Sets the state as well as the look, unlike _SetNormalStyle, which leaves m_bPlaying alone.
void CKinohallMovieListTemplate::SetPlayingStyle()
{
    if (m_spPlayingIcon)
        m_spPlayingIcon->SetHidden(FALSE);
    _SetTextColors(kWhite);
    m_bPlaying = TRUE;
}

void CKinohallMovieListTemplate::SetShown(BOOL bShown)
{
    if (m_spRoot)
        m_spRoot->SetHidden(!bShown);
}

int CKinohallMovieListTemplate::GetContentWidth() const
{
    return int(WidthOf(m_spTime) + WidthOf(m_spTitle));
}

HRESULT CKinohallMovieListTemplate::OnMessage(IKPElement*, tagBaseArg* pArg, BOOL*, LRESULT*, BOOL*, void*)
{
    switch (kp::msg::Id(pArg)) {
    case KPMsg_MouseEnter: {
        if (Util::KP::GetHidden(m_spPlayingIcon))
            _SetTextColors(kWhite);
        if (!m_spRoot || Util::KP::GetHidden(m_spRoot))
            break;
        if (m_spItem && !ReadStringDef(m_spItem, u"title").empty()) {
            if (m_spDianboIcon)
                m_spDianboIcon->SetHidden(FALSE);
            // SetPlayingStyle is used here for its colours but also sets m_bPlaying. Putting the
            // old value back keeps a hovered row from passing as playing: FALSE stays FALSE, and
            // MouseLeave then returns the row to grey.
            const BOOL bPlaying = m_bPlaying;
            SetPlayingStyle();
            m_bPlaying = bPlaying;
            // SetPlayingStyle has just shown the playing icon; it is hidden again so that only the
            // on-demand icon remains.
            if (m_spPlayingIcon)
                m_spPlayingIcon->SetHidden(TRUE);
        }
        break;
    }
    case KPMsg_MouseLeave:
        if (m_spDianboIcon)
            m_spDianboIcon->SetHidden(TRUE);
        // The playing programme keeps its mark when the pointer leaves it.
        if (m_bPlaying)
            SetPlayingStyle();
        else
            _SetNormalStyle();
        break;
    case KPMsg_Click: {
        SendContextReport(m_reportContext, m_strRoomTitle, u"节目单区域-看点播", u"click", u"Kinohall");
        std::u16string strStatistics;
        BuildItemReportText(m_spItem, 3, u"CHANNELPAGE", u"Kinohall", strStatistics, u"", u"Kinohall", u"");
        // This reference keeps the item alive during the call, even if the play command leads to a
        // refill or Destroy that releases m_spItem. It may be null, which _PlayItem turns down.
        CComPtr<INRData> spItem = m_spItem;
        _PlayItem(spItem, std::move(strStatistics));
        break;
    }
    default:
        break;
    }
    return 0;
}

BOOL CKinohallMovieListTemplate::_PlayItem(INRData* pItem, std::u16string strStatistics)
{
    constexpr const char16_t* fn = u"CKinohallMovieListTemplate::_PlayItem";
    if (!pItem) {
        Trace(1, fn, logwriter::FormatPrintf(u"[%s] leave, pItem == NULL ", fn));
        return FALSE;
    }
    ZX_SetSourceInfo(strStatistics);
    CComBSTR bstrVbar;
    GetItemCid(pItem, bstrVbar);
    const std::u16string strVbar = bstrVbar.Str();
    std::u16string strVid;
    // The first-vid value is taken only when strVbar is present and the attribute is exactly 1. If
    // it reads as empty, the lookup below still gets its turn.
    if (!strVbar.empty() && TypedAttribute(pItem, u"officia_use_video_ids_first_vid") == u"1")
        strVid = ReadStringDef(pItem, u"_video_ids_first_vid");
    if (strVid.empty()) {
        // The ignore flag counts only beside a strVbar id. An item that has nothing but a video id
        // would otherwise be left with no id to play.
        const bool bIgnoreVid = !strVbar.empty() && TypedAttribute(pItem, u"officia_ignore_vid") == u"1";
        if (!bIgnoreVid) {
            CComBSTR bstrVid;
            GetItemVid(pItem, bstrVid);
            strVid = bstrVid.Str();
        }
    }
    if (strVbar.empty() && strVid.empty())
        return FALSE;
    std::u16string strCmd;
    // Only the ids that are present go into the command, so the host gets no empty id for a
    // missing one.
    if (!strVbar.empty() && !strVid.empty())
        strCmd = HostCommandUrl(u"nuvaro://sso/vbarid={}&videoid={}&playstatisic={}", strVbar, strVid,
                                strStatistics);
    else if (!strVbar.empty())
        strCmd = HostCommandUrl(u"nuvaro://sso/vbarid={}&playstatisic={}", strVbar, strStatistics);
    else
        strCmd = HostCommandUrl(u"nuvaro://sso/videoid={}&playstatisic={}", strVid, strStatistics);
    if (OpenNuvaro(strCmd.c_str())) {
        Trace(1, fn, logwriter::FormatPrintf(u"[%s] leave, strCmd = %s", fn, strCmd.c_str()));
        return TRUE;
    }
    Trace(1, fn, logwriter::FormatPrintf(u"[%s] OpenNuvaro error, strCmd = %s", fn, strCmd.c_str()));
    return FALSE;
}

void CKinohallMovieListTemplate::Destroy()
{
    // The item goes first: a message that arrives while the parts go finds none.
    m_spItem.Release();
    if (m_spRoot)
        if (CComQIPtr<IKPMessageSupporter> spMessages = static_cast<IUnknown*>(m_spRoot.p))
            spMessages->RemoveMessageListener(m_spMessageListener.Get());
    m_spMessageListener->ClearRawMethods();
    // Raw pointers are enough here because the members hold their references until the releases
    // below.
    for (IKPFrame* p : {static_cast<IKPFrame*>(m_spRoot.p), static_cast<IKPFrame*>(m_spPlayingIcon.p),
                        static_cast<IKPFrame*>(m_spTime.p), static_cast<IKPFrame*>(m_spTitle.p),
                        static_cast<IKPFrame*>(m_spRow.p), static_cast<IKPFrame*>(m_spDianboIcon.p)})
        if (p)
            p->Remove();
    // Out of the tree first, then emptied, so a later Create builds them anew.
    m_spRoot.Release();
    m_spPlayingIcon.Release();
    m_spTime.Release();
    m_spTitle.Release();
    m_spRow.Release();
    m_spDianboIcon.Release();
    m_eventHelper.UnlistenAll();
    CRVKPFrame::Destroy();
    m_spLayout.reset();
}
