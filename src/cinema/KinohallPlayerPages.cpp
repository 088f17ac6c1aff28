/*
 * Builds, switches and tears down the loading and failure pages, the blurred poster behind them,
 * and the navigation and movie lists. ResetRoomList is the central step: it brings back the middle
 * panel that a page has hidden, gives the navigation its room data and restarts the refresh timer,
 * whose handler asks the model for the room list. The poster moves through callbacks:
 * RequestPoster starts a download, its completion hands the file path to the blur control, and the
 * decoded image decides whether the mask shows. Teardown empties the owning pointers, and the
 * forwarding methods check these before use.
 */
#include "cinema/KinohallPlayerPages.h"

#include "cinema/KinohallMovieList.h"
#include "cinema/KinohallNavigation.h"
#include "cinema/KinohallPlayer.h"
#include "cinema/KinohallPlayerParts.h"
#include "cinema/UIKinohallEmptyFrame.h"
#include "cinema/UIKinohallLoadingFrame.h"
#include "cinema/data/CtrlTabItem.h"
#include "web/CurrentPlayingInfo.h"

#include <cstdint>
#include <memory>

using namespace player_parts;
using namespace kinohall_player_timer;

CKinohallPlayerPages::CKinohallPlayerPages(const PlayerParts& parts) : CPlayerPart(parts), m_picDownload(this)
{
}

// Defaulted here, where the included headers make the list types complete, so that their owning
// pointers can delete them.
CKinohallPlayerPages::~CKinohallPlayerPages() = default;

void CKinohallPlayerPages::CreatePages(IKPFrame* pMainContainer)
{
    // The failure page and the loading page, both built hidden.
    if (pMainContainer) {
        auto empty = MakeLayout<ui::UIKinohallEmptyFrame>();
        empty->Create(pMainContainer);
        // Only the root frame is kept; the field stays as it was if the root does not answer
        // IKPFrame.
        if (CComQIPtr<IKPFrame> spRoot = empty->GetRoot())
            m_pEmptyFrame = spRoot;
        auto loading = MakeLayout<ui::UIKinohallLoadingFrame>();
        loading->Create(pMainContainer);
        if (CComQIPtr<IKPFrame> spRoot = loading->GetRoot())
            m_pLoadingFrame = spRoot;
    }
    if (m_pEmptyFrame)
        Util::KP::FindButton(m_pEmptyFrame, u"ButtonRetry", &m_pRetryButton);
}

void CKinohallPlayerPages::CreateBlurImage()
{
    IKPFrame* pBackground = Frames().backgroundFrame;
    // One blur control at a time. After a failed creation the pointer is still null, so a later
    // call tries again.
    if (m_pBlurImage || !pBackground)
        return;
    if (FAILED(com::CreatePlain<CNUBlurImageStatic>(nullptr, IidOf<INUBlurImageStatic>(),
                                                    reinterpret_cast<void**>(&m_pBlurImage))) ||
        !m_pBlurImage)
        return;
    m_pBlurImage->SetParent(pBackground, nullptr);
    m_pBlurImage->SetName(CComBSTR(u"NUBlurImageStatic"));
    m_pBlurImage->SetLayoutOption(1);
    m_pBlurImage->SetContainerOption(1);
    m_pBlurImage->SetIntOption(9);
    m_pBlurImage->SetBlurRadius(30, 30);
    m_pBlurImage->SetMargins(0, 0, 0, 0);
    m_pBlurImage->SetCallback(this);
}

void CKinohallPlayerPages::CreateMovieList()
{
    // ResetRoomList also makes the movie list when there is none, so whichever of the two runs
    // first creates it.
    if (m_pMovieList)
        return;
    m_pMovieList = std::make_unique<CKinohallMovieList>();
    m_pMovieList->Create(Wnd().GetKPWnd(), Frames().mainContainerContent,
                         static_cast<IKinohallCallback*>(m_parts.player));
}

// ---- Pages ----

void CKinohallPlayerPages::_ShowOrHidePage(IKPFrame* pPage, BOOL& bFlag, BOOL bShow)
{
    IKPFrame* pMiddle = Frames().middlePanel;
    bFlag = bShow;
    SetHidden(pPage, bShow ? FALSE : TRUE);
    // Showing a page hides the middle panel and the bottom controls. With the panel already hidden
    // this block is skipped: going from the loading page to the failure page changes only the
    // pages, and hiding a page does not bring the panel back. ResetRoomList does that, and it also
    // turns the loading look off.
    if (!pMiddle || !IsHiddenFrame(pMiddle)) {
        Chrome().ShowCtrlBottom(bShow ? SW_HIDE : SW_SHOWNOACTIVATE);
        SetHidden(pMiddle, bShow);
        Chrome().SetLoadingLook(TRUE);
    }
    Repaint(pPage);
    Repaint(pMiddle);
}

void CKinohallPlayerPages::ShowOrHideLoadingFrame(BOOL bShow)
{
    Trace(1, u"CKinohallPlayer::ShowOrHideLoadingFrame",
          Fmt(u"[CKinohallPlayer::ShowOrHideLoadingFrame]isShow={}", bShow));
    _ShowOrHidePage(m_pLoadingFrame, m_bLoadingShown, bShow);
}

