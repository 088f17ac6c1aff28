/*
 * Shows a column of rooms as a row of tabs and turns clicks and hovers on them into host commands
 * and callbacks. The row is a window onto the column: tab i shows item i + m_iOffsetIndex, while
 * m_currentTab is an index into the column. A tab button's name holds its room id, and styles,
 * lookups and events find the room through it, so names must be set before styles.
 * ResetChannelList takes new data and builds the tabs if the panel has no children;
 * ResetChannelListByOffsetIndex refills them for the current offset.
 */
#include "cinema/KinohallNavigation.h"

#include "HostShell/HostCommand.h"
#include "NuvaroBase/NuvaroBase.h"
#include "cinema/CinemaReadHelpers.h"
#include "core/NRAssert.h"
#include "core/NRTimer.h"
#include "log/LogWriter.h"
#include "module/HostCommandUrl.h"
#include "module/SendContextReport.h"
#include "module/Trace.h"
#include "toolkit/UtilKP.h"
#include "win/WindowManager.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {
constexpr const char16_t* kSource = u"src\\cinema\\KinohallNavigation.cpp";
constexpr TraceFile Trace{kSource};
// These follow the formatted count: the current room reads like 1.2W人在看 (people watching now),
// another room like 1.2W人.
constexpr const char16_t* kSuffixCurrent = u"人在看";
constexpr const char16_t* kSuffixOther = u"人";

using cinema::ItemAt;
using cinema::ReadBstrDef;
using cinema::ReadStringDef;

// The title of a room: its room name, or its title when the name is empty.
std::u16string RoomTitle(INRData* pItem)
{
    std::u16string title = ReadStringDef(pItem, u"strRoomName");
    if (title.empty())
        title = ReadStringDef(pItem, u"strTitle");
    return title;
}

// A null label is skipped, so callers can pass nullptr for an index past the end of a label
// vector.
void SetLabelText(IKPStatic* pLabel, const std::u16string& text)
{
    if (pLabel)
        pLabel->SetText(CComBSTR(text.c_str()));
}

void SetLabelStyle(IKPStatic* pLabel, const char16_t* pszStyle)
{
    if (pLabel)
        pLabel->SetStyle(CComBSTR(pszStyle));
}

// For a tab button the name is its room id. A null element gives an empty string, which callers
// treat as no room.
std::u16string NameOf(IKPElement* pElement)
{
    CComBSTR name;
    if (pElement)
        pElement->GetName(&name);
    return name.Str();
}

} // namespace

CKinohallNavigation::CKinohallNavigation()
    : m_pageButtonListener(this), m_spTabListener(this), m_reportContext(u"channel_page", u"Kinohall", u""),
      m_spTimerCallback(this)
{
    m_spTabListener->BindOnKPEvent(&CKinohallNavigation::OnEvent);
    m_spTimerCallback->Bind(&CKinohallNavigation::OnTimer);
}

CKinohallNavigation::~CKinohallNavigation()
{
    CKinohallNavigation::Destroy();
}

BOOL CKinohallNavigation::Create(IKPFrame* pParent, INRData* pColumnData, IKinohallCallback* pCallback,
                                 int nCurrentIndex, BSTR bstrRoomId)
{
    constexpr const char16_t* fn = u"CKinohallNavigation::Create";
    m_spLayout = MakeLayout<ui::UIKinohallNavigationFrame>();
    if (!pParent || !CreateFromLayout(pParent, m_spLayout) || !m_pFrame) {
        Trace(1, fn, logwriter::FormatPrintf(u"[%s] create navigation failed", fn));
        return FALSE;
    }
    if (!m_spRequestProxy)
        m_spRequestProxy = DataManager::CPbkModelCallbakProxy::Create(static_cast<IPbkModelCallback*>(this));
    Util::KP::FindChildElement(m_pFrame.p, u"KinohallNavigationStackPanel", &m_spBarPanel);
    Util::KP::FindChildElement(m_pFrame.p, u"Btn_Left", &m_spLeftBtn);
    Util::KP::FindChildElement(m_pFrame.p, u"FilterButtonStackPanel", &m_spFilterButtonStackPanel);
    Util::KP::FindChildElement(m_pFrame.p, u"Btn_Right", &m_spRightBtn);
    if (m_spLeftBtn)
        m_pageButtonListener.Listen(m_spLeftBtn, KPEvent_Click, &CKinohallNavigation::OnLeftBtnClick);
    if (m_spRightBtn)
        m_pageButtonListener.Listen(m_spRightBtn, KPEvent_Click, &CKinohallNavigation::OnRightBtnClick);
    m_pCallback = pCallback;
    m_spColumnData = pColumnData;
    m_currentTab = nCurrentIndex;
    // An empty or null column makes this FALSE although the navigation frame has been built by
    // then.
    return ResetChannelList(pColumnData, 0, nCurrentIndex, bstrRoomId, FALSE);
}

