// CFormatItemFrame: one entry of the definition panel: a 123 x 37 (or 160 x 37)
// row with the definition's caption and a membership or login badge, marked
// when it is the definition now playing. A click reports, tells the panel and
// switches the media control of the entry's player type. Built from the layout
// "frmFormatItem" under the panel's list; owned by the panel for the window's
// life. UI thread only.
#pragma once

#include "com/DispEventSink.h"
#include "hostapi/NuvaroAppLogin.h"
#include "module/StatReportContext.h"
#include "toolkit/KPEventListenerHelper.h"
#include "toolkit/RVKPButton.h"
#include "toolkit/RVKPFrame.h"
#include "toolkit/RVKPImageStatic.h"

#include <memory>
#include <string>

// The panel's side of its entries.
struct IFormatItemCallback
{
    virtual void OnFormatItemClick(LPCWSTR pszFormatName) = 0;
};

// Sink on the login object's events; it follows none of them.
class CNuvaroAppLoginEvent : public com::CDispEventSink<CNuvaroAppLoginEvent>
{
public:
    CNuvaroAppLoginEvent();
    ~CNuvaroAppLoginEvent() override;

    static const com::DispTable<CNuvaroAppLoginEvent>& SinkTable();
};

// The status value of the process-wide login object (0 without one). The object
// comes from LoginLib on first use and is kept for the process.
LONG GetLoginStatus();

class CFormatItemFrame : public CRVKPFrame, public CNuvaroAppLoginEvent
{
public:
    // One definition of the current video.
    struct FormatInfo
    {
        int nKind = 0; // 1 on demand, 2 live
        std::u16string strName{};
        int nVodVip = 0;  // 1: needs membership (on demand)
        int nEnhance = 0; // passed on with the switch
        int nValue1 = 0;  // carried, not used here
        int nValue2 = 0;  // carried, not used here
        int nValue3 = 0;  // carried, not used here
        int nLiveVip = 0; // non-zero: needs membership (live)
        std::u16string strTextA{};
        std::u16string strTextB{};
    };
    using FormatInfoPtr = std::shared_ptr<FormatInfo>;

    CFormatItemFrame();
    ~CFormatItemFrame() override;

    // Builds the entry under pParent once per binding, binds its parts and
    // connects to the login object; FALSE when the layout gave no element.
    BOOL Init(IKPElement* pParent, int nPlayerType);
    // Unbinding: stops listening, leaves the login object and releases the
    // element without destroying it (it goes with the window).
    void Destroy() override;

    void SetCallback(IFormatItemCallback* pCallback) { m_pCallback = pCallback; }
    // An empty pointer hides the entry.
    void SetFormatInfo(FormatInfoPtr spInfo);
    const FormatInfoPtr& GetFormatInfo() const { return m_spFormatInfo; }
    void SetSelected(BOOL bSelected);
    BOOL IsSelected() const { return m_nSelected; }
    // 0 the player's orange, 1 the pink skin; other values are only kept.
    void SetSkinFlag(int nSkin);
    void SetFhdNeedLogin(int nNeedLogin) { m_nFhdNeedLogin = nNeedLogin; }
    std::u16string GetFormatName() const;
    void SetPlayerType(int nPlayerType) { m_nPlayerType = nPlayerType; }
    bool IsLoginConnected() const { return m_spLogin && IsAdvised(); }

private:
    HRESULT OnBtnClick(UINT nEventId, IKPElement* pSender, INRData* pData);
    void _ApplyColors(DWORD normal, DWORD hover, DWORD pressed);
    void _ApplySelectedColors();
    void _ConnectLogin();
    void _ReportElement();

    int m_nSelected = 0;
    int m_nSkin = 0;
    FormatInfoPtr m_spFormatInfo;
    CRVKPImageStatic m_imgIcon;
    CRVKPButton m_btnFormat;
    IFormatItemCallback* m_pCallback = nullptr;
    CKPEventListenerHelper<CFormatItemFrame> m_eventHelper;
    StatReportContext m_statReport;
    int m_nPlayerType = 1;
    int m_nFhdNeedLogin = 0;
    CComPtr<INuvaroAppLogin> m_spLogin;
};
