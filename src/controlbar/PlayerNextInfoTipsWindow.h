// CPlayerNextInfoTipsWindow: the small pop-up at the bottom left of the player
// that announces the next video: its cover, the words "下一个" and its title.
// It learns the next video from the host's page-detail service, fetches the
// cover with its own picture download manager and shows itself only while it
// knows the video's id, title and picture address. Owned by the tips proxy as
// a member; UI thread only.
#pragma once

#include "controlbar/IPlayerTipsInfoProvider.h"
#include "controlbar/PlayerPageDetailInfoMgrEvent.h"
#include "controlbar/UIPlayerNextInfoWnd.h"
#include "module/PicDownloadMgr.h"
#include "toolkit/RVKPWindow.h"

#include <memory>
#include <string>

// The top-level window that hosts the element; null without element or when the framework gives none.
HWND GetWindowHwnd(IKPFrame* pElement);

class CPlayerNextInfoTipsWindow : public CRVKPWindow,
                                  public CPlayerPageDetailInfoMgrEvent,
                                  public IPicDownloadMgrCallback
{
public:
    // The provider is the player's; it outlives the window.
    explicit CPlayerNextInfoTipsWindow(IPlayerTipsInfoProvider* pTipsInfoProvider);
    ~CPlayerNextInfoTipsWindow() override;

    using CRVKPWindow::Create;
    // Builds the window once under pParent; TRUE when the window exists afterwards.
    BOOL Create(IKPFrame* pParent);
    // Shows only a complete next-video record; hides otherwise.
    void Show(BOOL bShow);
    void Hide();
    // Unscaled pixels between the window and the bottom edge it sits on; used by the next placement.
    void SetBottomOffset(int nOffset);
    // The element whose screen rectangle places the window while the player is not full screen.
    void SetAnchorElement(IKPFrame* pAnchor);
    void UpdatePosition();
    // The local cover file; empty while none is there (asking may start the download).
    std::u16string GetPicUrl();

    // CRVKPWindow: lets go of the page-detail service; the window element stays with the base.
    void Destroy() override;

    // CPlayerPageDetailInfoMgrEvent
    void OnNextPlayInfo(BSTR bstrFirst, BSTR bstrCid, BSTR bstrVid, BSTR bstrTitle, BSTR bstrPicUrl,
                        BSTR bstrTask) override;

    // IPicDownloadMgrCallback
    void OnPicDownloadComplete(CPicDownloadMgr* pMgr) override;

    // The next-video record, for the proxy's and the tests' reading.
    const std::u16string& GetNextVid() const { return m_strVid; }
    const std::u16string& GetNextTitle() const { return m_strTitle; }
    const std::u16string& GetNextPicAddress() const { return m_strPicUrl; }
    int GetBottomOffset() const { return m_nBottomOffset; }

private:
    std::u16string m_strVid;
    std::u16string m_strTitle;
    std::u16string m_strPicUrl;
    std::u16string m_strPicPath;
    CPicDownloadMgr m_picDownloadMgr;
    CComPtr<IPlayerPageDetailInfoMgr> m_spDetailInfoMgr;
    CComPtr<IKPImageStatic> m_spNextImage;
    CComPtr<IKPStatic> m_spSubTitle;
    int m_nBottomOffset = 0;
    IPlayerTipsInfoProvider* m_pTipsInfoProvider = nullptr;
    CComPtr<IKPFrame> m_spAnchor;
    std::shared_ptr<ui::UIPlayerNextInfoWnd> m_spUIPlayerNextInfoWnd;
};