int CKinohallNavigation::_ItemCount() const
{
    int n = 0;
    if (m_spColumnData)
        m_spColumnData->GetCount(&n);
    return n;
}

// Takes a new column. With bKeep the selected room and tab stay as they are; without it they come
// from nCurrentIndex and bstrRoomId. FALSE comes back for a null or empty column and when the tab
// panel was not found.
BOOL CKinohallNavigation::ResetChannelList(INRData* pColumnData, int nOffset, int nCurrentIndex,
                                           BSTR bstrRoomId, BOOL bKeep)
{
    constexpr const char16_t* fn = u"CKinohallNavigation::ResetChannelList";
    if (!pColumnData) {
        Trace(1, fn, logwriter::FormatPrintf(u"[%s] !pDataList", fn));
        return FALSE;
    }
    m_spColumnData = pColumnData;
    const bool bRowBuilt = !m_vecTabButtons.empty();
    if (!bKeep) {
        const std::u16string strNewRoom(BstrView(bstrRoomId));
        // Has to be compared before m_bstrRoomid is overwritten below. Passing the same room again
        // leaves the flag as it was.
        if (strNewRoom != m_bstrRoomid.Str())
            m_bFollowCurrentTab = TRUE;
        m_currentTab = nCurrentIndex;
        m_bstrRoomid = bstrRoomId;
    }
    // A refreshed column for the same room keeps the page the user moved to.
    if (!bRowBuilt || m_bFollowCurrentTab)
        m_iOffsetIndex = nOffset;

    const int n = _ItemCount();
    if (n <= 0) {
        Trace(1, fn, logwriter::FormatPrintf(u"[%s] data empty", fn));
        // No room left: the tabs must not go on showing the rooms of the old column.
        for (size_t i = 0; i < m_vecTabButtons.size(); ++i) {
            if (m_vecTabButtons[i]) {
                m_vecTabButtons[i]->SetName(CComBSTR(u""));
                m_vecTabButtons[i]->SetHidden(TRUE);
            }
            SetLabelText(i < m_vecTitles.size() ? m_vecTitles[i].p : nullptr, u"");
            SetLabelText(i < m_vecWatchNums.size() ? m_vecWatchNums[i].p : nullptr, u"");
        }
        UpdatePageButtons(0, m_nShowTabCount);
        return FALSE;
    }
    UpdatePageButtons(n, m_nShowTabCount);
    _TakePageContexts();
    if (!m_spFilterButtonStackPanel) {
        Trace(1, fn, logwriter::FormatPrintf(u"[%s] !m_spFilterButtonStackPanel", fn));
        return FALSE;
    }
    LONG nChildren = 0;
    m_spFilterButtonStackPanel->GetChildCount(&nChildren);
    // The panel's own child count decides between reuse and building, so a second column does not
    // add a second set of tabs.
    if (nChildren != 0) {
        _UpdateCurrentTabWhenLayout();
        UpdateTabVisibility();
    } else {
        // Counts tabs, not rooms, so a short column gets tabs that a longer one can fill later.
        for (int i = 0; i < m_nBuiltTabCount; ++i) {
            CComPtr<INRData> item = ItemAt(m_spColumnData, i + m_iOffsetIndex);
            const std::u16string strTitle = RoomTitle(item);
            const std::u16string strWatch = ReadStringDef(item, u"ddwPersonCount");
            const std::u16string strRoom = ReadStringDef(item, u"room_id");
            Trace(1, fn,
                  logwriter::FormatPrintf(u"[%s] i = %d bstrTitle=%s bstrWatchNum=%s room_id=%s", fn, i,
                                          strTitle.c_str(), strWatch.c_str(), strRoom.c_str()));
            auto spTab = MakeLayout<ui::UINavigationBtn>();
            spTab->Create(m_spFilterButtonStackPanel);
            CComPtr<IKPButton> spButton = spTab->m_pButton;
            if (!spButton)
                continue;
            spButton->SetName(CComBSTR(strRoom.c_str()));
            CComPtr<IKPStackPanel> spPanel;
            CComPtr<IKPStatic> spTitle, spWatch;
            Util::KP::FindChildElement(spButton.p, u"navigationStackPanel", &spPanel);
            Util::KP::FindChildElement(spButton.p, u"title", &spTitle);
            Util::KP::FindChildElement(spButton.p, u"watchNum", &spWatch);
            // The four vectors grow together, so one index means the same tab in each. A child
            // that was not found is stored as null to keep them aligned.
            m_vecTabPanels.push_back(spPanel);
            m_vecTitles.push_back(spTitle);
            m_vecWatchNums.push_back(spWatch);
            m_vecTabButtons.push_back(spButton);
            SetLabelText(spTitle, strTitle);
            // FormatWatchNum would turn an empty count into 0, so it is not called for one. The
            // suffix goes by column index here: offset 5 and i 2 match an m_currentTab of 7.
            if (!strWatch.empty())
                SetLabelText(spWatch,
                             FormatWatchNum(strWatch) +
                                 (m_iOffsetIndex + i == m_currentTab ? kSuffixCurrent : kSuffixOther));
            CComQIPtr<IKPEventSupporter> spEvents(static_cast<IUnknown*>(spButton.p));
            if (spEvents) {
                // ClearTabButtons removes the listener for these same three events; a change here
                // needs the same change there.
                for (UINT id : {UINT(KPEvent_Click), UINT(KPEvent_MouseEnter), UINT(KPEvent_MouseLeave)})
                    spEvents->AddEventListener(id, m_spTabListener.Get());
            }
        }
        // Relayout returns at once while m_vecTabButtons is empty, so it has to follow the loop.
        Relayout();
    }
    UpdateTabStyles();
    return TRUE;
}

