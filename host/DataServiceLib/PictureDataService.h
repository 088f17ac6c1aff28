// CPictureDataService: the host's picture data service. Fetches a picture URL
// into the picture cache folder and answers the caller on the UI thread
// (core::PostTask) with the local file. One object per creation; the
// component keeps one for the process. UI thread, except the download worker.
#pragma once

#include "hostapi/PicDataService.h"

#include "DataServiceLib/PictureDownloader.h"

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CPictureDataService final : public IPicDataService
{
public:
    static HRESULT Create(REFIID riid, void** ppv);

    // IUnknown
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // IPicDataService
    HRESULT GetPicData(LONG lCookie, BSTR bstrUrl, IPicDataCallback* pCallback, BOOL* pbPending,
                       BSTR* pbstrLocalFile, LONG lReserved1, LONG lReserved2) override;
    HRESULT RemoveCallback(IPicDataCallback* pCallback) override;

private:
    CPictureDataService();
    ~CPictureDataService();

    struct Waiter
    {
        IPicDataCallback* pCallback = nullptr;
        LONG lCookie = 0;
    };
    // What the UI-thread answer needs; outlives the service while an answer is posted.
    struct State
    {
        std::map<std::u16string, std::vector<Waiter>> mapInFlight;
    };
    void _OnDownloaded(const std::u16string& strUrl, const std::u16string& strLocal, bool bOk);

    std::atomic<ULONG> m_nRef{1};
    std::shared_ptr<State> m_spState;
    std::vector<Waiter> m_vecAnswering; // the waiters of the answer being delivered
    std::unique_ptr<CPictureDownloader> m_pDownloader;
};
