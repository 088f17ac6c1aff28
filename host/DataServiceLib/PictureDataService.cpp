/*
 * Serves pictures by URL: a file already in the cache folder is returned at once, and an uncached
 * web URL is downloaded, with its callers told later on the UI thread. GetPicData files each
 * caller as a waiter under its URL; the download's result is posted to _OnDownloaded, which takes
 * that list out and calls each waiter with its own cookie. RemoveCallback reaches both the waiting
 * lists and the list being answered. Each service owns one downloader, while the cache folder, the
 * start counter and the set of live downloaders are shared by the whole process.
 */
#include "DataServiceLib/PictureDataService.h"
#include "DataServiceLib/DataServiceClassTable.h"
#include "DataServiceLib/PictureServiceControl.h"

#include "BusinessServices/BusinessServices.h"
#include "NuvaroBase/NuvaroBase.h"
#include "com/Bstr.h"
#include "core/Clock.h"
#include "core/Utf.h"
#include "log/LogWriter.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <set>

namespace {

std::mutex g_mutex; // guards the folder and the list of live downloaders
std::string g_folder;
std::set<CPictureDownloader*> g_downloaders;
// Atomic because it is changed and read without g_mutex. Cache hits and callers who join a running
// download do not raise it.
std::atomic<int> g_started{0};

std::string ToFsPath(std::u16string_view path)
{
    std::string s = core::ToUtf8(path);
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

// Paths are UTF-8 with forward slashes inside this code and UTF-16 with backslashes towards
// callers: "/tmp/a.pic" leaves as "\tmp\a.pic".
std::u16string ToHostPath(const std::string& path)
{
    std::u16string s = core::FromUtf8(path);
    std::replace(s.begin(), s.end(), u'/', u'\\');
    return s;
}

bool IsWebUrl(std::u16string_view url)
{
    auto starts = [&](std::u16string_view p) {
        if (url.size() < p.size())
            return false;
        for (size_t i = 0; i < p.size(); ++i)
            if (std::towlower(url[i]) != p[i])
                return false;
        return true;
    };
    return starts(u"http://") || starts(u"https://");
}

void Trace(int level, const std::u16string& text)
{
    logwriter::WriteLine(u"", u"DataServiceLib.dll", level, u"PictureDataService.cpp", __LINE__,
                         u"CPictureDataService", text);
}

} // namespace

namespace picture_service {

void SetCacheFolder(const std::string& folder)
{
    std::lock_guard lock(g_mutex);
    g_folder = folder;
}

std::string GetCacheFolder()
{
    std::lock_guard lock(g_mutex);
    // An empty folder means not chosen yet, so setting an empty one brings the default back on the
    // next read.
    if (g_folder.empty())
        g_folder = ToFsPath(business::GetAppDataPath()) + "PicCache";
    return g_folder;
}

// Takes g_mutex through GetCacheFolder, so it must not be called with that mutex held. The same
// URL gives the same name as long as the folder is unchanged, which is how GetPicData finds
// earlier downloads.
std::string CacheFileFor(const std::u16string& url)
{
    // FNV-1a over the URL's UTF-8 bytes: a fixed-form name, whatever the URL holds.
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : core::ToUtf8(url)) {
        h ^= c;
        h *= 1099511628211ull;
    }
    // Sixteen hex digits, ".pic" and the terminator need 21 bytes.
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.pic", static_cast<unsigned long long>(h));
    return (std::filesystem::path(GetCacheFolder()) / name).string();
}

bool WaitIdle(uint32_t nTimeoutMs)
{
    std::vector<CPictureDownloader*> list;
    {
        // The list is copied so that the waits run without g_mutex, which the service's
        // constructor, destructor and folder lookups also need.
        std::lock_guard lock(g_mutex);
        list.assign(g_downloaders.begin(), g_downloaders.end());
    }
    bool idle = true;
    // The wait stands before "&& idle", so the remaining downloaders are still waited for after
    // one reports false. Each gets the full timeout: three of them at 1000 ms may take about 3000
    // ms together.
    for (CPictureDownloader* d : list)
        idle = d->WaitIdle(nTimeoutMs) && idle;
    return idle;
}

int DownloadsStarted()
{
    return g_started;
}

} // namespace picture_service

HRESULT CPictureDataService::Create(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    auto* p = new CPictureDataService;
    HRESULT hr = p->QueryInterface(riid, ppv);
    // Gives up the creator's reference: after a granted interface the caller's reference remains,
    // after a refused one the object is destroyed.
    p->Release();
    return hr;
}

CPictureDataService::CPictureDataService()
    : m_spState(std::make_shared<State>()), m_pDownloader(std::make_unique<CPictureDownloader>())
{
    std::lock_guard lock(g_mutex);
    g_downloaders.insert(m_pDownloader.get());
}

CPictureDataService::~CPictureDataService()
{
    {
        std::lock_guard lock(g_mutex);
        // Taken off the list before the downloader is destroyed, so a later WaitIdle does not pick
        // up its pointer.
        g_downloaders.erase(m_pDownloader.get());
    }
    m_pDownloader.reset(); // joins the worker; later answers find no state
    m_spState->mapInFlight.clear();
}