// Counts below 10000 are printed in full, those from 10000 up in units of ten thousand with one
// decimal: 9999 stays 9999, 10000 becomes 1.0W and 12345 becomes 1.2W.
std::u16string CKinohallNavigation::FormatWatchNum(const std::u16string& strCount)
{
    // As a floating-point number, truncated; text that is no number counts as 0.
    const std::string narrow(strCount.begin(), strCount.end());
    double d = std::strtod(narrow.c_str(), nullptr);
    int c = 0;
    // The range is checked before the cast because converting an out-of-range double to int is
    // undefined in C++. NaN has its own test, as it fails both comparisons. A text of 1e12 is held
    // at 2147483647 and shows as 214748.4W.
    if (std::isnan(d))
        c = 0;
    else if (d >= double(std::numeric_limits<int>::max()))
        c = std::numeric_limits<int>::max();
    else if (d <= double(std::numeric_limits<int>::min()))
        c = std::numeric_limits<int>::min();
    else
        c = static_cast<int>(d);
    if (c < 10000)
        return logwriter::FormatPrintf(u"%d", c);
    return logwriter::FormatPrintf(u"%.1fW", c / 10000.0);
}

// Rewrites names, titles and counts of the existing tabs for the page that starts at
// m_iOffsetIndex; it builds no tabs and sets no styles. Returns 1, or 0 for an empty column, which
// leaves the tabs untouched.
int CKinohallNavigation::ResetChannelListByOffsetIndex()
{
    constexpr const char16_t* fn = u"CKinohallNavigation::ResetChannelListByOffsetIndex";
    const int n = _ItemCount();
    if (n < 1) {
        Trace(1, fn, logwriter::FormatPrintf(u"[%s] data empty", fn));
        return 0;
    }
    if (m_iOffsetIndex < 0)
        m_iOffsetIndex = 0;
    static const cinema::DataKey kRoomName(u"strRoomName"), kTitle(u"strTitle"), kWatch(u"ddwPersonCount"),
        kRoom(u"room_id");
    const std::u16string strCurrent = m_bstrRoomid.Str();
    // Rooms past the tabs only give a trace line: none is read unless the line is kept.
    const bool bTraced = Trace.Keeps(1);
    // With 30 rooms and 10 tabs the loop ends at 10, or at 30 when tracing is on. The larger of
    // the two vectors sets the bound, and the size checks inside cover the shorter one.
    const int nTabs = int(std::max(m_vecTabButtons.size(), m_vecWatchNums.size()));
    for (int i = 0, last = bTraced ? n : std::min(n, nTabs); i < last; ++i) {
        CComPtr<INRData> item = ItemAt(m_spColumnData, i + m_iOffsetIndex);
        // The loop bound leaves out the offset, so i + m_iOffsetIndex can run past the column's
        // end. Tabs at such positions are emptied after the loop.
        if (!item)
            continue;
        CComBSTR bstrTitle = ReadBstrDef(item, kRoomName);
        if (bstrTitle.IsEmpty())
            bstrTitle = ReadBstrDef(item, kTitle);
        const CComBSTR bstrWatch = ReadBstrDef(item, kWatch);
        const CComBSTR bstrRoom = ReadBstrDef(item, kRoom);
        if (bTraced)
            Trace(1, fn,
                  logwriter::FormatPrintf(
                      u"[%s] i = %d iShowIndex =%d bstrTitle=%s bstrWatchNum=%s room_id=%s", fn, i,
                      i + m_iOffsetIndex, bstrTitle.m_str, bstrWatch.m_str, bstrRoom.m_str));
        const std::u16string strTitle = bstrTitle.Str(), strWatch = bstrWatch.Str(), strRoom = bstrRoom.Str();
        if (size_t(i) < m_vecTabButtons.size() && m_vecTabButtons[i]) {
            m_vecTabButtons[i]->SetName(CComBSTR(strRoom.c_str()));
            SetLabelText(size_t(i) < m_vecTitles.size() ? m_vecTitles[i].p : nullptr, strTitle);
        }
        // The room id, not the index, decides the suffix here, so it stays right after the page
        // has moved. An empty id does not match even when no room is selected.
        if (size_t(i) < m_vecWatchNums.size() && m_vecWatchNums[i]) {
            // A room without a count shows none rather than the count of the room before it.
            if (strWatch.empty())
                SetLabelText(m_vecWatchNums[i], u"");
            else
                SetLabelText(m_vecWatchNums[i],
                             FormatWatchNum(strWatch) +
                                 (!strRoom.empty() && strRoom == strCurrent ? kSuffixCurrent : kSuffixOther));
        }
    }
    // Tabs past the column's end show no room (a shorter column would leave old rooms there).
    for (size_t i = size_t(std::max(0, n - m_iOffsetIndex)); i < m_vecTabButtons.size(); ++i) {
        // With 12 rooms, offset 5 and 10 tabs, positions 7 to 9 are emptied. The empty name also
        // keeps OnEvent from sending a command for them. The max with 0 matters too: a negative
        // start would wrap to a huge size_t and skip the loop.
        if (m_vecTabButtons[i])
            m_vecTabButtons[i]->SetName(CComBSTR(u""));
        SetLabelText(i < m_vecTitles.size() ? m_vecTitles[i].p : nullptr, u"");
        SetLabelText(i < m_vecWatchNums.size() ? m_vecWatchNums[i].p : nullptr, u"");
    }
    return 1;
}

