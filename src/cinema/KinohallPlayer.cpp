#include "cinema/KinohallPlayer.h"

#include "cinema/KinohallMovieList.h"
#include "cinema/KinohallNavigation.h"
#include "cinema/KinohallPlayerChrome.h"
#include "cinema/KinohallPlayerPages.h"
#include "cinema/KinohallPlayerPlayback.h"
#include "cinema/KinohallPlayerScreen.h"
#include "cinema/KinohallPlayerWindow.h"
#include "com/Bstr.h"

namespace {
// Frees the BSTR a part handed over, on every path.
struct BstrOwner
{
    BSTR b;
    ~BstrOwner() { SysFreeString(b); }
    std::u16string Text() const { return b ? std::u16string(b, SysStringLen(b)) : std::u16string(); }
};
} // namespace

CKinohallPlayer::CKinohallPlayer(IKinohallPlayerCallback* pCallback)
    : m_pPages(std::make_unique<CKinohallPlayerPages>(this)),
      m_pChrome(std::make_unique<CKinohallPlayerChrome>(this)),
      m_pPlayback(std::make_unique<CKinohallPlayerPlayback>(this)),
      m_pScreen(std::make_unique<CKinohallPlayerScreen>(this)),
      m_pWindow(std::make_unique<CKinohallPlayerWindow>(this, pCallback)), m_pCallback(pCallback)
{
}

CKinohallPlayer::~CKinohallPlayer()
{
    m_pWindow.reset();
    m_pScreen.reset();
    m_pPlayback.reset();
    m_pChrome.reset();
    m_pPages.reset();
    m_pCallback = nullptr;
}

HRESULT CKinohallPlayer::Create(BOOL bDelayShow)
{
    return m_pWindow->CreatePlayer(bDelayShow);
}

void CKinohallPlayer::ShowOrHideLoadingFrame(BOOL bShow)
{
    m_pPages->ShowOrHideLoadingFrame(bShow);
}

void CKinohallPlayer::ShowOrHideErrorFrame(BOOL bShow)
{
    m_pPages->ShowOrHideErrorFrame(bShow);
}

int CKinohallPlayer::ResetRoomList(INRData* pRoomData, const std::u16string& strRoomId, BOOL bFlag)
{
    return m_pPages->ResetRoomList(pRoomData, strRoomId, bFlag);
}

const std::u16string& CKinohallPlayer::GetCurrentVid() const
{
    return m_pPlayback->GetCurrentVid();
}

void CKinohallPlayer::PlayVideo(LPCWSTR pszCommand)
{
    m_pPlayback->PlayVideo(pszCommand ? std::u16string(pszCommand) : std::u16string());
}

void CKinohallPlayer::PlayVideo(const std::u16string& strCommand)
{
    m_pPlayback->PlayVideo(strCommand);
}

void CKinohallPlayer::ShowPlayer(BOOL bShow)
{
    m_pScreen->ShowPlayer(bShow);
}

void CKinohallPlayer::HideTemporarily(BOOL bHide)
{
    m_pScreen->HideTemporarily(bHide);
}

void CKinohallPlayer::SaveOrRestorePlayerState(BOOL bSave)
{
    m_pPlayback->SaveOrRestorePlayerState(bSave);
}

void CKinohallPlayer::ForwardToMediaControl(LONG lNotice, LONG lValue)
{
    m_pPlayback->ForwardToMediaControl(lNotice, lValue);
}

BOOL CKinohallPlayer::TranslateKeyMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return m_pPlayback->TranslateKeyMessage(uMsg, wParam, lParam);
}

void CKinohallPlayer::ShowSingleWndTips(BOOL bShow)
{
    m_pScreen->ShowSingleWndTips(bShow);
}

void CKinohallPlayer::SetCloseFully(BOOL bCloseFully)
{
    m_pScreen->SetCloseFully(bCloseFully);
}

void CKinohallPlayer::LightOnForAWhile()
{
    m_pScreen->LightOnForAWhile();
}

LONG CKinohallPlayer::GetPlayState()
{
    return m_pPlayback->GetPlayState();
}

void CKinohallPlayer::ShowPlayerWindow(BOOL bShow)
{
    m_pWindow->ShowPlayerWindow(bShow);
}

void CKinohallPlayer::RequestPoster()
{
    m_pPages->RequestPoster();
}

void CKinohallPlayer::ResetNavigationPage()
{
    if (CKinohallNavigation* pNavigation = m_pPages->GetNavigation())
        pNavigation->ResetPageContext();
}

void CKinohallPlayer::ResetNavigationByOffset()
{
    if (CKinohallNavigation* pNavigation = m_pPages->GetNavigation())
        pNavigation->ResetChannelListByOffsetIndex();
}

