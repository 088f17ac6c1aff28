// CKinohallPlayerPages: the player's pages and room data. It builds the loading
// page and the failure page (with its retry button) into "MainContainer", shows
// one or the other over the middle panel, hands the channel's room data to the
// navigation bar and the programme list (which it owns, and which follow the
// window through the screen part's notices), refreshes the room list on its timer
// and lays the programme's poster, blurred, behind the window. CKinohallPlayer
// owns it; the window's destroy handling tears it down in its place of the order.
// UI thread only.
#pragma once

#include "cinema/KinohallPlayerParts.h"
#include "core/NRData.h"
#include "module/PicDownloadMgr.h"
#include "toolkit/NUBlurImageStatic.h"

#include <memory>
#include <string>

class CKinohallNavigation;
class CKinohallMovieList;

class CKinohallPlayerPages final : public IPlayerPages,
                                   public IPicDownloadMgrCallback,
                                   public nu_image::NUImageCallback,
                                   private CPlayerPart
{
public:
    explicit CKinohallPlayerPages(const PlayerParts& parts);
    ~CKinohallPlayerPages();

    // Operations of the model.
    void ShowOrHideLoadingFrame(BOOL bShow);
    void ShowOrHideErrorFrame(BOOL bShow);
    // Hands over the channel's control list (item 0 of the channel list data) and the room to select.
    int ResetRoomList(INRData* pRoomData, const std::u16string& strRoomId, BOOL bFlag);
    void RequestPoster();
    void ResetNavigationPage();
    void ResetNavigationByOffset();

    // What the lists ask of the player (its IKinohallCallback); 0 or nothing without them.
    int GetRoomTabCenterX(BSTR bstrRoomId);
    void NotifyTabChange(LONG nIndex, BSTR bstrRoomId);
    void ShowMovieList(BOOL bShow);

    // IPlayerScreenObserver
    void OnScreenChange(ScreenChange change) override;

    // IPlayerPages
    void CreatePages(IKPFrame* pMainContainer) override;
    void CreateBlurImage() override;
    void CreateMovieList() override;
    IKPButton* GetRetryButton() const override { return m_pRetryButton; }
    void DestroyLists() override;
    void ReleaseBlurImage() override;
    void RemovePages() override;
    void ReleaseRoomData() override { m_pRoomData.Release(); }
    BOOL IsPageShown() const override { return m_bLoadingShown || m_bErrorShown; }
    BOOL IsLoadingShown() const override { return m_bLoadingShown; }
    BOOL IsErrorShown() const override { return m_bErrorShown; }
    bool IsFailurePageHidden() const override;
    void UpdateMovieListPosition() override;
    void RelayoutNavigation() override;
    void RefreshPlayingMovie() override;
    void HideListsOnClose() override;
    void OnRetryClick() override;
    void OnRefreshRoomListTimer() override;

    // The lists and the poster; for tests.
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
