/*
 * Runs the programme strip as a window over a fixed set of cells: m_iOffsetIndex says which slice
 * of the room's items they show, and paging refills them instead of making new ones. A room tab
 * leads through TabChange to ResetMovieList, which picks the room, builds the cells once, sizes
 * the row and calls RefreshPlayingMovie to find, scroll to and mark the playing programme. Item 0
 * of a room is not treated as a programme, so cell i shows item offset + i + 1 and the playing
 * index counts from 1. Widths must be set by Relayout before the fitting cells are counted,
 * because scrolling and paging both depend on that count.
 */
#include "cinema/KinohallMovieList.h"

#include "HostShell/HostShell.h"
#include "cinema/CinemaReadHelpers.h"
#include "log/LogWriter.h"
#include "module/SendContextReport.h"
#include "module/Trace.h"
#include "toolkit/UtilKP.h"
#include "win/WindowManager.h"

#include <algorithm>

namespace {

constexpr TraceFile Trace{u"src\\cinema\\KinohallMovieList.cpp"};
// Shared by AdviseCtrlEvent and Destroy, so the checks on connecting and disconnecting the sink
// carry the same tag.
constexpr const char16_t* kAdviseTag = u"CKinohallCtrlWndBottom::CKinohallCtrlEvent";

std::u16string ReadString(INRData* pItem, const char16_t* pszName)
{
    CComBSTR out;
    if (pItem)
        pItem->GetString(pszName, &out);
    return out.Str();
}

using cinema::ItemAt;
using cinema::ReadStringDef;

// A null list counts as 0, which lets callers skip their own null test.
int CountOf(INRData* pList)
{
    int n = 0;
    if (pList)
        pList->GetCount(&n);
    return n;
}

bool CursorInside(const RECT& rc)
{
    POINT pt{};
    GetCursorPos(&pt);
    // Right and bottom edges are outside, as usual for a RECT: with right at 850, x = 849 is
    // inside and x = 850 is not.
    return pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom;
}

} // namespace

// CMovieListCtrlEvent

CMovieListCtrlEvent::CMovieListCtrlEvent(CKinohallMovieList* pOwner)
    : com::CDispEventSink<CMovieListCtrlEvent>(IidOf<_IKinohallCtrlEvents>()), m_pOwner(pOwner)
{
}

void CMovieListCtrlEvent::OnLayoutChanged()
{
    if (m_pOwner)
        m_pOwner->OnLayoutChanged();
}

const com::DispTable<CMovieListCtrlEvent>& CMovieListCtrlEvent::SinkTable()
{
    using T = CMovieListCtrlEvent;
    static const com::DispTable<T> table = {
        {CtrlEventId::LayoutChanged, u"", &T::OnLayoutChanged},
    };
    return table;
}

// CKinohallMovieList

CKinohallMovieList::CKinohallMovieList()
    : m_reportContext(u"channel_page", u"Kinohall", u""), m_spListMessageListener(this),
      m_pageButtonListener(this), m_ctrlEvent(this)
{
    // Bound once here; the listener is attached to the window only later, in Create.
    m_spListMessageListener->BindOnMessage(&CKinohallMovieList::OnMessage);
}

CKinohallMovieList::~CKinohallMovieList()
{
    // By the time the base destructor runs, this override can no longer be reached, so the
    // teardown has to happen here while the members still exist.
    CKinohallMovieList::Destroy();
}