void CKinohallPlayerPages::ShowOrHideErrorFrame(BOOL bShow)
{
    Trace(1, u"CKinohallPlayer::ShowOrHideErrorFrame",
          Fmt(u"[CKinohallPlayer::ShowOrHideErrorFrame]isShow={}", bShow));
    _ShowOrHidePage(m_pEmptyFrame, m_bErrorShown, bShow);
}

bool CKinohallPlayerPages::IsFailurePageHidden() const
{
    // A page that was never built, or is already removed, gives false, the same answer as a
    // visible one.
    return m_pEmptyFrame && IsHiddenFrame(m_pEmptyFrame);
}

// ---- Room data and lists ----

int CKinohallPlayerPages::ResetRoomList(INRData* pRoomData, const std::u16string& strRoomId, BOOL bFlag)
{
    const PlayerFrames& frames = Frames();
    m_bLoadingShown = FALSE;
    m_bErrorShown = FALSE;
    SetHidden(frames.backgroundFrame, FALSE);
    Chrome().ShowCtrlBottom(SW_SHOWNOACTIVATE);
    Repaint(Wnd().GetKPWnd());
    SetHidden(frames.middlePanel, FALSE);
    Chrome().SetLoadingLook(FALSE);

    m_pRoomData = pRoomData;
    CComBSTR bstrRoom(strRoomId.c_str());
    // The tab index is worked out before the lists are touched, because the navigation needs it
    // both when it is created and when it is reset.
    m_nRoomIndex = FindRoomTabIndex(pRoomData, bstrRoom);
    CComPtr<INRData> spColumn = GetListItemAt(pRoomData, 0);
    IKinohallCallback* pLists = static_cast<IKinohallCallback*>(m_parts.player);

    int nResult = 0;
    // The first call creates the navigation; later calls keep the object and refill it from the
    // first item of the new room data.
    if (!m_pNavigation) {
        m_pNavigation = std::make_unique<CKinohallNavigation>();
        if (frames.topNavigationFrame)
            nResult =
                m_pNavigation->Create(frames.topNavigationFrame, spColumn, pLists, m_nRoomIndex, bstrRoom);
    } else {
        m_pNavigation->ResetChannelList(spColumn, 0, m_nRoomIndex, bstrRoom, bFlag);
    }
    if (!m_pMovieList) {
        m_pMovieList = std::make_unique<CKinohallMovieList>();
        m_pMovieList->Create(Wnd().GetKPWnd(), frames.mainContainer, pLists);
    } else {
        nResult = nResult && m_pMovieList->ResetMovieList(pRoomData, 0, bstrRoom, m_nRoomIndex, bFlag);
    }
    m_pMovieList->SetKeepOpen(FALSE);
    m_pNavigation->StartCursorWatch();

    // Erased and set again, so the wait of 300000 counts from this reset and not from an earlier
    // one.
    Wnd().EraseTimer(kRefreshRoomList);
    Wnd().SetInterval(kRefreshRoomList, 300000);
    return nResult;
}

// There is no navigation before the first ResetRoomList or after DestroyLists; calls that come
// then are dropped.
void CKinohallPlayerPages::ResetNavigationPage()
{
    if (m_pNavigation)
        m_pNavigation->ResetPageContext();
}

void CKinohallPlayerPages::ResetNavigationByOffset()
{
    if (m_pNavigation)
        m_pNavigation->ResetChannelListByOffsetIndex();
}

int CKinohallPlayerPages::GetRoomTabCenterX(BSTR bstrRoomId)
{
    // Without a navigation the answer is 0, which a caller cannot tell from a real coordinate of
    // 0.
    return m_pNavigation ? m_pNavigation->GetRoomTabCenterX(bstrRoomId) : 0;
}

void CKinohallPlayerPages::NotifyTabChange(LONG nIndex, BSTR bstrRoomId)
{
    if (m_pMovieList)
        m_pMovieList->TabChange(nIndex, bstrRoomId);
}

void CKinohallPlayerPages::ShowMovieList(BOOL bShow)
{
    if (m_pMovieList)
        m_pMovieList->ShowMovieList(bShow);
}

void CKinohallPlayerPages::UpdateMovieListPosition()
{
    if (m_pMovieList)
        m_pMovieList->UpdatePosition();
}

void CKinohallPlayerPages::RelayoutNavigation()
{
    if (m_pNavigation)
        m_pNavigation->Relayout();
}

void CKinohallPlayerPages::RefreshPlayingMovie()
{
    if (m_pMovieList)
        m_pMovieList->RefreshPlayingMovie();
}

void CKinohallPlayerPages::HideListsOnClose()
{
    // The lists are only cleared and hidden here; the objects live on until DestroyLists.
    if (m_pNavigation)
        m_pNavigation->ClearTabButtons();
    if (m_pMovieList)
        m_pMovieList->ShowWindow(SW_HIDE);
}

