// The room navigation bar's paging: the page buttons' moves over the room
// column, the page contexts the catalogue plug-in hands out with the column,
// loading a further page of rooms into the same column, and keeping the current
// room's tab in view after a layout pass.
#include "HostShell/HostShell.h"
#include "cinema/CinemaReadHelpers.h"
#include "cinema/KinohallNavigation.h"
#include "log/LogWriter.h"
#include "module/Trace.h"
#include "toolkit/UtilKP.h"

namespace {

// Names this file to every trace written below; the text at each call carries the method's own
// tag.
constexpr TraceFile Trace{u"src\\cinema\\KinohallNavigationPaging.cpp"};
constexpr std::u16string_view kNextKey = u"strPageContext";
constexpr std::u16string_view kPrevKey = u"strPrePageContext";
constexpr const char16_t* kBareNext = u"strPageContext=";
constexpr const char16_t* kBarePrev = u"strPrePageContext=";

using cinema::ReadStringDef;

// "strPageContext=..." up to the "&" before "strPrePageContext" (or the end).
std::u16string NextContextOf(const std::u16string& s)
{
    // The key kNextKey does not occur inside "strPrePageContext", so neither search can hit the
    // other key. Example: in "strPageContext=abc&strPrePageContext=xy" a is 0 and b is 19, so 18
    // characters are taken, "strPageContext=abc", without the "&". The key stays in the result: it
    // is sent back as it came and compared with kBareNext.
    const size_t a = s.find(kNextKey);
    if (a == std::u16string::npos)
        return {};
    const size_t b = s.find(kPrevKey, a);
    if (b == std::u16string::npos || b == 0 || b - 1 < a)
        return s.substr(a);
    return s.substr(a, b - 1 - a);
}

// "strPrePageContext=..." to the end.
std::u16string PrevContextOf(const std::u16string& s)
{
    const size_t a = s.find(kPrevKey);
    return a == std::u16string::npos ? std::u16string() : s.substr(a);
}

// Starts from FALSE, so a null frame counts as disabled.
BOOL IsEnabled(IKPFrame* p)
{
    BOOL b = FALSE;
    if (p)
        p->GetEnabled(&b);
    return b;
}

// The forward move: the last page is filled rather than left short.
int ForwardOffset(int o, int n, int k)
{
    // With n = 40 rooms and k = 15 tabs, offset 0 gives 15, since 0 + 30 < 40. Offset 15 gives 25
    // rather than 30, since 15 + 30 passes the end, so the last page shows rooms 25 to 39 and
    // repeats five of them. From 25 the result is 25 again until the column grows.
    if (o >= n)
        return n;
    if (o + k > n)
        return n - k;
    if (o + 2 * k < n)
        return o + k;
    return n - k;
}

} // namespace

void CKinohallNavigation::_TakePageContexts()
{
    constexpr const char16_t* fn = u"CKinohallNavigation::ResetChannelList";
    const std::u16string s = ReadStringDef(m_spColumnData, u"strPageContext");
    Trace(1, fn, logwriter::FormatPrintf(u"[%s] strPageContext=%s", fn, s.c_str()));
    // A context is taken from the column only while none is held. Once OnRequestFinish has moved
    // one end forward, taking the column again must not overwrite it; ResetPageContext empties
    // both so that a new column can start afresh.
    if (s.find(kNextKey) != std::u16string::npos && m_strPageContext.empty())
        m_strPageContext = NextContextOf(s);
    if (s.find(kPrevKey) != std::u16string::npos && m_strPrePageContext.empty())
        m_strPrePageContext = PrevContextOf(s);
}

void CKinohallNavigation::ResetPageContext()
{
    m_strPageContext.clear();
    m_strPrePageContext.clear();
    m_iSettledOffset = 0;
    // Lets _UpdateIsHaveNextPage take the flags of both ends again from the next column.
    m_bFirstPage = TRUE;
}

void CKinohallNavigation::UpdatePageButtons(int n, int k)
{
    // The flags are read first and then overruled: a context that is only its key and "=" names no
    // page to ask for, whatever the flag says.
    _UpdateIsHaveNextPage();
    if (m_strPrePageContext == kBarePrev)
        m_bHasPrevPage = FALSE;
    if (m_strPageContext == kBareNext)
        m_bHasNextPage = FALSE;
    if (m_spLeftBtn)
        m_spLeftBtn->SetEnabled(m_iOffsetIndex != 0 || m_bHasPrevPage);
    // With 40 rooms, 15 tabs and offset 25, 25 + 15 < 40 fails, so the button depends on a further
    // page alone.
    if (m_spRightBtn)
        m_spRightBtn->SetEnabled(m_iOffsetIndex + k < n || m_bHasNextPage);
}