// Sets the tab panel to the bar width less 44 and derives how many whole tabs fit. With a bar of
// 690 and a tab width of 100, 646 / 100 gives 6 and the part tab is dropped. A bar of 44 or less
// gives no tabs and a panel width of 0.
void CKinohallNavigation::_UpdateRowSize()
{
    SIZE panel = Util::KP::GetSize(m_spBarPanel);
    const LONG w = panel.cx - 44;
    if (m_spFilterButtonStackPanel)
        m_spFilterButtonStackPanel->SetSize(std::max<LONG>(w, 0), panel.cy);
    m_nShowTabCount = w > 0 ? int(w / m_nTabWidth) : 0;
}

void CKinohallNavigation::Relayout()
{
    if (m_vecTabButtons.empty())
        return;
    _UpdateRowSize();
    _UpdateCurrentTabWhenLayout();
    UpdateTabVisibility();
}

void CKinohallNavigation::UpdateTabVisibility()
{
    if (m_vecTabButtons.empty())
        return;
    // Repeated here because ResetChannelList also calls this method without going through
    // Relayout.
    _UpdateRowSize();
    const int count = m_nShowTabCount;
    for (size_t i = 0; i < m_vecTabButtons.size(); ++i) {
        IKPButton* pTab = m_vecTabButtons[i];
        if (!pTab)
            continue;
        if (int(i) < count) {
            pTab->SetHidden(FALSE);
            // Set on each visible tab, not just the last: when the row widens from 5 to 6 tabs,
            // position 4 gets its line back and position 5 goes without.
            if (CComPtr<IKPFrame> spLine = Util::KP::FindFrame(pTab, u"lineIcon"))
                spLine->SetHidden(int(i) == count - 1);
        } else {
            pTab->SetHidden(TRUE);
        }
    }
}