void CKinohallPlayerPages::OnScreenChange(ScreenChange change)
{
    switch (change) {
    case ScreenChange::FullScreenStarted:
        if (m_pMovieList)
            m_pMovieList->ShowWindow(SW_HIDE);
        break;
    // Pairs with Restored: the navigation's timers stop while the window is minimized, and the
    // cursor watch starts again afterwards.
    case ScreenChange::Minimizing:
        if (m_pNavigation)
            m_pNavigation->StopTimers();
        break;
    case ScreenChange::Restored:
        if (m_pNavigation)
            m_pNavigation->StartCursorWatch();
        break;
    case ScreenChange::SysCommandDone:
        UpdateMovieListPosition();
        break;
    default:
        break;
    }
}

void CKinohallPlayerPages::OnRetryClick()
{
    if (IKinohallPlayerCallback* pModel = Window().GetModel())
        pModel->ReloadPlayList();
}

void CKinohallPlayerPages::OnRefreshRoomListTimer()
{
    if (IKinohallPlayerCallback* pModel = Window().GetModel())
        pModel->RefreshRoomList();
}

// ---- Poster ----

void CKinohallPlayerPages::RequestPoster()
{
    std::u16string strUrl;
    // Without a model the address stays empty and nothing is requested.
    if (IKinohallPlayerCallback* pModel = Window().GetModel()) {
        PlayingInformation info;
        pModel->GetCurrentPlayingInfromation(info);
        strUrl = FromBstr(info.currentPic);
    }
    // A request made during a download is dropped, not queued: if poster B is asked for while A is
    // loading, B needs another call later.
    if (m_picDownload.GetState() == CPicDownloadMgr::kDownloading)
        return;
    if (!strUrl.empty())
        m_picDownload.RequestPic(SysAllocString(strUrl.c_str()), SysAllocString(strUrl.c_str()),
                                 SysAllocString(u""));
}

void CKinohallPlayerPages::OnPicDownloadComplete(CPicDownloadMgr* pMgr)
{
    Trace(1, u"CKinohallPlayer::OnPicDownloadComplete", u"[CKinohallPlayer::OnPicDownloadComplete] enter");
    if (pMgr != &m_picDownload || !m_pBlurImage)
        return;
    CComBSTR bstrPath;
    m_picDownload.GetPicFilePath(&bstrPath);
    m_pBlurImage->SetImagePath(bstrPath.m_str ? bstrPath.m_str : u"");
}

void CKinohallPlayerPages::OnImageDecodeFinished(INUBlurImageStatic* pImage)
{
    IKPWnd* pWnd = Wnd().GetKPWnd();
    // Once ReleaseBlurImage has emptied the pointer, a late notice no longer matches and is
    // ignored.
    if (!pImage || pImage != m_pBlurImage || !pWnd)
        return;
    RECT rc{};
    pWnd->GetLayoutRect(&rc);
    // The control answers the strip's average grey level in the out value's low byte.
    HBITMAP hLevel = nullptr;
    pImage->GetRegionBitmap(rc.left, 0, rc.right, 72, &hLevel);
    // The out value carries a number, not a bitmap, so it must not be used or deleted as a handle.
    // A low byte of 0xCD is 205, above 204, and shows the mask; 0xCC is exactly 204 and hides it.
    const int nLevel = static_cast<int>(reinterpret_cast<uintptr_t>(hLevel) & 0xFF);
    IKPFrame* pBlurMask = Frames().blurMask;
    if (nLevel > 204) {
        SetHidden(pBlurMask, FALSE);
        Trace(1, u"CKinohallPlayer::OnImageDecodeFinished",
              Fmt(u"[CKinohallPlayer::OnImageDecodeFinished]avergeGray={}", nLevel));
    } else {
        SetHidden(pBlurMask, TRUE);
    }
}

// ---- Teardown ----

void CKinohallPlayerPages::DestroyLists()
{
    // The lists' elements live in the window; they go before it does.
    if (m_pNavigation) {
        // Destroy runs while the object still exists, then the pointer is emptied, so a second
        // call does nothing and a later ResetRoomList would build a new navigation.
        m_pNavigation->Destroy();
        m_pNavigation.reset();
    }
    if (m_pMovieList) {
        m_pMovieList->Destroy();
        m_pMovieList.reset();
    }
}

void CKinohallPlayerPages::ReleaseBlurImage()
{
    if (m_pBlurImage) {
        // The callback is cleared before removal, so the control cannot call back into this object
        // even if something else still holds a reference to it.
        m_pBlurImage->SetCallback(nullptr);
        m_pBlurImage->Remove();
        // Left empty once removed: the guard above makes a second call do nothing.
        m_pBlurImage.Release();
    }
}

void CKinohallPlayerPages::RemovePages()
{
    // std::addressof is needed because CComPtr overloads the & operator to give the address of the
    // raw pointer inside, not of the CComPtr itself.
    for (CComPtr<IKPFrame>* pp : {std::addressof(m_pLoadingFrame), std::addressof(m_pEmptyFrame)}) {
        if (*pp) {
            (*pp)->Remove();
            // Left empty once removed: a second call does nothing.
            pp->Release();
        }
    }
    // The button was found inside the failure page, so its reference is dropped along with that
    // page.
    m_pRetryButton.Release();
}