BOOL CKinohallPlayer::GetIsMainPlayerPlayed() const
{
    return m_pPlayback->GetIsMainPlayerPlayed();
}

ULONG CKinohallPlayer::GetUserCloseCount() const
{
    return m_pPlayback->GetUserCloseCount();
}

BOOL CKinohallPlayer::IsClosedByUser() const
{
    return m_pPlayback->IsClosedByUser();
}

void CKinohallPlayer::Close()
{
    m_pWindow->Close();
}

void CKinohallPlayer::Destroy()
{
    m_pWindow->Destroy();
}

void CKinohallPlayer::ShowWindow(int nCmdShow)
{
    m_pWindow->ShowWindow(nCmdShow);
}

HWND CKinohallPlayer::GetHWND() const
{
    return m_pWindow->GetHWND();
}

BOOL CKinohallPlayer::IsWindowVisible() const
{
    return m_pWindow->IsWindowVisible();
}

BOOL CKinohallPlayer::IsWindowCreated() const
{
    return m_pWindow->IsWindowCreated();
}

BOOL CKinohallPlayer::GetPlayerAreaScreenRect(RECT* pRect)
{
    return m_pChrome->GetPlayerAreaScreenRect(pRect);
}

HWND CKinohallPlayer::GetPlayCtrlVideoHwnd()
{
    return m_pPlayback->GetPlayCtrlVideoHwnd();
}

BOOL CKinohallPlayer::IsCtrlBarHeld(BOOL bBottom)
{
    return m_pChrome->IsCtrlBarHeld(bBottom);
}

void CKinohallPlayer::ClosePopupOfActiveElement()
{
    m_pWindow->ClosePopupOfActiveElement();
}

void CKinohallPlayer::OnAwakenClick()
{
    m_pScreen->OnAwakenClick();
}

// IPlayerTipsInfoProvider and IRightPanelPlayerInformationProvider

BOOL CKinohallPlayer::IsRightPanelShow()
{
    return m_pChrome->IsRightPanelShow();
}

void CKinohallPlayer::GetRightPanelSize(SIZE* pSize)
{
    m_pChrome->GetRightPanelSize(pSize);
}

BOOL CKinohallPlayer::IsFullScreen()
{
    return m_pScreen->IsFullScreen();
}

BOOL CKinohallPlayer::IsMaximized()
{
    return m_pScreen->IsMaximized();
}

void CKinohallPlayer::SetRightPanelState(BOOL bInside)
{
    m_pChrome->SetRightPanelState(bInside);
}

HWND CKinohallPlayer::GetPlayerHwnd()
{
    return m_pWindow->GetHWND();
}

// IVideoDetailRequestHelper

void CKinohallPlayer::RequestVideoDetail(BSTR) {}

// IKinohallCallback

int CKinohallPlayer::GetRoomTabCenterX(BSTR bstrRoomId)
{
    BstrOwner room{bstrRoomId};
    CKinohallNavigation* pNavigation = m_pPages->GetNavigation();
    return pNavigation ? pNavigation->GetRoomTabCenterX(bstrRoomId) : 0;
}

void CKinohallPlayer::NotifyTabChange(LONG nIndex, BSTR bstrRoomId)
{
    BstrOwner room{bstrRoomId};
    if (CKinohallMovieList* pMovieList = m_pPages->GetMovieList())
        pMovieList->TabChange(nIndex, bstrRoomId);
}

void CKinohallPlayer::ShowMovieList(BOOL bShow)
{
    if (CKinohallMovieList* pMovieList = m_pPages->GetMovieList())
        pMovieList->ShowMovieList(bShow);
}

void CKinohallPlayer::LeaveRoom(std::u16string strRoomId)
{
    if (m_pCallback)
        m_pCallback->LeaveRoom(std::move(strRoomId));
}

void CKinohallPlayer::EnterRoom(std::u16string strRoomId)
{
    if (m_pCallback)
        m_pCallback->EnterRoom(std::move(strRoomId));
}

void CKinohallPlayer::SetUserStopClick()
{
    m_pPlayback->SetUserStopClick(TRUE);
}

void CKinohallPlayer::RefreshPlayList()
{
    if (m_pCallback)
        m_pCallback->RefreshPlayList();
}

void CKinohallPlayer::SendRoomRequest(LONG nNumber, BSTR bstrRoomId)
{
    BstrOwner room{bstrRoomId};
    // The model frees the copy it receives.
    if (m_pCallback)
        m_pCallback->SendRoomRequest(
            nNumber, SysAllocStringLen(bstrRoomId, bstrRoomId ? SysStringLen(bstrRoomId) : 0));
}
