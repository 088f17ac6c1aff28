#include "cinema/KinohallPlayer.h"

#include "com/Bstr.h"

// The window object is built in the next step; until then the player keeps no
// window and every operation answers as it does before Create.
class CKinohallPlayerWindow
{
};

namespace {
const std::u16string kEmpty;
}

CKinohallPlayer::CKinohallPlayer(IKinohallPlayerCallback*) {}
CKinohallPlayer::~CKinohallPlayer() = default;

HRESULT CKinohallPlayer::Create(BOOL)
{
    return S_OK;
}
void CKinohallPlayer::ShowOrHideLoadingFrame(BOOL) {}
void CKinohallPlayer::ShowOrHideErrorFrame(BOOL) {}
int CKinohallPlayer::ResetRoomList(INRData*, const std::u16string&, BOOL)
{
    return 0;
}
const std::u16string& CKinohallPlayer::GetCurrentVid() const
{
    return kEmpty;
}
void CKinohallPlayer::PlayVideo(BSTR) {}
void CKinohallPlayer::PlayVideo(const std::u16string&) {}
void CKinohallPlayer::ShowPlayer(BOOL) {}
void CKinohallPlayer::HideTemporarily(BOOL) {}
void CKinohallPlayer::SaveOrRestorePlayerState(BOOL) {}
void CKinohallPlayer::ForwardToMediaControl(LONG, LONG) {}
BOOL CKinohallPlayer::TranslateKeyMessage(UINT, WPARAM, LPARAM)
{
    return FALSE;
}
void CKinohallPlayer::ShowSingleWndTips(BOOL) {}
void CKinohallPlayer::SetCloseFully(BOOL) {}
void CKinohallPlayer::LightOnForAWhile() {}
LONG CKinohallPlayer::GetPlayState()
{
    return 0;
}
void CKinohallPlayer::ShowPlayerWindow(BOOL) {}
void CKinohallPlayer::RequestPoster() {}
void CKinohallPlayer::ResetNavigationPage() {}
void CKinohallPlayer::ResetNavigationByOffset() {}
BOOL CKinohallPlayer::GetIsMainPlayerPlayed() const
{
    return FALSE;
}
ULONG CKinohallPlayer::GetUserCloseCount() const
{
    return 0;
}
BOOL CKinohallPlayer::IsClosedByUser() const
{
    return TRUE;
}
void CKinohallPlayer::Close() {}
void CKinohallPlayer::Destroy() {}
void CKinohallPlayer::ShowWindow(int) {}
HWND CKinohallPlayer::GetHWND() const
{
    return nullptr;
}
BOOL CKinohallPlayer::IsWindowVisible() const
{
    return FALSE;
}
BOOL CKinohallPlayer::IsWindowCreated() const
{
    return FALSE;
}
BOOL CKinohallPlayer::GetPlayerAreaScreenRect(RECT*)
{
    return FALSE;
}
HWND CKinohallPlayer::GetPlayCtrlVideoHwnd()
{
    return nullptr;
}
BOOL CKinohallPlayer::IsCtrlBarHeld(BOOL)
{
    return FALSE;
}
void CKinohallPlayer::ClosePopupOfActiveElement() {}
void CKinohallPlayer::OnAwakenClick() {}
BOOL CKinohallPlayer::IsRightPanelShow()
{
    return FALSE;
}
void CKinohallPlayer::GetRightPanelSize(SIZE* pSize)
{
    if (pSize)
        *pSize = SIZE{0, 0};
}
BOOL CKinohallPlayer::IsFullScreen()
{
    return FALSE;
}
BOOL CKinohallPlayer::IsMaximized()
{
    return FALSE;
}
void CKinohallPlayer::SetRightPanelState(BOOL) {}
HWND CKinohallPlayer::GetPlayerHwnd()
{
    return nullptr;
}
void CKinohallPlayer::RequestVideoDetail(BSTR) {}
int CKinohallPlayer::GetRoomTabCenterX(BSTR bstrRoomId)
{
    SysFreeString(bstrRoomId);
    return 0;
}
void CKinohallPlayer::NotifyTabChange(LONG, BSTR bstrRoomId)
{
    SysFreeString(bstrRoomId);
}
void CKinohallPlayer::ShowMovieList(BOOL) {}
void CKinohallPlayer::LeaveRoom(std::u16string) {}
void CKinohallPlayer::EnterRoom(std::u16string) {}
void CKinohallPlayer::SetUserStopClick() {}
void CKinohallPlayer::RefreshPlayList() {}
void CKinohallPlayer::SendRoomRequest(LONG, BSTR bstrRoomId)
{
    SysFreeString(bstrRoomId);
}