HRESULT CPictureDataService::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == IidOf<IUnknown>() || riid == IidOf<IPicDataService>()) {
        *ppv = static_cast<IPicDataService*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG CPictureDataService::AddRef()
{
    return ++m_nRef;
}

ULONG CPictureDataService::Release()
{
    ULONG n = --m_nRef;
    if (n == 0)
        delete this;
    return n;
}

// S_OK alone does not mean a picture: a file means a cache hit, pending means the callback will be
// called, and neither means failure. A cache hit is served offline and without a callback, since
// those checks come after it.
HRESULT CPictureDataService::GetPicData(LONG lCookie, BSTR bstrUrl, IPicDataCallback* pCallback,
                                        BOOL* pbPending, BSTR* pbstrLocalFile, LONG, LONG)
{
    if (!pbPending || !pbstrLocalFile)
        return E_POINTER;
    *pbPending = FALSE;
    *pbstrLocalFile = nullptr;
    std::u16string strUrl(BstrView(bstrUrl));
    if (strUrl.empty())
        return E_INVALIDARG;

    std::string strFile = picture_service::CacheFileFor(strUrl);
    std::error_code ec;
    // An empty file does not count as cached, so the URL is requested again.
    if (std::filesystem::is_regular_file(strFile, ec) && std::filesystem::file_size(strFile, ec) > 0) {
        *pbstrLocalFile = SysAllocStringView(ToHostPath(strFile));
        return S_OK;
    }
    if (!IsWebUrl(strUrl)) {
        Trace(3, u"refused picture url " + strUrl);
        return S_OK; // an immediate failure: not pending, no file
    }
    if (!base::GetOnLine())
        return S_OK;
    if (!pCallback)
        return E_POINTER;

    // One download per URL; later askers wait for the same answer.
    bool bStart = m_spState->mapInFlight.count(strUrl) == 0;
    // This creates the entry, so whether to start had to be decided before it. Two requests for
    // one URL with cookies 1 and 2 give one download and two waiters.
    m_spState->mapInFlight[strUrl].push_back({pCallback, lCookie});
    *pbPending = TRUE;
    if (!bStart)
        return S_OK;

    std::filesystem::create_directories(picture_service::GetCacheFolder(), ec);
    ++g_started;
    std::weak_ptr<State> wpState = m_spState;
    // This completion handler uses only its captured copies and passes "this" on unused; members
    // are touched only in the posted task, after the weak pointer shows that the state still
    // exists.
    m_pDownloader->Start(
        core::ToUtf8(strUrl), strFile, [this, wpState, strUrl, strFile](const CPictureDownloader::Result& r) {
            std::u16string strLocal = r.bOk ? ToHostPath(strFile) : std::u16string();
            if (!r.bOk)
                Trace(3, u"picture download failed " + strUrl + u" " + core::FromUtf8(r.strError));
            // Answer on the UI thread, only while the service still lives.
            core::PostTask([this, wpState, strUrl, strLocal, ok = r.bOk] {
                if (wpState.lock())
                    _OnDownloaded(strUrl, strLocal, ok);
            });
        });
    return S_OK;
}

void CPictureDataService::_OnDownloaded(const std::u16string& strUrl, const std::u16string& strLocal,
                                        bool bOk)
{
    auto it = m_spState->mapInFlight.find(strUrl);
    if (it == m_spState->mapInFlight.end())
        return;
    // The list leaves the map before any callback runs, so a callback that calls GetPicData for
    // the same URL makes a new entry instead of growing the list being walked.
    m_vecAnswering = std::move(it->second);
    m_spState->mapInFlight.erase(it);
    AddRef(); // a callback may drop the last reference
    CComBSTR bstrUrl(strUrl), bstrLocal(strLocal);
    // By index: a callback may remove others (RemoveCallback clears their slot).
    for (size_t i = 0; i < m_vecAnswering.size(); ++i) {
        Waiter w = m_vecAnswering[i];
        if (w.pCallback)
            w.pCallback->OnGetPicDataFinished(w.lCookie, bstrUrl, bstrLocal, bOk ? 1 : 0);
    }
    m_vecAnswering.clear();
    // Must stay last, since it may delete this object; after it only locals are destroyed.
    Release();
}

HRESULT CPictureDataService::RemoveCallback(IPicDataCallback* pCallback)
{
    if (!pCallback)
        return E_POINTER;
    // Removes the callback under every URL and cookie. A list left empty keeps its map entry, so
    // the download still counts as in flight and a later asker joins it.
    for (auto& [url, waiters] : m_spState->mapInFlight)
        waiters.erase(std::remove_if(waiters.begin(), waiters.end(),
                                     [&](const Waiter& w) { return w.pCallback == pCallback; }),
                      waiters.end());
    // Slots are nulled, not erased, to keep the indexes of the loop in _OnDownloaded. If A, B and
    // C wait and A's callback removes B, slot 1 is skipped and C is still answered from slot 2.
    for (Waiter& w : m_vecAnswering)
        if (w.pCallback == pCallback)
            w.pCallback = nullptr;
    return S_OK;
}

namespace {
dataservice::DataServiceClassRegistrar s_registrar("{0D0CCA30-EF82-485F-93E6-891DF7F72223}",
                                                   &CPictureDataService::Create);
}