BOOL CKinohallMovieList::Create(IKPElement* pParent, IKPElement* pAnchor, IKinohallCallback* pCallback)
{
    constexpr const char16_t* fn = u"CKinohallMovieList::Create";
    // A second call reports success without taking the new anchor or callback; Destroy must come
    // first to change them.
    if (m_pWnd)
        return 1;
    m_spLayout = MakeLayout<ui::UIMovieListTipsWnd>();
    m_spLayout->Create(pParent);
    if (!m_spLayout->GetRoot()) {
        Trace(3, fn, logwriter::Format(u"[{}]m_spUIMovieListTipsWnd is nullptr", fn));
        return 0;
    }
    HWND hParent = nullptr;
    if (CComQIPtr<IKPFrame> spParentFrame = static_cast<IUnknown*>(pParent))
        spParentFrame->GetHostHwnd(&hParent);
    CreateFromLayout(hParent, m_spLayout);
    if (!m_pWnd)
        return 0;
    // The strip turns from a child into a pop-up, so it can reach beyond its parent's area and be
    // placed in screen coordinates.
    m_pWnd->ModifyStyle(WS_CHILD, WS_POPUP, 0);
    m_pWnd->ModifyStyleEx(0, 0x80, 0);
    m_pWnd->SetEnableD2D(1);
    m_pWnd->SetWindowOption(1);
    m_pWnd->GetHostHwnd(&m_hWnd);
    // For a pop-up this sets the owner, which keeps the strip above that window. UpdatePosition
    // later reads it back through GW_OWNER as the origin for its placement.
    if (hParent && m_hWnd)
        SetWindowLongW(m_hWnd, GWL_HWNDPARENT, static_cast<LONG>(reinterpret_cast<uintptr_t>(hParent)));

    // Parts are looked up from the outside in, each inside the one found before. A missing part
    // does not fail Create; its pointer stays null and the later code tests for it.
    Util::KP::FindChildElement(m_pWnd.p, u"MovieListPanel", &m_spListPanel);
    if (m_spListPanel) {
        Util::KP::FindChildElement(m_spListPanel.p, u"arrowPic", &m_spArrow);
        Util::KP::FindChildElement(m_spListPanel.p, u"MovieListDockPanel", &m_spDockPanel);
    }
    if (m_spDockPanel) {
        Util::KP::FindChildElement(m_spDockPanel.p, u"MovieListStackPanel", &m_spItemRow);
        Util::KP::FindChildElement(m_spDockPanel.p, u"Btn_Left", &m_spLeftBtn);
        Util::KP::FindChildElement(m_spDockPanel.p, u"Btn_Right", &m_spRightBtn);
    }
    if (m_spLeftBtn)
        m_pageButtonListener.Listen(m_spLeftBtn, KPEvent_Click, &CKinohallMovieList::OnLeftBtnClick);
    if (m_spRightBtn)
        m_pageButtonListener.Listen(m_spRightBtn, KPEvent_Click, &CKinohallMovieList::OnRightBtnClick);
    if (CComQIPtr<IKPMessageSupporter> spMessages = static_cast<IUnknown*>(m_pWnd.p))
        spMessages->AddMessageListener(m_spListMessageListener.Get());
    // Set only once the window stands. Until then UpdatePosition has no anchor and returns at
    // once.
    m_spAnchor = pAnchor;
    m_pCallback = pCallback;
    return 1;
}

void CKinohallMovieList::_ClearItems()
{
    // A room without programmes must not show the cells of the room before it.
    for (auto& item : m_vecItems)
        if (item)
            item->ResetMovieTemplate(nullptr, m_strRoomTitle);
}

