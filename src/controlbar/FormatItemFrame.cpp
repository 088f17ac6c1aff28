/*
 * Turns one definition record into a clickable row and a click on that row into a format switch.
 * Init builds the row, listens for the click and connects the login sink; SetFormatInfo then
 * chooses badge and caption, and Destroy undoes the bindings. The selected flag and the skin are
 * stored separately but together decide the text colours, so a change to either goes through the
 * same colour tables. The login requirement is read only while a record is being set, so it has to
 * be given before SetFormatInfo to show on the row.
 */
#include "controlbar/FormatItemFrame.h"

#include "BusinessServices/BusinessFeedback.h"
#include "BusinessServices/BusinessVideoFormat.h"
#include "HostShell/HostShell.h"
#include "com/Bstr.h"
#include "controlbar/MediaCtrlCalls.h"
#include "controlbar/UIFrmFormatItem.h"
#include "hostapi/ElementReporter.h"
#include "hostapi/ProcessSharedContext.h"
#include "log/LogWriter.h"
#include "module/SharedInstance.h"
#include "module/SharedServices.h"

namespace {

constexpr const char16_t* kLoginLib = u"LoginLib";
constexpr const char16_t* kLoginSinkTag = u"CChannelMgrFrame::CNuvaroAppLoginEvent";
// In-process, local and remote server.
constexpr DWORD kServerContexts = 23;

constexpr const char16_t* kVipBadge = u"platformres:ctrlbar_btn\\pc_vip.svg";
constexpr const char16_t* kLoginBadge = u"platformres:ctrlbar_btn\\pc_format_login.svg";

// Indexed by skin, 0 or 1; kNormal has a single value because the resting colour is the same in
// both skins.
constexpr DWORD kHighlight[2] = {0xFFFF5C38, 0xFFFF00A0};
constexpr DWORD kNormal = 0xFFCCCCCC;
constexpr DWORD kHover[2] = {0xFFFFFFFF, 0xFFFF00A0};

CComPtr<INuvaroAppLogin> CreateLoginObject()
{
    CComPtr<INuvaroAppLogin> spLogin;
    // Callers test only the pointer, so a failed creation has to come back as an empty one.
    if (FAILED(CreateInstanceFromFile(kLoginLib, hostapi::CLSID_NuvaroAppLogin(), nullptr, kServerContexts,
                                      IidOf<INuvaroAppLogin>(), reinterpret_cast<void**>(&spLogin), nullptr)))
        spLogin.Release();
    return spLogin;
}

IElementReporter* ElementReporter()
{
    // The record never moves once found.
    static ProcessSharedContext* s_pContext = GetProcessSharedContext();
    // The context is looked up once, but its reporter pointer is read on each call, so a reporter
    // that is set or replaced later is still picked up.
    return s_pContext ? s_pContext->pElementReporter : nullptr;
}

std::map<std::u16string, std::u16string> ReportParams(const std::u16string& strFormatName)
{
    return {{u"dt_pgid", u"page_detail_left"},
            {u"dt_eid", u"hover"},
            {u"pgid", u"page_detail_left"},
            {u"eid", u"hover"},
            {u"title", strFormatName}};
}

} // namespace

// ---- login sink ----

CNuvaroAppLoginEvent::CNuvaroAppLoginEvent()
    : com::CDispEventSink<CNuvaroAppLoginEvent>(IidOf<_INuvaroAppLoginEvents>())
{
}

CNuvaroAppLoginEvent::~CNuvaroAppLoginEvent() = default;

const com::DispTable<CNuvaroAppLoginEvent>& CNuvaroAppLoginEvent::SinkTable()
{
    // The table has no entries, so the sink can be advised and unadvised without handling an
    // event.
    static const com::DispTable<CNuvaroAppLoginEvent> table{
        std::initializer_list<com::DispEntry<CNuvaroAppLoginEvent>>{}};
    return table;
}