// Besides the styles this corrects m_currentTab from the room id: with offset 5, a match at
// position 2 makes it 7. If no tab holds the current room, the old index is kept.
void CKinohallNavigation::UpdateTabStyles()
{
    const std::u16string strCurrent = m_bstrRoomid.Str();
    for (size_t i = 0; i < m_vecTabButtons.size(); ++i) {
        const bool bCurrent = !strCurrent.empty() && NameOf(m_vecTabButtons[i]) == strCurrent;
        if (bCurrent)
            m_currentTab = m_iOffsetIndex + int(i);
        SetLabelStyle(i < m_vecTitles.size() ? m_vecTitles[i].p : nullptr,
                      bCurrent ? u"kinohallNavigationTitle_Click" : u"kinohallNavigationTitle");
        SetLabelStyle(i < m_vecWatchNums.size() ? m_vecWatchNums[i].p : nullptr,
                      bCurrent ? u"kinohallNavigationWatchNum_Click" : u"kinohallNavigationWatchNum");
    }
}

// Matches by name as UpdateTabStyles does, with a hover look added; the current room wins over the
// hovered one. An empty argument clears the hover, because tabs without a room id are left out of
// the match. m_currentTab is not touched.
void CKinohallNavigation::UpdateHoverStyles(const std::u16string& strHoverRoomId)
{
    const std::u16string strCurrent = m_bstrRoomid.Str();
    for (size_t i = 0; i < m_vecTabButtons.size(); ++i) {
        const std::u16string name = NameOf(m_vecTabButtons[i]);
        const char16_t* pszTitle = u"kinohallNavigationTitle";
        const char16_t* pszWatch = u"kinohallNavigationWatchNum";
        if (!name.empty() && name == strCurrent) {
            pszTitle = u"kinohallNavigationTitle_Click";
            pszWatch = u"kinohallNavigationWatchNum_Click";
        } else if (!name.empty() && name == strHoverRoomId) {
            pszTitle = u"kinohallNavigationTitle_Hover";
            pszWatch = u"kinohallNavigationWatchNum_Hover";
        }
        SetLabelStyle(i < m_vecTitles.size() ? m_vecTitles[i].p : nullptr, pszTitle);
        SetLabelStyle(i < m_vecWatchNums.size() ? m_vecWatchNums[i].p : nullptr, pszWatch);
    }
}

// Gives a tab position, not a column index. An empty id is refused first, because it would match
// the first tab that shows no room.
int CKinohallNavigation::FindTabIndex(const std::u16string& strRoomId) const
{
    if (strRoomId.empty())
        return -1;
    for (size_t i = 0; i < m_vecTabButtons.size(); ++i)
        if (NameOf(m_vecTabButtons[i]) == strRoomId)
            return int(i);
    return -1;
}

// One COM object can have different addresses for different interfaces, so both sides go through
// ElementOf before the pointers are compared.
int CKinohallNavigation::_TabPosition(IKPElement* pSender) const
{
    CComPtr<IKPElement> sender = kplistener::ElementOf(pSender);
    for (size_t i = 0; i < m_vecTabButtons.size(); ++i)
        if (kplistener::ElementOf(m_vecTabButtons[i]).p == sender.p)
            return int(i);
    return -1;
}

void CKinohallNavigation::_SendReport(const std::u16string& strElement)
{
    SendContextReport(m_reportContext, m_strTheaterName, strElement, u"click", u"Kinohall");
}