void CKinohallNavigation::_UpdateIsHaveNextPage()
{
    if (!m_spColumnData)
        return;
    constexpr const char16_t* fn = u"CKinohallNavigation::_UpdateIsHaveNextPage";
    const std::u16string s = ReadStringDef(m_spColumnData, u"strPageContext");
    Trace(1, fn, logwriter::FormatPrintf(u"[%s] strPageContext=%s", fn, s.c_str()));
    if (size_t a = s.find(u"bHasNext"); a != std::u16string::npos) {
        const size_t b = s.find(u'&', a);
        // The flag's text runs to the next "&". Only the exact text "bHasNext=false" means no;
        // another value counts as yes, and a missing key leaves the old flag.
        const std::u16string t = s.substr(a, b == std::u16string::npos ? std::u16string::npos : b - a);
        // After the first page, a flag follows only moves in its own direction. The column's
        // string is replaced by later pages, so a forward load must not change what is known about
        // the left end, and the reverse.
        if (m_bFirstPage || m_bIsNextBtnClick)
            m_bHasNextPage = t != u"bHasNext=false";
    }
    if (size_t a = s.find(u"bPreHasNext"); a != std::u16string::npos) {
        const size_t b = s.find(kNextKey, a);
        // This flag is expected right before "strPageContext", so it is cut one character ahead of
        // that key to drop the "&".
        const std::u16string t =
            b == std::u16string::npos || b == 0 || b - 1 < a ? s.substr(a) : s.substr(a, b - 1 - a);
        if (m_bFirstPage || !m_bIsNextBtnClick)
            m_bHasPrevPage = t != u"bPreHasNext=false";
    }
}

void CKinohallNavigation::_BeginPageMove()
{
    // The user moved: the bar stays where it is taken until the current room changes.
    m_bFollowCurrentTab = FALSE;
    // The page shown is the base of the move, also when it was reached by a scroll to the current room.
    if (!m_bIsLoading)
        m_iSettledOffset = m_iOffsetIndex;
    // The click's own base. m_iSettledOffset serves the second half of a move, when the page's
    // answer comes later and m_iOffsetIndex already holds the provisional target.
    m_iOffsetBeforeClick = m_iOffsetIndex;
}

void CKinohallNavigation::_ShowSettledPage(int n, int k)
{
    m_iSettledOffset = m_iOffsetIndex;
    // The flag marks a rebuild under way. Rebuilding tabs can cause a layout pass, and a call that
    // finds the flag set skips its own rebuild.
    if (!m_bUpdating) {
        m_bUpdating = TRUE;
        ResetChannelListByOffsetIndex();
    }
    m_bUpdating = FALSE;
    UpdateTabStyles();
    UpdateTabVisibility();
    UpdatePageButtons(n, k);
}

HRESULT CKinohallNavigation::OnLeftBtnClick(INRData* pClick)
{
    // Runs in two ways. With pClick it is the user's click, which may start a page request; with
    // null it is OnRequestFinish completing a move that waited for its page.
    if (!m_spColumnData)
        return S_OK;
    constexpr const char16_t* fn = u"CKinohallNavigation::OnLeftBtnClick";
    Trace(1, fn, logwriter::FormatPrintf(u"[%s] m_iOffsetIndex=%d ", fn, m_iOffsetIndex));
    const int n = _ItemCount();
    const int k = m_nShowTabCount;
    m_bIsNextBtnClick = FALSE;
    if (pClick) {
        _BeginPageMove();
        m_iOffsetIndex -= k;
        _PreLoadNextPage(FALSE);
    }
    // A request is under way: the offset stays provisional and OnRequestFinish calls back with
    // null. If none was sent or it was refused, the move goes on at once.
    if (m_bIsLoading)
        return S_OK;
    // With 15 tabs, base 25 gives 10, and base 10 gives -5, which becomes 0. A result at or past
    // the end of the column also falls back to 0.
    const int b = (pClick ? m_iOffsetBeforeClick : m_iSettledOffset) - k;
    m_iOffsetIndex = (0 < b && b < n) ? b : 0;
    _ShowSettledPage(n, k);
    return S_OK;
}