// Chooses the room by id when bstrRoomId is not empty and by nTabIndex otherwise; the first room
// with a matching id wins. A null list returns FALSE before any state changes, so the strip keeps
// what it showed. With bKeep set, m_bstrRoomid is left as it was.
BOOL CKinohallMovieList::ResetMovieList(INRData* pRoomList, int, BSTR bstrRoomId, int nTabIndex, BOOL bKeep)
{
    constexpr const char16_t* fn = u"CKinohallMovieList::ResetMovieList";
    const std::u16string strRoom(BstrView(bstrRoomId));
    Trace(1, fn,
          logwriter::FormatPrintf(u"[%s]bstrRoomid=%s iCurrentTab=%d", fn, strRoom.c_str(), nTabIndex));
    if (!pRoomList) {
        Trace(1, fn, logwriter::FormatPrintf(u"[%s] empty data", fn));
        return FALSE;
    }
    m_spRoomList = pRoomList;
    m_spRoom.Release();
    // The rooms are the items of the list's first entry, so both the id search and the tab index
    // work on this column.
    CComPtr<INRData> spColumn = ItemAt(m_spRoomList, 0);
    if (strRoom.empty()) {
        m_spRoom = ItemAt(spColumn, nTabIndex);
    } else {
        static const cinema::DataKey kRoomId(u"room_id");
        const int nRooms = CountOf(spColumn);
        for (int i = 0; i < nRooms; ++i) {
            CComPtr<INRData> spRoom = ItemAt(spColumn, i);
            // The view points into a temporary that lives until the end of this condition, so it
            // must not be stored for use in the loop body.
            if (spRoom && cinema::ReadBstrDef(spRoom, kRoomId).View() == strRoom) {
                m_spRoom = spRoom;
                break;
            }
        }
        if (!bKeep)
            m_bstrRoomid = bstrRoomId;
    }
    if (!m_spRoom) {
        Trace(1, fn, logwriter::FormatPrintf(u"[%s] empty data", fn));
        _ClearItems();
        return FALSE;
    }
    m_strRoomTitle = ReadString(m_spRoom, u"strTitle");
    if (CountOf(m_spRoom) <= 0) {
        Trace(1, fn, logwriter::FormatPrintf(u"[%s] data empty", fn));
        _ClearItems();
        return FALSE;
    }
    if (!m_spItemRow) {
        Trace(1, fn, logwriter::FormatPrintf(u"[%s] !m_spFilterButtonStackPanel", fn));
        return FALSE;
    }
    // Cells are built only while the row has no children and are refilled on later calls. They
    // must exist before the count below, which adds up their widths.
    LONG nChildren = 0;
    m_spItemRow->GetChildCount(&nChildren);
    if (nChildren == 0) {
        for (int i = 0; i < m_nBuiltItemCount; ++i) {
            auto spItem = std::make_shared<CKinohallMovieListTemplate>();
            spItem->Create(m_spItemRow, ItemAt(m_spRoom, 1 + i));
            m_vecItems.push_back(std::move(spItem));
        }
    }
    // The 50 matches the margin Relayout takes off the row, so both count against the same width.
    m_iShowMovieCnt = CountFittingItems(Util::KP::GetSize(m_spListPanel).cx - 50);
    if (m_pCallback && m_spArrow) {
        // The arrow follows m_bstrRoomid, which with bKeep set may name another room than the one
        // just loaded.
        const int x = m_pCallback->GetRoomTabCenterX(m_bstrRoomid.Copy());
        m_spArrow->SetMargin(x, 1, 0, 0);
    }
    // The cell row takes its width from the layout: size it before counting the
    // cells that fit, or the scroll to the playing programme counts a row that is not there.
    Relayout();
    RefreshPlayingMovie();
    // FillItems has put other programmes in the cells, so their widths may have changed: the count
    // is taken again and the fitting cells are shown.
    Relayout();
    return TRUE;
}

// Adds up cell widths from the left, each its content plus 40 but at most 180, both scaled. A cell
// that exactly reaches nWidth no longer counts: with cells of 180, a width of 540 gives 2 and 541
// gives 3.
int CKinohallMovieList::CountFittingItems(int nWidth) const
{
    int count = 0;
    int sum = 0;
    for (const auto& item : m_vecItems) {
        const int w =
            std::min(item->GetContentWidth() + Util::KP::DPI::ScaleX(40), Util::KP::DPI::ScaleX(180));
        sum += w;
        if (sum >= nWidth)
            return count;
        ++count;
    }
    return count;
}

// Leaves out item 0. Without a room the result is -1, which the paging sums bear: the offset ends
// at 0 and the right button is disabled.
int CKinohallMovieList::_ProgrammeCount() const
{
    return CountOf(m_spRoom) - 1;
}