LONG GetLoginStatus()
{
    static CComPtr<INuvaroAppLogin> s_spLogin;
    // Creation is tried again on each call until it succeeds; after that the same object answers
    // for the rest of the process.
    if (!s_spLogin)
        s_spLogin = CreateLoginObject();
    LONG lStatus = 0;
    // A failed call may have written to the output, so the status is put back to 0, the same
    // answer as having no object.
    if (s_spLogin && FAILED(s_spLogin->GetLoginStatus(&lStatus)))
        lStatus = 0;
    return lStatus;
}

// ---- entry ----

CFormatItemFrame::CFormatItemFrame()
    : m_eventHelper(this), m_statReport(u"player", u"player", u"play_control_area")
{
}

CFormatItemFrame::~CFormatItemFrame()
{
    CFormatItemFrame::Destroy();
}

BOOL CFormatItemFrame::Init(IKPElement* pParent, int nPlayerType)
{
    m_nPlayerType = nPlayerType;
    if (!CreateFromLayout(pParent, ui::UIFrmFormatItem::Make()) || !m_pFrame)
        return FALSE;
    m_imgIcon.BindByName(m_pFrame, u"imagestaticIcon");
    m_btnFormat.BindByName(m_pFrame, u"btnFormat", 0, 0);
    if (IKPButton* pButton = m_btnFormat.GetButton())
        m_eventHelper.Listen(pButton, KPEvent_Click, &CFormatItemFrame::OnBtnClick);
    // A repeated Init must not advise a second time, since Destroy unadvises just once.
    if (!m_spLogin)
        _ConnectLogin();
    if (IElementReporter* pReporter = ElementReporter())
        pReporter->SetPageId(m_pFrame.p, u"page_detail_left");
    return TRUE;
}

void CFormatItemFrame::_ConnectLogin()
{
    // The object is kept even when the advise fails; IsLoginConnected then answers false, and
    // Destroy releases it without unadvising.
    m_spLogin = CreateLoginObject();
    if (!m_spLogin)
        return;
    if (SUCCEEDED(DispEventAdvise(m_spLogin)))
        CheckAdvise(kLoginSinkTag);
}

void CFormatItemFrame::Destroy()
{
    // Listening ends first, so no click can reach the entry while its button and element are being
    // let go.
    m_eventHelper.UnlistenAll();
    if (m_spLogin) {
        if (IsAdvised()) {
            DispEventUnadvise(m_spLogin);
            CheckUnadvise(kLoginSinkTag);
        }
        // Unadvised before it goes; left empty so Destroy can run again.
        m_spLogin.Release();
    }
    // The parts and the element stay in the window's tree.
    m_btnFormat.Detach();
    m_imgIcon.Detach();
    CRVKPFrame::Detach();
}

std::u16string CFormatItemFrame::GetFormatName() const
{
    return m_spFormatInfo ? m_spFormatInfo->strName : std::u16string();
}

void CFormatItemFrame::SetFormatInfo(FormatInfoPtr spInfo)
{
    m_spFormatInfo = std::move(spInfo);
    // Only the hidden state changes here: icon and caption keep their old content until the next
    // record overwrites them.
    if (!m_spFormatInfo) {
        SetHidden(TRUE);
        return;
    }
    const FormatInfo& info = *m_spFormatInfo;
    const bool bAllowLogin = business::CheckAllowLoginPlayVideoFormat();
    const bool bFhd = info.strName == u"fhd";
    // The two kinds use different membership fields: live accepts any non-zero nLiveVip, on demand
    // only nVodVip equal to 1. On demand, the login badge wins over the membership badge: "fhd"
    // with nVodVip 1 and m_nFhdNeedLogin 1 shows kLoginBadge, while with m_nFhdNeedLogin 0 it
    // shows kVipBadge. A record of another kind leaves the icon as it was.
    if (info.nKind == 2) {
        m_imgIcon.SetImage((bAllowLogin && bFhd) || info.nLiveVip != 0 ? kVipBadge : u"");
    } else if (info.nKind == 1) {
        if (bFhd && m_nFhdNeedLogin)
            m_imgIcon.SetImage(kLoginBadge);
        else
            m_imgIcon.SetImage((bAllowLogin && bFhd) || info.nVodVip == 1 ? kVipBadge : u"");
    }
    const std::u16string strCaption =
        logwriter::Format(u"{}({})", business::GetVFormatBitrateName(info.strName),
                          business::GetVFormatChineseName(info.strName));
    m_btnFormat.SetText(strCaption.c_str());
    SetHidden(FALSE);
    _ReportElement();
}

