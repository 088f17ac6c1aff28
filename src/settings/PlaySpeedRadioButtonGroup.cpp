/*
 * Shows the play rates as ten items, sends the clicked item's command to the media control and
 * keeps the caption colours in step with the selection. Init binds the items and takes the media
 * control; Refresh then reads the rate back from that control and selects the matching item. Item
 * events arrive through OnEvent and are handled in OnItemEvent, and PaintItems serves both clicks
 * and Refresh. The two free functions decide whether the high rates are offered and whether the
 * current playback admits a rate choice.
 */
#include "settings/PlaySpeedRadioButtonGroup.h"

#include "BusinessServices/BusinessServices.h"
#include "HostShell/HostShell.h"
#include "com/Variant.h"
#include "controlbar/MediaCtrlCalls.h"
#include "core/NRAssert.h"
#include "core/Utf.h"
#include "log/LogWriter.h"
#include "module/DetailInfoLookup.h"
#include "module/Trace.h"
#include "settings/SpeedRateItems.h"
#include "toolkit/UtilKP.h"

namespace {

constexpr char16_t kSource[] = u"PlaySpeedRadioButtonGroup";

constexpr TraceFile Trace{kSource};

std::u16string ItemName(int k)
{
    return u"rbtn_" + core::FromUtf8(std::to_string(k));
}

void SetCaptionColor(IKPCheckButton* pItem, DWORD argb)
{
    if (pItem)
        pItem->SetTextColor(argb);
}

// Only the last two items need the high rates; at high DPI two captions sit a pixel off.
constexpr bool kHighRateItem[10] = {false, false, false, false, false, false, false, false, true, true};
// Indexed by item number minus one: rbtn_5 moves one to the right and rbtn_7 one to the left.
constexpr LONG kDpiNudge[10] = {0, 0, 0, 0, 1, 0, -1, 0, 0, 0};

} // namespace

bool AllowHighRates()
{
    // The checks run in order and the first refusal ends the function, so the toggle is asked only
    // when the two local conditions hold.
    if (!business::GetCacheEnableD2D())
        return false;
    if (!GetConfigInt(u"Player", u"enabledxva_3", 1, 0))
        return false;
    return business::GetToggle(u"pc_player_enable_speed_rates_250_300", true, nullptr);
}

bool MatchCurrentPlaybackDetail()
{
    const char16_t* kFn = u"MatchCurrentPlaybackDetail";
    // A control of its own, kept for the process, apart from the groups' controls.
    static CComPtr<ICtrl> s_spCtrl;
    // A failed creation leaves the pointer null, so the next call tries again.
    if (!s_spCtrl)
        s_spCtrl = MediaCtrlCalls::CreateMainMediaCtrl(MediaCtrlCalls::kInprocServer);
    if (!s_spCtrl) {
        Trace(1, kFn, logwriter::Format(u"[{}]no media control", kFn));
        return false;
    }
    // False here means "no match", which leaves Refresh to decide by its other two conditions.
    if (!detailinfo::GetHostDetailInfoMgr()) {
        Trace(1, kFn, logwriter::Format(u"[{}]no detail info manager", kFn));
        return false;
    }
    return detailinfo::IsDetailOfPlayback(MediaCtrlCalls::GetPid(s_spCtrl),
                                          MediaCtrlCalls::GetPrimaryId(s_spCtrl),
                                          MediaCtrlCalls::GetSecondaryId(s_spCtrl));
}

CPlaySpeedRadioButtonGroup::CPlaySpeedRadioButtonGroup()
    : m_spItemListener(this), m_report(u"player", u"player", u"设置浮层")
{
    // The item numbers do not follow the order of the rates: rbtn_6 is 75 percent and rbtn_7 is
    // 175. Both tables are therefore keyed by name and must hold the same ten names. For example,
    // a click on rbtn_7 sends 12004, and a reported 175 percent selects rbtn_7 again.
    m_mapCommand = {{u"rbtn_1", 10003}, {u"rbtn_6", 10007}, {u"rbtn_2", 11316}, {u"rbtn_3", 10004},
                    {u"rbtn_4", 10005}, {u"rbtn_7", 12004}, {u"rbtn_5", 10006}, {u"rbtn_8", 12005},
                    {u"rbtn_9", 12006}, {u"rbtn_10", 12007}};
    m_mapRate = {{u"rbtn_1", 50},  {u"rbtn_6", 75},  {u"rbtn_2", 100}, {u"rbtn_3", 125}, {u"rbtn_4", 150},
                 {u"rbtn_7", 175}, {u"rbtn_5", 200}, {u"rbtn_8", 225}, {u"rbtn_9", 250}, {u"rbtn_10", 300}};
    m_spItemListener->BindOnKPEvent(&CPlaySpeedRadioButtonGroup::OnEvent);
}

CPlaySpeedRadioButtonGroup::~CPlaySpeedRadioButtonGroup()
{
    // Events that are still on their way find no method to call.
    speeditems::ReleaseItems(m_spItemListener, m_items, m_group);
}