int CKinohallMovieList::_FittingInRow() const
{
    return CountFittingItems(Util::KP::GetSize(m_spItemRow).cx);
}

void CKinohallMovieList::Relayout()
{
    const SIZE s = Util::KP::GetSize(m_spListPanel);
    if (m_spDockPanel)
        m_spDockPanel->SetSize(s.cx, s.cy - 10);
    if (m_spItemRow)
        m_spItemRow->SetSize(s.cx - 50, s.cy - 20);
    m_iShowMovieCnt = CountFittingItems(s.cx - 50);
    if (m_iShowMovieCnt > 0 && size_t(m_iShowMovieCnt) < m_vecItems.size()) {
        for (int i = 0; i < m_iShowMovieCnt; ++i) {
            // The test r > 0 below keeps a negative offset from reaching item 0 or an index below
            // it.
            const int r = m_iOffsetIndex + i + 1;
            if (r > 0 && ItemAt(m_spRoom, r))
                m_vecItems[i]->SetShown(TRUE);
        }
    }
}

// The order matters: scrolling needs the playing index and the count, filling needs the final
// offset, and the mark goes on the cells only after they hold their new programmes.
void CKinohallMovieList::RefreshPlayingMovie()
{
    const int n = _ProgrammeCount();
    m_iShowMovieCnt = _FittingInRow();
    UpdatePlayingIndex();
    ScrollToPlayingMovie(n, m_iShowMovieCnt);
    UpdatePageButtons(n, m_iShowMovieCnt);
    FillItems();
    UpdateCurPlayMovie();
}

void CKinohallMovieList::UpdatePlayingIndex()
{
    constexpr const char16_t* fn = u"CKinohallMovieList::UpdatePlayingIndex";
    if (!m_spRoom) {
        Trace(1, fn, logwriter::FormatPrintf(u"[%s] empty data", fn));
        return;
    }
    // The room carries the vid of its playing programme; the first item from 1 on with the same
    // vid gives the index. A match at the third programme gives 3, not 2.
    const std::u16string v = ReadString(m_spRoom, u"vid");
    const int count = CountOf(m_spRoom);
    for (int i = 1; i < count; ++i) {
        if (ReadString(ItemAt(m_spRoom, i), u"vid") == v) {
            m_iPlayingIndex = i;
            return;
        }
    }
}

// Moves the offset so that programme p, counted from 1, falls in the slice o + 1 to o + k. With n
// = 12, k = 5, p = 8 and o = 0, the step is 4 and one move gives o = 4, showing 5 to 9. With p =
// 12 the moves give 8, which is cut to 7 so the last page stays full.
void CKinohallMovieList::ScrollToPlayingMovie(int n, int k)
{
    if (k <= 0)
        return;
    const int p = m_iPlayingIndex;
    int o = m_iOffsetIndex;
    // Pages overlap by one item; with a single fitting item the step is one, so the moves end.
    const int step = std::max(k - 1, 1);
    while (o + k <= p && o + k <= n)
        o += step;
    if (o > n - k)
        o = n - k;
    if (!(o <= p && p <= o + k)) {
        // Going back from o = 7 to p = 2 with a step of 4 passes 3 and reaches -1, which the last
        // test lifts to 0. That test also covers rooms with fewer programmes than fitting cells,
        // where n - k is negative.
        while (o > p && o > 0)
            o -= step;
    }
    if (o < 0)
        o = 0;
    m_iOffsetIndex = o;
}

void CKinohallMovieList::UpdatePageButtons(int n, int k)
{
    // Both are shown again because OnMessage may have hidden them; whether they can be clicked is
    // then set apart from that.
    for (IKPButton* p : {m_spLeftBtn.p, m_spRightBtn.p})
        if (p)
            p->SetHidden(FALSE);
    // With n = 12 and k = 5 the right button goes off at offset 7, where the last programme is in
    // view.
    if (m_spRightBtn)
        m_spRightBtn->SetEnabled(m_iOffsetIndex + k < n);
    if (m_spLeftBtn)
        m_spLeftBtn->SetEnabled(m_iOffsetIndex > 0);
}

