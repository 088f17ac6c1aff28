// CPicDownloadMgr: gets one picture (poster or cover) onto the local disk
// through the host's picture data service and tells its owner when it is there
// or has failed. Owned by its owner window as a member; UI thread only, no lock.
// It is the service's callback object itself (AddRef and Release do nothing).
#pragma once

#include "com/Bstr.h"
#include "com/ComPtr.h"
#include "hostapi/PicDataService.h"
#include "module/ModuleLockRef.h"
#include "module/NuvaroCommandEvent.h"

#include <optional>

class CPicDownloadMgr;

struct IPicDownloadMgrCallback
{
    // The state became 2 (done) or 3 (failed), or was reported again.
    virtual void OnPicDownloadComplete(CPicDownloadMgr* pMgr) = 0;
};

// The process-wide picture data service with a reference for the caller, or
// null while it cannot be created (tried again on the next call).
CComPtr<IPicDataService> GetPicDataService();

class CPicDownloadMgr : public IPicDataCallback, public CNuvaroCommandEvent
{
public:
    enum State
    {
        kNone = 0,
        kDownloading = 1,
        kDone = 2,
        kFailed = 3
    };

    explicit CPicDownloadMgr(IPicDownloadMgrCallback* pCallback);
    CPicDownloadMgr(const CPicDownloadMgr&) = delete;
    CPicDownloadMgr& operator=(const CPicDownloadMgr&) = delete;
    virtual ~CPicDownloadMgr();

    // Takes ownership of the three BSTRs; returns the state after the call.
    int RequestPic(BSTR bstrUrl, BSTR bstrFallbackUrl, BSTR bstrUnused);
    // A copy of the local file path (null before a picture is done).
    BSTR GetPicFilePath() const;
    HRESULT GetPicFilePath(BSTR* pbstrPath) const;
    int GetState() const { return m_nState; }

    // IUnknown
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }

    // IPicDataCallback
    HRESULT OnGetPicDataFinished(LONG lCookie, BSTR bstrUrl, BSTR bstrLocalFile, LONG lFlag) override;

    // CNuvaroCommandEvent: a restored connection fetches a failed picture again.
    void OnNetConnectionChanged(VARIANT_BOOL bConnected) override;

private:
    void _Download(BSTR bstrUrl);
    void _NotifyComplete();

    CComPtr<IPicDataService> m_spPicData;
    IPicDownloadMgrCallback* m_pCallback = nullptr;
    CComBSTR m_bstrUrl;
    CComBSTR m_bstrFallbackUrl;
    CComBSTR m_bstrLocalPath;
    int m_nState = kNone;
    // Held from the first pending request, while the service keeps this callback, until RemoveCallback.
    std::optional<CModuleLockRef> m_moduleLock;
};
