/*
 * Fetches one picture at a time through the shared picture service, with a fallback URL for when
 * the main one fails. RequestPic stores the URLs and calls _Download, which ends at once from a
 * local file or a failure, or leaves the answer to OnGetPicDataFinished. Both paths set m_nState
 * before they notify the owner. A restored connection starts a failed picture again from its main
 * URL.
 */
#include "module/PicDownloadMgr.h"

#include "HostShell/HostShell.h"
#include "NuvaroBase/NuvaroBase.h"
#include "com/Variant.h"
#include "log/LogWriter.h"
#include "module/Trace.h"

#include <mutex>

constexpr TraceFile Trace{u"src\\module\\PicDownloadMgr.cpp"};

namespace {

constexpr const char16_t* kFinished = u"CPicDownloadMgr::OnGetPicDataFinished";
constexpr const char16_t* kNetChanged = u"CPicDownloadMgr::OnNetConnectionChanged";

// Equal as VarBstrCmp sees it; a null BSTR equals an empty one.
bool SameText(BSTR a, BSTR b)
{
    return BstrView(a) == BstrView(b);
}

} // namespace

CComPtr<IPicDataService> GetPicDataService()
{
    static std::mutex s_mutex;
    static CComPtr<IPicDataService> s_spService;
    std::lock_guard lock(s_mutex);
    if (!s_spService) {
        // Created into a local pointer, so a failed attempt leaves the shared one null and the
        // next call tries again.
        CComPtr<IPicDataService> sp;
        if (SUCCEEDED(FileCoCreateInstance(u"DataServiceLib.dll", hostapi::CLSID_PicDataService(), nullptr,
                                           23, IidOf<IPicDataService>(), reinterpret_cast<void**>(&sp))) &&
            sp)
            s_spService = sp;
    }
    return s_spService;
}

CPicDownloadMgr::CPicDownloadMgr(IPicDownloadMgrCallback* pCallback) : m_pCallback(pCallback) {}

CPicDownloadMgr::~CPicDownloadMgr()
{
    if (m_spPicData)
        m_spPicData->RemoveCallback(this);
    // The module stays locked until the service has let go of us and we of it.
    m_spPicData.Release();
    // Reset by hand because members die in reverse order of declaration: m_moduleLock, declared
    // last, would otherwise go before m_spPicData.
    m_moduleLock.reset();
}