void CKinohallMovieList::FillItems()
{
    if (!m_spRoom)
        return;
    // Cells beyond the fitting ones are filled too, because CountFittingItems may reach them when
    // the strip gets wider or the contents get shorter.
    for (size_t i = 0; i < m_vecItems.size(); ++i) {
        const int r = m_iOffsetIndex + int(i) + 1;
        CComPtr<INRData> spItem = r > 0 ? ItemAt(m_spRoom, r) : nullptr;
        m_vecItems[i]->ResetMovieTemplate(spItem, m_strRoomTitle);
    }
}

void CKinohallMovieList::UpdateCurPlayMovie()
{
    constexpr const char16_t* fn = u"CKinohallMovieList::UpdateCurPlayMovie";
    Trace(1, fn,
          logwriter::FormatPrintf(u"[%s] m_iPlayingIndex=%d,m_iOffsetIndex=%d,m_iShowMovieCnt=%d", fn,
                                  m_iPlayingIndex, m_iOffsetIndex, m_iShowMovieCnt));
    // The strict lower test keeps the subtraction from going below zero before the cast to size_t.
    // Offset 4 and playing index 8 give cell 3.
    if (m_iOffsetIndex < m_iPlayingIndex && m_iPlayingIndex <= m_iOffsetIndex + m_iShowMovieCnt) {
        const size_t pos = size_t(m_iPlayingIndex - m_iOffsetIndex - 1);
        if (pos < m_vecItems.size())
            m_vecItems[pos]->SetPlayingStyle();
    }
}

// Leaves out UpdatePlayingIndex and ScrollToPlayingMovie, which could pull the row back to the
// playing programme right after the user paged away from it. Relayout follows FillItems, since new
// contents can change the widths.
void CKinohallMovieList::_AfterPageMove(int n, int k, const char16_t* pszElement)
{
    UpdatePageButtons(n, k);
    FillItems();
    UpdateCurPlayMovie();
    Relayout();
    SendContextReport(m_reportContext, m_strRoomTitle, pszElement, u"click", u"Kinohall");
}

HRESULT CKinohallMovieList::OnLeftBtnClick(INRData*)
{
    if (!m_spRoom)
        return S_OK;
    const int n = _ProgrammeCount();
    const int k = m_iShowMovieCnt = _FittingInRow();
    const int b = m_iOffsetIndex - k;
    // Goes back by a whole page without the overlap used in scrolling: with k = 5, offset 7 goes
    // to 2, and the next click gives -3, which becomes 0.
    m_iOffsetIndex = (0 < b && b < n) ? b : 0;
    _AfterPageMove(n, k, u"节目单区域-向左切换");
    return S_OK;
}

HRESULT CKinohallMovieList::OnRightBtnClick(INRData*)
{
    if (!m_spRoom)
        return S_OK;
    const int n = _ProgrammeCount();
    const int k = m_iShowMovieCnt = _FittingInRow();
    const int o = m_iOffsetIndex;
    // Moves on by a whole page while a further full page remains beyond it, otherwise straight to
    // the last full page. With n = 12 and k = 5, offset 0 goes to 5, and then 5 + 10 is not below
    // 12, so the next stop is 7.
    if (o >= n)
        m_iOffsetIndex = n;
    else if (o + k > n)
        m_iOffsetIndex = n - k;
    else if (o + 2 * k < n)
        m_iOffsetIndex = o + k;
    else
        m_iOffsetIndex = n - k;
    _AfterPageMove(n, k, u"节目单区域-向右切换");
    return S_OK;
}

