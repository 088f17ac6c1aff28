// CKinohallPlayerPages: the player's pages and room data. It builds the loading
// page and the failure page (with its retry button) into "MainContainer", shows
// one or the other over the middle panel, hands the channel's room data to the
// navigation bar and the programme list (which it owns), refreshes the room list
// on its timer and lays the programme's poster, blurred, behind the window.
// CKinohallPlayer owns it (a plain back-pointer here); the window's destroy
// handling tears it down in its place of the order. UI thread only.
#pragma once

#include "com/ComPtr.h"
#include "core/NRData.h"
#include "kp/KP.h"
#include "module/PicDownloadMgr.h"
#include "toolkit/NUBlurImageStatic.h"

#include <memory>
#include <string>

class CKinohallPlayer;
class CKinohallNavigation;
class CKinohallMovieList;

class CKinohallPlayerPages final : public IPicDownloadMgrCallback, public nu_image::NUImageCallback
{
public:
    explicit CKinohallPlayerPages(CKinohallPlayer* pPlayer);
    ~CKinohallPlayerPages();

    // Creation steps, called by the window in its order.
    void CreatePages(IKPFrame* pMainContainer);
    void CreateBlurImage();
    void CreateMovieList();

    void ShowOrHideLoadingFrame(BOOL bShow);
    void ShowOrHideErrorFrame(BOOL bShow);
    int ResetRoomList(INRData* pRoomData, const std::u16string& strRoomId, BOOL bFlag);
    void RequestPoster();
    void OnRetryClick();
    void OnRefreshRoomListTimer();

    // Teardown steps, called by the window's destroy handling in its order.
    void DestroyLists();
    void ReleaseBlurImage();
    void RemovePages();
    void ReleaseRoomData() { m_pRoomData.Release(); }

    BOOL IsLoadingShown() const { return m_bLoadingShown; }
    BOOL IsErrorShown() const { return m_bErrorShown; }
    // Either page covers the middle panel.
    BOOL IsPageShown() const { return m_bLoadingShown || m_bErrorShown; }
    IKPFrame* GetEmptyFrame() const { return m_pEmptyFrame; }
    IKPButton* GetRetryButton() const { return m_pRetryButton; }
    CKinohallNavigation* GetNavigation() const { return m_pNavigation.get(); }
    CKinohallMovieList* GetMovieList() const { return m_pMovieList.get(); }
    CPicDownloadMgr& GetPicDownload() { return m_picDownload; }
    INUBlurImageStatic* GetBlurImage() const { return m_pBlurImage; }

    // IPicDownloadMgrCallback
    void OnPicDownloadComplete(CPicDownloadMgr* pMgr) override;

    // nu_image::NUImageCallback
    void OnImageReady(INUBlurImageStatic* pImage) override { OnImageDecodeFinished(pImage); }
    void OnImageDecodeFinished(INUBlurImageStatic* pImage);

private:
    void _ShowOrHidePage(IKPFrame* pPage, BOOL& bFlag, BOOL bShow);

    CKinohallPlayer* m_pPlayer = nullptr;
    CComPtr<IKPFrame> m_pLoadingFrame, m_pEmptyFrame;
    CComPtr<IKPButton> m_pRetryButton;
    BOOL m_bLoadingShown = TRUE;
    BOOL m_bErrorShown = TRUE;
    int m_nRoomIndex = 0;
    CComPtr<INRData> m_pRoomData;
    CComPtr<INUBlurImageStatic> m_pBlurImage;
    CPicDownloadMgr m_picDownload;
    std::unique_ptr<CKinohallNavigation> m_pNavigation;
    std::unique_ptr<CKinohallMovieList> m_pMovieList;
};