HRESULT CPicDownloadMgr::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    // No reference is counted for the caller, since AddRef and Release do nothing on this object.
    if (riid == IidOf<IUnknown>() || riid == IidOf<IPicDataCallback>()) {
        *ppv = static_cast<IPicDataCallback*>(this);
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

int CPicDownloadMgr::RequestPic(BSTR bstrUrl, BSTR bstrFallbackUrl, BSTR bstrUnused)
{
    // Attached first so that every return below frees all three strings, the unused one included.
    CComBSTR url, fallback, unused;
    url.Attach(bstrUrl);
    fallback.Attach(bstrFallbackUrl);
    unused.Attach(bstrUnused);

    // Nothing to fetch: the caller gets kFailed, but m_nState, the stored URLs and the owner are
    // left alone.
    if (url.IsEmpty() && fallback.IsEmpty())
        return kFailed;
    // Asking again for the same main URL starts no second download. A pending one just goes on,
    // and a finished or failed one is reported again at once, so repeating the request does not
    // retry a failure. In state kNone the request goes through.
    if (!url.IsEmpty() && SameText(url, m_bstrUrl)) {
        if (m_nState == kDownloading)
            return m_nState;
        if (m_nState == kDone || m_nState == kFailed) {
            _NotifyComplete();
            return m_nState;
        }
    }
    if (!url.IsEmpty()) {
        m_bstrUrl = std::move(url);
        // Compared with the main URL just stored; an identical fallback is dropped, as trying it
        // would only repeat the failure.
        m_bstrFallbackUrl = SameText(fallback, m_bstrUrl) ? CComBSTR() : std::move(fallback);
    } else {
        // With no main URL the fallback takes its place and there is nothing left to fall back on.
        m_bstrUrl = std::move(fallback);
        m_bstrFallbackUrl.Empty();
    }
    m_bstrLocalPath.Empty();
    _Download(m_bstrUrl);
    return m_nState;
}

BSTR CPicDownloadMgr::GetPicFilePath() const
{
    return m_bstrLocalPath.Copy();
}

HRESULT CPicDownloadMgr::GetPicFilePath(BSTR* pbstrPath) const
{
    if (!pbstrPath)
        return E_POINTER;
    *pbstrPath = m_bstrLocalPath.Copy();
    return S_OK;
}

void CPicDownloadMgr::_Download(BSTR bstrUrl)
{
    if (!m_spPicData)
        m_spPicData = GetPicDataService();
    if (!m_spPicData || BstrView(bstrUrl).empty())
        return;
    // The argument may be one of our own members, which the answer can replace.
    CComBSTR url(BstrView(bstrUrl));
    BOOL bPending = FALSE;
    CComBSTR bstrLocalFile;
    m_spPicData->GetPicData(0, url, this, &bPending, &bstrLocalFile, 0, 0);
    // Three outcomes: pending, where the callback brings the result; a local file already there;
    // or neither. In the last two the owner is notified before RequestPic returns.
    if (bPending == 1) {
        if (!m_moduleLock)
            m_moduleLock.emplace();
        m_nState = kDownloading;
    } else if (!bstrLocalFile.IsEmpty()) {
        m_bstrLocalPath = std::move(bstrLocalFile);
        m_nState = kDone;
        // The fallback is tried here only when GetOnLine gives false and a different, non-empty
        // fallback exists. That second pass has url equal to m_bstrFallbackUrl, so the recursion
        // stops after one step.
        _NotifyComplete();
    } else if (base::GetOnLine() || SameText(url, m_bstrFallbackUrl) || m_bstrFallbackUrl.IsEmpty()) {
        m_nState = kFailed;
        _NotifyComplete();
    } else {
        _Download(m_bstrFallbackUrl);
    }
}

HRESULT CPicDownloadMgr::OnGetPicDataFinished(LONG, BSTR bstrUrl, BSTR bstrLocalFile, LONG)
{
    if (bstrUrl && bstrLocalFile)
        Trace(1, kFinished,
              logwriter::FormatPrintf(u"[%s] enter strUrl=%s, strImageName=%s", kFinished, bstrUrl,
                                      bstrLocalFile));
    // Answers for either stored URL count, since the fallback may be the one in flight.
    bool bCurrent = SameText(bstrUrl, m_bstrUrl) || SameText(bstrUrl, m_bstrFallbackUrl);
    // A path that is not on the disk is handled as a failure, like an empty one.
    if (!BstrView(bstrLocalFile).empty() && base::CheckFileExist(BstrView(bstrLocalFile))) {
        Trace(1, kFinished, logwriter::FormatPrintf(u"[%s] check path2", kFinished));
        if (bCurrent) {
            Trace(1, kFinished, logwriter::FormatPrintf(u"[%s] check path21", kFinished));
            m_bstrLocalPath = bstrLocalFile;
            m_nState = kDone;
            _NotifyComplete();
        }
        return S_OK;
    }
    Trace(1, kFinished, logwriter::FormatPrintf(u"[%s] check path1", kFinished));
    // A late failure for a URL this manager no longer asks for says nothing
    // about the current picture.
    if (!bCurrent)
        return S_OK;
    // Final when the fallback itself failed or there is none. With main A and fallback B, a
    // failure of A requests B, and a failure of B then ends in kFailed.
    if (!SameText(bstrUrl, m_bstrUrl) || SameText(m_bstrUrl, m_bstrFallbackUrl) ||
        m_bstrFallbackUrl.IsEmpty()) {
        Trace(1, kFinished,
              logwriter::FormatPrintf(u"[%s]图片下载失败,strUrl=%s,strImageName=%s", kFinished,
                                      bstrUrl ? bstrUrl : u"", bstrLocalFile ? bstrLocalFile : u""));
        m_nState = kFailed;
        _NotifyComplete();
    } else {
        Trace(1, kFinished, logwriter::FormatPrintf(u"[%s] check path11", kFinished));
        _Download(m_bstrFallbackUrl);
    }
    return S_OK;
}

void CPicDownloadMgr::OnNetConnectionChanged(VARIANT_BOOL bConnected)
{
    Trace(1, kNetChanged, logwriter::FormatPrintf(u"[%s]Enter", kNetChanged));
    // Only a failed picture is fetched again; a pending one still has its answer to come. The
    // retry begins with the main URL even if the fallback failed last.
    if (bConnected == VARIANT_TRUE && m_nState == kFailed) {
        Trace(1, kNetChanged,
              logwriter::FormatPrintf(u"[%s]%s：恢复网络后，重新下载图片", kNetChanged,
                                      m_bstrUrl.m_str ? m_bstrUrl.m_str : u""));
        _Download(m_bstrUrl);
    }
}

void CPicDownloadMgr::_NotifyComplete()
{
    // Runs inside the manager's own methods, and RequestPic reads m_nState afterwards, so the
    // owner must not destroy the manager from this callback.
    if (m_pCallback)
        m_pCallback->OnPicDownloadComplete(this);
}