int CKinohallMovieList::OnMessage(IKPElement*, tagBaseArg* pArg, BOOL*, LRESULT*, BOOL*, void*)
{
    const UINT id = kp::msg::Id(pArg);
    if ((id != KPMsg_MouseEnter && id != KPMsg_MouseLeave) || !m_pWnd)
        return 0;
    RECT rc{};
    m_pWnd->GetScreenRect(&rc);
    // Widened by 50 on each side, so the page buttons do not vanish when the pointer only just
    // slips off the edge. The cursor is tested itself, because a leave message alone does not tell
    // how far it went.
    rc.left -= 50;
    rc.top -= 50;
    rc.right += 50;
    rc.bottom += 50;
    const BOOL bHidden = !CursorInside(rc);
    for (IKPButton* p : {m_spLeftBtn.p, m_spRightBtn.p})
        if (p)
            p->SetHidden(bHidden);
    return 0;
}

// A change of tab starts at the first programme; ResetMovieList then scrolls on from there if the
// playing one lies further along.
void CKinohallMovieList::TabChange(int nTabIndex, BSTR bstrRoomId)
{
    constexpr const char16_t* fn = u"CKinohallMovieList::TabChange";
    m_iOffsetIndex = 0;
    m_bstrRoomid = bstrRoomId;
    Trace(1, fn, logwriter::FormatPrintf(u"[%s]m_bstrRoomid=%s", fn, m_bstrRoomid.Str().c_str()));
    // A list that was never shown has no size yet: place it first, so that the
    // reset counts the cells that fit and marks the playing programme on the first hover.
    if (m_pWnd && !IsWindowVisible())
        UpdatePosition();
    // The local pointer holds its own reference while ResetMovieList assigns m_spRoomList from the
    // very same object.
    CComPtr<INRData> spList = m_spRoomList;
    ResetMovieList(spList, 0, bstrRoomId, nTabIndex, FALSE);
    if (m_pWnd && !IsWindowVisible()) {
        ShowWindow(4);
        UpdatePosition();
    }
}

void CKinohallMovieList::ShowMovieList(BOOL bShow)
{
    if (bShow) {
        ShowWindow(4);
        return;
    }
    if (!m_spListPanel)
        return;
    RECT rc{};
    if (m_pWnd)
        m_pWnd->GetScreenRect(&rc);
    // The pointer has moved from the tab onto the strip, so the request to hide is dropped and the
    // programmes stay within reach.
    if (m_pWnd && CursorInside(rc))
        return;
    // With m_bKeepOpen set, a request to hide turns into one to show, which also places the strip
    // again.
    ShowWindow(m_bKeepOpen ? 4 : 0);
}

void CKinohallMovieList::ShowWindow(int nCmdShow)
{
    constexpr const char16_t* fn = u"CKinohallMovieList::ShowWindow";
    if (!m_pWnd)
        return;
    // Showing first connects the sink, then asks the media control for its hold state: while that
    // is set, the command becomes 0 and the strip stays away. Otherwise it is placed before it
    // appears, so it does not flash up at its former position. Without a media control, bHold
    // stays false.
    if (nCmdShow == 4 || nCmdShow == 5) {
        Trace(1, fn, logwriter::FormatPrintf(u"[%s]show ctrlwndbottom", fn));
        AdviseCtrlEvent();
        VARIANT_BOOL bHold = VARIANT_FALSE;
        if (m_spMediaCtrl)
            m_spMediaCtrl->GetHoldState(&bHold);
        if (bHold)
            nCmdShow = 0;
        else
            UpdatePosition();
        m_pWnd->ShowWindow(nCmdShow);
        return;
    }
    BOOL bVisible = FALSE;
    m_pWnd->GetVisible(&bVisible);
    // A command other than 4 or 5 is passed on only while the window is visible, so hiding a
    // hidden strip does nothing.
    if (bVisible)
        m_pWnd->ShowWindow(nCmdShow);
}