void CFormatItemFrame::_ReportElement()
{
    IElementReporter* pReporter = ElementReporter();
    if (!pReporter || !m_pFrame || !m_spFormatInfo)
        return;
    IUnknown* pElement = m_pFrame.p;
    pReporter->SetElementId(pElement, u"hover");
    pReporter->SetSecondReportPolicy(pElement, 3);
    pReporter->SetThirdReportPolicy(pElement, 2);
    pReporter->SetElementParam(pElement, u"pgid", u"page_detail_left");
    // The title is the raw definition name, such as "fhd", not the caption the user sees.
    pReporter->SetElementParam(pElement, u"title", m_spFormatInfo->strName.c_str());
}

void CFormatItemFrame::_ApplyColors(DWORD normal, DWORD hover, DWORD pressed)
{
    IKPButton* pButton = m_btnFormat.GetButton();
    if (!pButton)
        return;
    // Look 0 is the resting text, 1 the hovered and 2 the pressed one.
    pButton->SetLookTextColor(0, normal);
    pButton->SetLookTextColor(1, hover);
    pButton->SetLookTextColor(2, pressed);
}

void CFormatItemFrame::_ApplySelectedColors()
{
    // Any skin but 1 falls back to column 0, which keeps the index inside the two-element tables
    // even for a stored value such as 5.
    const int nSkin = m_nSkin == 1 ? 1 : 0;
    // A selected row has one colour in all three looks, so hovering or pressing it changes
    // nothing.
    if (m_nSelected)
        _ApplyColors(kHighlight[nSkin], kHighlight[nSkin], kHighlight[nSkin]);
    else
        _ApplyColors(kNormal, kHover[nSkin], kHighlight[nSkin]);
}

void CFormatItemFrame::SetSelected(BOOL bSelected)
{
    m_nSelected = bSelected ? 1 : 0;
    _ApplySelectedColors();
}

void CFormatItemFrame::SetSkinFlag(int nSkin)
{
    if (nSkin == m_nSkin)
        return;
    // An unknown skin is stored without recolouring; the next SetSelected then paints it as skin
    // 0.
    m_nSkin = nSkin;
    if (nSkin != 0 && nSkin != 1)
        return;
    // A selected entry keeps its highlight in the new skin rather than taking the plain row's colours.
    if (m_nSelected) {
        _ApplySelectedColors();
        return;
    }
    // The resting colour is left alone because both skins share it.
    if (IKPButton* pButton = m_btnFormat.GetButton()) {
        pButton->SetLookTextColor(1, kHover[nSkin]);
        pButton->SetLookTextColor(2, kHighlight[nSkin]);
    }
}

HRESULT CFormatItemFrame::OnBtnClick(UINT, IKPElement* pSender, INRData*)
{
    if (!pSender)
        return S_OK;
    CComBSTR bstrCaption;
    m_btnFormat.GetText(&bstrCaption);
    // This report carries the visible caption, while the one below carries the definition name.
    m_statReport.Report(bstrCaption.Str(), u"click", u"player");

    // A copy: the panel may give the entry another definition while it hears of this one.
    FormatInfoPtr spInfo = m_spFormatInfo;
    if (spInfo)
        business::VideoReportEventSafety(100, u"dt_clck", ReportParams(spInfo->strName));
    // A click on the definition already playing is still reported, but neither the panel nor the
    // media control hears of it.
    if (m_nSelected || !spInfo)
        return S_OK;
    // The panel is told before the switch, so the pop-up can hide first; the local pointer keeps
    // the name valid throughout the callback.
    if (m_pCallback)
        m_pCallback->OnFormatItemClick(spInfo->strName.c_str());
    // Every player type except 2 is served by control 1.
    CComPtr<ICtrl> spCtrl = MediaCtrlCalls::TakeMediaCtrl(m_nPlayerType == 2 ? 2 : 1);
    MediaCtrlCalls::SwitchFormat(spCtrl, spInfo->strName, spInfo->nEnhance);
    return S_OK;
}