HRESULT CKinohallNavigation::OnRightBtnClick(INRData* pClick)
{
    if (!m_spColumnData)
        return S_OK;
    constexpr const char16_t* fn = u"CKinohallNavigation::OnRightBtnClick";
    const int k = m_nShowTabCount;
    m_bIsNextBtnClick = TRUE;
    if (pClick) {
        _BeginPageMove();
        // A provisional target from the present count; it is worked out again below from the same
        // base, not from this value.
        m_iOffsetIndex = ForwardOffset(m_iOffsetBeforeClick, _ItemCount(), k);
        _PreLoadNextPage(TRUE);
    }
    if (m_bIsLoading)
        return S_OK;
    // The column may have grown while the page loaded: count it now.
    const int n = _ItemCount();
    // Example: settled at 25 with 40 rooms and 15 tabs, the page brings the column to 60. Now 25 +
    // 30 < 60, so the bar moves to 40, the first new room.
    m_iOffsetIndex = ForwardOffset(pClick ? m_iOffsetBeforeClick : m_iSettledOffset, n, k);
    Trace(1, fn, logwriter::FormatPrintf(u"[%s] m_iOffsetIndex=%d ", fn, m_iOffsetIndex));
    _ShowSettledPage(n, k);
    return S_OK;
}

void CKinohallNavigation::_PreLoadNextPage(BOOL bNext)
{
    if (!m_spColumnData)
        return;
    constexpr const char16_t* fn = u"CKinohallNavigation::_PreLoadNextPage";
    // Set before the flags are read, because _UpdateIsHaveNextPage uses the direction to choose
    // which one to renew. m_bFirstPage is cleared only after that call, so the first move still
    // takes both.
    m_bIsNextBtnClick = bNext;
    _UpdateIsHaveNextPage();
    m_bFirstPage = FALSE;
    IKPButton* pButton = bNext ? m_spRightBtn.p : m_spLeftBtn.p;
    // Keeps a second click out while the page loads; UpdatePageButtons sets the button again when
    // the move settles.
    if (pButton && IsEnabled(pButton))
        pButton->SetEnabled(FALSE);
    if (!((bNext && m_bHasNextPage) || (!bNext && m_bHasPrevPage)))
        return;
    // The preloader is created on first need and kept. If that fails, m_bIsLoading is still FALSE
    // and the click moves within the loaded rooms.
    if (!m_spPagePreloader) {
        FileCoCreateInstance(u"CatalogPluginLib", hostapi::CLSID_ChannelPagePreloader(), nullptr, 23,
                             IidOf<IChannelPagePreloader>(), reinterpret_cast<void**>(&m_spPagePreloader));
        if (!m_spPagePreloader) {
            Trace(1, fn, logwriter::FormatPrintf(u"[%s] !m_spPagePreloader", fn));
            return;
        }
    }
    CComPtr<INRData> spControlList;
    m_spColumnData->GetControlList(&spControlList);
    if (!spControlList) {
        Trace(1, fn, logwriter::FormatPrintf(u"[%s] !spControlList", fn));
        return;
    }
    const std::u16string strEname = ReadStringDef(m_spColumnData, u"strEname");
    // The control list is known to the plug-in by its own English name.
    const std::u16string strKey = ReadStringDef(spControlList, u"strEname");
    const std::u16string strContext = bNext ? m_strPageContext : m_strPrePageContext;
    if (strContext == (bNext ? kBareNext : kBarePrev))
        return;
    // Set before the request goes out: OnRequestFinish drops an answer that finds no loading under
    // way, which would include one arriving during the call.
    m_bIsLoading = TRUE;
    const LONG lOversea = GetConfigInt(u"Common", u"IsOverseaMode", 0, 0);
    UINT uRequestId = 0;
    const HRESULT hr = m_spPagePreloader->RequestPage(
        2, lOversea ? 5 : 2, CComBSTR(m_strChannelId.c_str()), CComBSTR(strKey.c_str()),
        CComBSTR(strEname.c_str()), CComBSTR(strContext.c_str()), CComBSTR(u""), 59, 0, m_spRequestProxy, 0,
        &uRequestId, CComBSTR(bNext ? u"iPageType=0" : u"iPageType=1"), bNext);
    if (FAILED(hr)) {
        // No answer will come for a refused request: the move is made within the loaded rooms.
        Trace(1, fn,
              logwriter::FormatPrintf(u"[%s] RequestPage failed hr=0x%08X", fn, static_cast<unsigned>(hr)));
        m_bIsLoading = FALSE;
    }
}