// Fails only when the sender is null or offers no IKPElement; events that are ignored still return
// S_OK.
HRESULT CKinohallNavigation::OnEvent(UINT nEventId, IKPElement* pSender, INRData*)
{
    if (!pSender)
        return E_FAIL;
    CComPtr<IKPElement> spElement;
    if (FAILED(pSender->QueryInterface(IidOf<IKPElement>(), reinterpret_cast<void**>(&spElement))) ||
        !spElement) {
        NRAssert(u"FALSE", kSource, __LINE__);
        return E_FAIL;
    }
    CComQIPtr<IKPButton> spButton(static_cast<IUnknown*>(spElement.p));
    switch (nEventId) {
    case KPEvent_MouseEnter: {
        constexpr const char16_t* fn = u"CKinohallNavigation::OnEvent";
        if (spButton && !m_vecTabButtons.empty()) {
            const int p = _TabPosition(spElement);
            const std::u16string r = p >= 0 ? NameOf(spElement) : std::u16string();
            if (p >= 0) {
                UpdateHoverStyles(r);
                // A tab without a room (past the column's end) asks the host for nothing.
                if (!r.empty() && m_bHoverRefreshArmed) {
                    // Disarmed before the command goes out, so further hovers take the callback
                    // branch until OnTimer arms it again.
                    m_bHoverRefreshArmed = FALSE;
                    const std::u16string strCmd = HostCommandUrl(
                        u"nuvaro://sso/roomid={}&openKinohallPlayer=1&SkipAD=1&hoverRefresh=1", r);
                    AsynOpenSSO(strCmd.c_str());
                    Trace(1, fn, logwriter::FormatPrintf(u"[%s] leave, strCmd = %s", fn, strCmd.c_str()));
                    // A pending re-arm is dropped first, so that the wait counts from this hover.
                    NRTimer::EraseTimerCallback(m_spTimerCallback.Get(), kTimerHoverRearm);
                    NRTimer::SetTimeout(60000, m_spTimerCallback.Get(), kTimerHoverRearm);
                } else if (!r.empty() && m_pCallback) {
                    m_pCallback->NotifyTabChange(p, SysAllocString(r.c_str()));
                }
            }
        }
        _SendReport(u"hover节目单");
        break;
    }
    case KPEvent_MouseLeave:
        UpdateHoverStyles(u"");
        if (m_pCallback)
            m_pCallback->ShowMovieList(FALSE);
        break;
    case KPEvent_Click: {
        constexpr const char16_t* fn = u"CKinohallNavigation::OnEvent";
        if (!spButton || m_vecTabButtons.empty())
            break;
        int p = _TabPosition(spElement);
        if (p < 0)
            p = 0;
        const std::u16string strRoom = NameOf(spElement);
        // Both sides are column indexes: position 2 at offset 5 equals an m_currentTab of 7. A
        // click on the current tab sends neither command nor report.
        if (m_iOffsetIndex + p == m_currentTab) {
            const std::u16string text = logwriter::FormatPrintf(
                u"The same index, ignore! index=%d m_iOffsetIndex=%d m_currentTab=%d m_bstrRoomid=%s  "
                u"m_strTheaterName=%s",
                p, m_iOffsetIndex, m_currentTab, m_bstrRoomid.Str().c_str(), m_strTheaterName.c_str());
            Trace(1, fn, logwriter::Format(u"[{}]{}", fn, text));
            break;
        }
        // A tab that shows no room has nothing to switch to.
        if (strRoom.empty())
            break;
        m_currentTab = m_iOffsetIndex + p;
        // The old room is saved, and LeaveRoom told of it, before m_bstrRoomid takes the new id.
        m_bstrPrevRoomid = m_bstrRoomid;
        if (m_pCallback)
            m_pCallback->LeaveRoom(m_bstrPrevRoomid.Str());
        m_bstrRoomid = CComBSTR(strRoom.c_str());
        // Lets the next ResetChannelList move the row to the offset it is given, even for this
        // same room.
        m_bFollowCurrentTab = TRUE;
        const std::u16string strCmd =
            HostCommandUrl(u"nuvaro://sso/roomid={}&openKinohallPlayer=1&SkipAD=1&clickRefresh=1", strRoom);
        OpenNuvaro(strCmd.c_str());
        UpdateTabStyles();
        Trace(1, fn, logwriter::FormatPrintf(u"[%s] leave, strCmd = %s", fn, strCmd.c_str()));
        _SendReport(u"点击切换放映厅");
        break;
    }
    default:
        break;
    }
    return S_OK;
}