void CKinohallMovieList::AdviseCtrlEvent()
{
    if (m_bAdviseTried)
        return;
    // Set before the lookup, so repeated calls to ShowWindow cannot connect the sink twice.
    m_bAdviseTried = TRUE;
    m_spMediaCtrl = NU_GetKinohallMediaCtrl();
    if (!m_spMediaCtrl)
        return;
    m_ctrlEvent.DispEventAdvise(m_spMediaCtrl, &IidOf<_IKinohallCtrlEvents>());
    CheckAdvise(kAdviseTag);
}

void CKinohallMovieList::OnLayoutChanged()
{
    UpdatePosition();
}

// Lays the strip over the anchor, as wide as the anchor and 58 scaled units high. With the owner's
// window at 100, 200 and the anchor at 20, 300 in it, at scale 1 the strip goes to 120, 490, which
// is 10 above the anchor's top.
void CKinohallMovieList::UpdatePosition()
{
    if (!m_pWnd || !m_spAnchor)
        return;
    CComQIPtr<IKPFrame> spAnchor(static_cast<IUnknown*>(m_spAnchor.p));
    if (!spAnchor)
        return;
    SIZE s = Util::KP::GetSize(spAnchor);
    RECT r{};
    spAnchor->GetRectInHwndUnscaled(&r);
    // Size and rectangle come unscaled from the toolkit, while the owner's rectangle is in screen
    // pixels, so they are scaled before being added.
    Util::KP::DPI::ScaleSIZE(&s);
    Util::KP::DPI::ScaleRECT(&r);
    HWND hOwner = m_hWnd ? GetWindow(m_hWnd, GW_OWNER) : nullptr;
    if (!hOwner)
        hOwner = m_hWndParent;
    RECT q{};
    if (hOwner)
        ::GetWindowRect(hOwner, &q);
    if (!m_hWnd)
        m_pWnd->GetHostHwnd(&m_hWnd);
    SetWindowPos(m_hWnd, nullptr, q.left + r.left, q.top + r.top - Util::KP::DPI::ScaleX(10), s.cx,
                 Util::KP::DPI::ScaleX(58), 0x214);
}

void CKinohallMovieList::Destroy()
{
    // The cells were created inside the item row, so they go before the row is taken out of the
    // tree.
    m_vecItems.clear();
    for (IKPFrame* p : {static_cast<IKPFrame*>(m_spArrow.p), static_cast<IKPFrame*>(m_spListPanel.p),
                        static_cast<IKPFrame*>(m_spItemRow.p), static_cast<IKPFrame*>(m_spDockPanel.p),
                        static_cast<IKPFrame*>(m_spLeftBtn.p), static_cast<IKPFrame*>(m_spRightBtn.p)})
        if (p)
            p->Remove();
    // Out of the tree first, then emptied, so a later Create builds them anew.
    m_spArrow.Release();
    m_spListPanel.Release();
    m_spItemRow.Release();
    m_spDockPanel.Release();
    m_spLeftBtn.Release();
    m_spRightBtn.Release();
    // From here on a late window message or button click no longer reaches the list while its
    // members are being emptied.
    m_spListMessageListener->ClearRawMethods();
    m_pageButtonListener.UnlistenAll();
    // The data goes before the sink is unadvised and the window destroyed; all is left empty for a later
    // Create.
    m_spRoomList.Release();
    m_spRoom.Release();
    if (m_spMediaCtrl) {
        // The sink is disconnected while m_spMediaCtrl still holds the control, because the
        // disconnect needs that pointer.
        m_ctrlEvent.DispEventUnadvise(m_spMediaCtrl, &IidOf<_IKinohallCtrlEvents>());
        CheckUnadvise(kAdviseTag);
        m_spMediaCtrl.Release();
    }
    m_pCallback = nullptr;
    m_spAnchor.Release();
    CRVKPWindow::Destroy();
    // Let go only after the base class has destroyed the window that was built from this layout.
    m_spLayout.reset();
}
