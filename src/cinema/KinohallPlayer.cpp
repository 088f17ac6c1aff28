/*
 * Builds the five parts, links them, and passes the calls its children make through their
 * interfaces to the part that does the work, or to the model for room and play list requests.
 * Model requests are dropped when no model is set. Room ids that arrive as a BSTR belong to this
 * class once passed in, and are freed when the call returns.
 */
#include "cinema/KinohallPlayer.h"

#include "cinema/KinohallPlayerChrome.h"
#include "cinema/KinohallPlayerPages.h"
#include "cinema/KinohallPlayerPlayback.h"
#include "cinema/KinohallPlayerScreen.h"
#include "cinema/KinohallPlayerWindow.h"
#include "com/Bstr.h"

namespace {
// Frees the BSTR a child handed over, on every path.
struct BstrOwner
{
    BSTR b;
    // SysFreeString accepts null, so a missing room id needs no check.
    ~BstrOwner() { SysFreeString(b); }
};
} // namespace

CKinohallPlayer::CKinohallPlayer(IKinohallPlayerCallback* pCallback)
    : m_parts(this, pCallback), m_pPages(std::make_unique<CKinohallPlayerPages>(m_parts)),
      m_pChrome(std::make_unique<CKinohallPlayerChrome>(m_parts)),
      m_pPlayback(std::make_unique<CKinohallPlayerPlayback>(m_parts)),
      m_pScreen(std::make_unique<CKinohallPlayerScreen>(m_parts)),
      m_pWindow(std::make_unique<CKinohallPlayerWindow>(m_parts))
{
    // The links are filled once all five parts exist. A part's constructor therefore cannot reach
    // another part; it may use only what m_parts was built with.
    m_parts.window = m_pWindow.get();
    m_parts.screen = m_pScreen.get();
    m_parts.chrome = m_pChrome.get();
    m_parts.pages = m_pPages.get();
    m_parts.playback = m_pPlayback.get();
    m_parts.screenObservers = {m_pChrome.get(), m_pPages.get()};
}

CKinohallPlayer::~CKinohallPlayer()
{
    m_pWindow.reset();
    m_pScreen.reset();
    m_pPlayback.reset();
    m_pChrome.reset();
    m_pPages.reset();
    // Cleared last, so a part that still has something to tell the model while it is destroyed
    // finds it.
    m_parts.model = nullptr;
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
    m_pPlayback->SetRightPanelState(bInside);
}

HWND CKinohallPlayer::GetPlayerHwnd()
{
    return m_pWindow->GetHWND();
}

// IVideoDetailRequestHelper

void CKinohallPlayer::RequestVideoDetail(BSTR) {}

// IKinohallCallback: the lists' own questions go to the pages, the room requests to the model.

int CKinohallPlayer::GetRoomTabCenterX(BSTR bstrRoomId)
{
    // The id is only lent to the pages: it is freed after the result has been computed.
    BstrOwner room{bstrRoomId};
    return m_pPages->GetRoomTabCenterX(bstrRoomId);
}

void CKinohallPlayer::NotifyTabChange(LONG nIndex, BSTR bstrRoomId)
{
    BstrOwner room{bstrRoomId};
    m_pPages->NotifyTabChange(nIndex, bstrRoomId);
}

void CKinohallPlayer::ShowMovieList(BOOL bShow)
{
    m_pPages->ShowMovieList(bShow);
}

void CKinohallPlayer::LeaveRoom(std::u16string strRoomId)
{
    if (m_parts.model)
        m_parts.model->LeaveRoom(std::move(strRoomId));
}

void CKinohallPlayer::EnterRoom(std::u16string strRoomId)
{
    if (m_parts.model)
        m_parts.model->EnterRoom(std::move(strRoomId));
}

void CKinohallPlayer::SetUserStopClick()
{
    m_pPlayback->SetUserStopClick(TRUE);
}

void CKinohallPlayer::RefreshPlayList()
{
    if (m_parts.model)
        m_parts.model->RefreshPlayList();
}

void CKinohallPlayer::SendRoomRequest(LONG nNumber, BSTR bstrRoomId)
{
    // Two frees need two strings: this one goes here and the model frees its copy. The copy is
    // made by length, and a null id becomes an empty string rather than null.
    BstrOwner room{bstrRoomId};
    // The model frees the copy it receives.
    if (m_parts.model)
        m_parts.model->SendRoomRequest(
            nNumber, SysAllocStringLen(bstrRoomId, bstrRoomId ? SysStringLen(bstrRoomId) : 0));
}