void CPlaySpeedRadioButtonGroup::Init(IKPFrame* pParent, LPCWSTR pszGroupName)
{
    if (!pParent || !pszGroupName)
        return;
    IKPElement* pParentElement = static_cast<IKPElement*>(pParent);
    m_group.BindByName(pParentElement, pszGroupName);
    const bool bHighRates = AllowHighRates();
    // 96 DPI is the unscaled Windows setting, so the nudge applies only to scaled displays.
    const bool bHighDpi = Util::KP::DPI::GetDPIX() > 96;
    for (int k = 1; k <= 10; ++k) {
        CRVKPCheckBox& item = m_items[k - 1];
        item.BindByName(pParentElement, ItemName(k).c_str());
        IKPCheckButton* pItem = item.GetElement();
        // An item the layout lacks is passed over and the others are still set up.
        if (!pItem)
            continue;
        if (bHighDpi && kDpiNudge[k - 1]) {
            // The nudge is added to the margin the item has now, so this is to run once for each
            // set of items.
            RECT rc{};
            pItem->GetMargin(&rc);
            pItem->SetMargin(rc.left + kDpiNudge[k - 1], rc.top, rc.right, rc.bottom);
        }
        // A hidden item stays bound and stays in the tables, so a reported rate of 250 percent
        // still maps to rbtn_9.
        if (kHighRateItem[k - 1] && !bHighRates)
            pItem->SetHidden(TRUE);
        speeditems::ListenToItem(pItem, m_spItemListener.Get());
    }
    if (!m_spCtrl)
        m_spCtrl = MediaCtrlCalls::TakeMainMediaCtrl();
}

UINT CPlaySpeedRadioButtonGroup::CommandOf(const std::u16string& strName) const
{
    return speeditems::CommandOf(m_mapCommand, strName);
}

HRESULT CPlaySpeedRadioButtonGroup::OnEvent(UINT uEventId, IKPElement* pSender, INRData*)
{
    return OnItemEvent(uEventId, pSender);
}

HRESULT CPlaySpeedRadioButtonGroup::OnItemEvent(UINT uEventId, IKPElement* pSender)
{
    if (!pSender)
        return E_FAIL;
    CComQIPtr<IKPElement> spElement{pSender};
    if (!spElement) {
        NRAssert(u"FALSE", kSource, 190);
        return E_FAIL;
    }
    const std::u16string strName = Util::KP::TryGetName(spElement, u"").value;
    CComQIPtr<IKPCheckButton> spItem{pSender};
    switch (uEventId) {
    case KPEvent_Click:
        // Only the statistics depend on the group being visible; the repaint and the command below
        // follow in either case.
        if (m_group.GetElement() && !Util::KP::TryGetHidden(m_group.GetElement(), TRUE).value)
            m_report.Report(u"切换倍速", u"click", u"设置浮层");
        PaintItems(strName);
        if (m_spCtrl)
            MediaCtrlCalls::ExecCommand(m_spCtrl, CommandOf(strName));
        break;
    case KPEvent_MouseEnter:
        SetCaptionColor(spItem, kHighlightColor);
        break;
    case KPEvent_MouseLeave:
        // The selected item keeps the highlight when the pointer leaves it; the others go back to
        // the normal colour.
        if (strName != m_group.GetSelectedName())
            SetCaptionColor(spItem, kNormalColor);
        break;
    default:
        break;
    }
    return S_OK;
}

// Sets the colour of every bound item, not just the named one, so the earlier choice and a
// leftover hover highlight are cleared in the same pass.
void CPlaySpeedRadioButtonGroup::PaintItems(const std::u16string& strName)
{
    for (CRVKPCheckBox& item : m_items) {
        IKPCheckButton* pItem = item.GetElement();
        if (!pItem)
            continue;
        const std::u16string strItem = Util::KP::TryGetName(pItem, u"").value;
        SetCaptionColor(pItem, speeditems::SameName(strItem, strName) ? kHighlightColor : kNormalColor);
    }
}

void CPlaySpeedRadioButtonGroup::Refresh()
{
    IKPRadioButtonGroup* pGroup = m_group.GetElement();
    if (!pGroup)
        return;
    // Any one of the three conditions disables the group. The rate then stays at 1.0 and rbtn_2 is
    // selected, whatever the control would have reported.
    const bool bOff = MediaCtrlCalls::GetPlayType(m_spCtrl) == 2 || MatchCurrentPlaybackDetail() ||
                      !MediaCtrlCalls::IsSpeedChoiceAllowed(m_spCtrl);
    float fRate = 1.0f;
    if (bOff) {
        pGroup->SetEnabled(FALSE);
    } else {
        fRate = MediaCtrlCalls::GetPlaySpeed(m_spCtrl);
        pGroup->SetEnabled(TRUE);
    }
    // Steps of a quarter are exact in a float, so truncation gives the table's own numbers: 1.75
    // becomes 175. A rate the table lacks falls back to rbtn_2.
    const LONG nPercent = static_cast<LONG>(fRate * 100.0f);
    const std::u16string strName = speeditems::ItemOfRate(m_mapRate, nPercent, u"rbtn_2");
    m_group.SetSelectedName(strName.c_str());
    PaintItems(strName);
}