HRESULT CKinohallNavigation::OnTimer(UINT nTimerId)
{
    // Hides the list once the cursor is outside the tab panel. The right and bottom edges count as
    // outside: for a panel from 100 to 700, x = 699 is in and 700 is out.
    if (nTimerId == kTimerCursorWatch) {
        if (m_spFilterButtonStackPanel) {
            RECT rc{};
            m_spFilterButtonStackPanel->GetScreenRect(&rc);
            POINT pt{};
            GetCursorPos(&pt);
            const bool inside = pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom;
            // Repeats on each tick while the cursor stays out, so ShowMovieList(FALSE) must
            // tolerate being called again.
            if (!inside && m_pCallback)
                m_pCallback->ShowMovieList(FALSE);
        }
    } else if (nTimerId == kTimerHoverRearm) {
        m_bHoverRefreshArmed = TRUE;
    }
    return S_OK;
}

void CKinohallNavigation::StartCursorWatch()
{
    // Erasing first keeps repeated calls from stacking up interval timers.
    NRTimer::EraseTimerCallback(m_spTimerCallback.Get(), kTimerCursorWatch);
    NRTimer::SetInterval(500, m_spTimerCallback.Get(), kTimerCursorWatch);
}

void CKinohallNavigation::StopTimers()
{
    NRTimer::EraseTimerCallback(m_spTimerCallback.Get(), 0);
}

// Gives the middle of the tab moved right by a quarter of the title's width: a tab from 200 to 300
// with a title 40 wide gives 200 + 50 + 10 = 260, in the coordinates of GetLayoutRect. 0 also
// stands for a room that has no tab in the row.
int CKinohallNavigation::GetRoomTabCenterX(BSTR bstrRoomId)
{
    const int p = FindTabIndex(std::u16string(BstrView(bstrRoomId)));
    if (p < 0 || size_t(p) >= m_vecTabButtons.size() || size_t(p) >= m_vecTitles.size() ||
        !m_vecTabButtons[p])
        return 0;
    RECT r{};
    m_vecTabButtons[p]->GetLayoutRect(&r);
    SIZE s = Util::KP::GetSize(m_vecTitles[p]);
    return r.left + (r.right - r.left) / 2 + s.cx / 4;
}

void CKinohallNavigation::ClearTabButtons()
{
    m_vecTabPanels.clear();
    m_vecTitles.clear();
    m_vecWatchNums.clear();
    std::vector<CComPtr<IKPButton>> tabs;
    // Moved to a local first: an event that arrives while the tabs are being removed finds
    // m_vecTabButtons empty, and OnEvent then touches no tab.
    tabs.swap(m_vecTabButtons);
    for (CComPtr<IKPButton>& tab : tabs) {
        if (!tab)
            continue;
        CComQIPtr<IKPEventSupporter> spEvents(static_cast<IUnknown*>(tab.p));
        if (spEvents)
            for (UINT id : {UINT(KPEvent_Click), UINT(KPEvent_MouseEnter), UINT(KPEvent_MouseLeave)})
                spEvents->RemoveEventListenerForId(id, m_spTabListener.Get());
        // With the tabs out of the panel, a later ResetChannelList can find it without children
        // and build them again.
        tab->Remove();
    }
    StopTimers();
}

void CKinohallNavigation::Destroy()
{
    for (IKPFrame* p :
         {static_cast<IKPFrame*>(m_spBarPanel.p), static_cast<IKPFrame*>(m_spLeftBtn.p),
          static_cast<IKPFrame*>(m_spFilterButtonStackPanel.p), static_cast<IKPFrame*>(m_spRightBtn.p)})
        if (p)
            p->Remove();
    // Out of the tree first, then emptied, so a later Create or Destroy finds nothing left.
    m_spBarPanel.Release();
    m_spLeftBtn.Release();
    m_spFilterButtonStackPanel.Release();
    m_spRightBtn.Release();
    m_spColumnData.Release();
    ClearTabButtons();
    StopTimers();
    m_spTimerCallback->ClearRawMethod();
    // The proxy got this object as its owner in Create. The owner is cleared so that the proxy
    // keeps no pointer to an object being destroyed.
    if (m_spRequestProxy)
        m_spRequestProxy->SetOwner(nullptr);
    m_pCallback = nullptr;
    m_spTabListener->ClearRawMethods();
    m_pageButtonListener.UnlistenAll();
    CRVKPFrame::Destroy();
    m_spLayout.reset();
}