HRESULT CKinohallNavigation::OnRequestFinish(UINT, UINT uResultCode, UINT, UINT, UINT, UINT)
{
    constexpr const char16_t* fn = u"CKinohallNavigation::OnRequestFinish";
    // One page request at a time: a completion with none under way belongs to nobody.
    if (!m_bIsLoading)
        return 0;
    // Cleared before the click handlers are called below, since they stop early while it is set.
    m_bIsLoading = FALSE;
    if (uResultCode != 0) {
        // The page did not come: finish the move within the rooms already loaded and
        // keep the contexts, so the next click asks again.
        Trace(1, fn,
              logwriter::FormatPrintf(u"[%s] page request failed, result=%u m_bIsNextBtnClick = %d", fn,
                                      uResultCode, m_bIsNextBtnClick));
    } else {
        const std::u16string s = ReadStringDef(m_spColumnData, u"strPageContext");
        Trace(1, fn,
              logwriter::FormatPrintf(u"[%s] strPageContext=%s m_bIsNextBtnClick = %d", fn, s.c_str(),
                                      m_bIsNextBtnClick));
        // Only the end that was extended gets a new context; the other end still has to ask from
        // where it stood.
        if (m_bIsNextBtnClick && s.find(kNextKey) != std::u16string::npos)
            m_strPageContext = NextContextOf(s);
        else if (!m_bIsNextBtnClick && s.find(kPrevKey) != std::u16string::npos)
            m_strPrePageContext = PrevContextOf(s);
        _UpdateIsHaveNextPage();
    }
    if (m_bIsNextBtnClick)
        OnRightBtnClick(nullptr);
    else
        OnLeftBtnClick(nullptr);
    // _BeginPageMove cleared m_bFollowCurrentTab, so this pass does not pull the bar back to the
    // current room unless the room changed while the page was loading.
    _UpdateCurrentTabWhenLayout();
    return 0;
}

void CKinohallNavigation::_UpdateCurrentTabWhenLayout()
{
    if (!m_spColumnData)
        return;
    constexpr const char16_t* fn = u"CKinohallNavigation::_UpdateCurrentTabWhenLayout";
    Trace(1, fn, logwriter::FormatPrintf(u"[%s] m_bIsLoading = %d", fn, m_bIsLoading));
    const int n = _ItemCount();
    const int k = m_nShowTabCount;
    // While a page loads, m_iOffsetIndex is only a provisional target, so the tabs are not rebuilt
    // from it; just the buttons and styles are renewed.
    if (!m_bIsLoading) {
        if (!m_bUpdating) {
            if (m_bFollowCurrentTab)
                ScrollToCurrentTab(n, k);
            // A column shorter than the tab strip gives a negative start, such as 10 - 15 = -5;
            // the tabs must begin at room 0.
            if (m_iOffsetIndex < 0)
                m_iOffsetIndex = 0;
            m_bUpdating = TRUE;
            ResetChannelListByOffsetIndex();
        }
        m_bUpdating = FALSE;
    }
    UpdatePageButtons(n, k);
    UpdateTabStyles();
}

void CKinohallNavigation::ScrollToCurrentTab(int n, int k)
{
    // With no tabs shown the loops below would add or take away 0 and never end.
    if (k <= 0)
        return;
    const int c = m_currentTab;
    int o = m_iOffsetIndex;
    // Steps forward by whole pages. With n = 40, k = 15 and current room 33, offset 0 goes to 15
    // and 30; the limit below then pulls it to 25, and room 33 sits within 25 to 39.
    while (o + k <= c && o + k <= n)
        o += k;
    if (o > n - k)
        o = n - k;
    // Steps back when the room lies to the left: offset 25 and room 4 give 10, then -5, which
    // becomes 0. A room exactly at the offset fails this test too, but the inner loop then does
    // not move, as it is already the first tab.
    if (!(o < c && c < o + k)) {
        while (o > c && o > 0)
            o -= k;
    }
    if (o < 0)
        o = 0;
    m_iOffsetIndex = o;
}
