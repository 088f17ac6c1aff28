/*
 * Moves downloads off the caller's thread and lets a file appear under its final name only once it
 * is complete and accepted. Start queues a job under m_mutex and wakes the worker; _Run takes jobs
 * in order, has _Fetch stream the body through OnData into the ".part" file, and then calls the
 * completion with the result. m_jobs, m_bBusy and m_bStop are shared under m_mutex, while m_bAbort
 * is atomic because curl's progress callback reads it without the lock.
 */
#include "DataServiceLib/PictureDownloader.h"

#include <curl/curl.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

namespace {

struct CurlGlobal
{
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

struct Sink
{
    std::FILE* file = nullptr;
    int64_t written = 0;
    bool tooLarge = false;
    const std::atomic<bool>* stop = nullptr;
};

// Lets the destructor end a download that is still waiting on the network.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // A nonzero return makes curl_easy_perform give up with an error, so _Fetch takes its normal
    // failure path.
    return static_cast<Sink*>(user)->stop->load() ? 1 : 0;
}

size_t OnData(char* data, size_t size, size_t count, void* user)
{
    auto* sink = static_cast<Sink*>(user);
    size_t n = size * count;
    // Counts the bytes really received, so a body whose size was not announced is limited too.
    // With 33554000 bytes written, a chunk of 1000 would pass 33554432 and is refused whole.
    if (sink->written + int64_t(n) > CPictureDownloader::kMaxBytes) {
        sink->tooLarge = true;
        return 0; // aborts the transfer
    }
    // A short write, for example on a full disk, returns less than n, which curl treats as an
    // error and ends the transfer.
    size_t put = std::fwrite(data, 1, n, sink->file);
    sink->written += int64_t(put);
    return put;
}

} // namespace

CPictureDownloader::CPictureDownloader()
{
    // A function static is initialised once even with several downloaders, and here before the
    // first worker can use curl.
    static CurlGlobal global;
    m_worker = std::thread([this] { _Run(); });
}

CPictureDownloader::~CPictureDownloader()
{
    {
        // m_bStop changes under the mutex so the worker cannot miss it between testing its
        // condition and going to sleep. Jobs still queued are dropped and their completions never
        // run.
        std::lock_guard lock(m_mutex);
        m_bStop = true;
        m_jobs.clear();
    }
    // Ends a running transfer early; its completion is still called before the join returns. The
    // destructor must therefore not run on the worker itself, for instance from a completion,
    // because a thread cannot join itself.
    m_bAbort = true;
    m_wake.notify_all();
    if (m_worker.joinable())
        m_worker.join();
}

void CPictureDownloader::Start(const std::string& strUrl, const std::string& strFile, Completion done)
{
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back({strUrl, strFile, std::move(done)});
    }
    m_wake.notify_all();
}

bool CPictureDownloader::WaitIdle(uint32_t nTimeoutMs)
{
    std::unique_lock lock(m_mutex);
    // Both tests are needed: a job being fetched has already left the queue, so an empty m_jobs
    // alone does not mean idle.
    return m_idle.wait_for(lock, std::chrono::milliseconds(nTimeoutMs),
                           [this] { return m_jobs.empty() && !m_bBusy; });
}

void CPictureDownloader::_Run()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_bStop || !m_jobs.empty(); });
            if (m_bStop)
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
            // Set under the same lock as the pop, so WaitIdle never sees an empty queue with the
            // job not yet counted as busy.
            m_bBusy = true;
        }
        // The mutex is free during the fetch and the completion, so other threads can queue work
        // meanwhile and a completion may itself call Start.
        Result result = _Fetch(job.strUrl, job.strFile, m_bAbort);
        if (job.done)
            job.done(result);
        {
            std::lock_guard lock(m_mutex);
            // Cleared only after the completion has returned, so a true result from WaitIdle also
            // means that the completions of finished jobs are done.
            m_bBusy = false;
        }
        m_idle.notify_all();
    }
}

CPictureDownloader::Result CPictureDownloader::_Fetch(const std::string& strUrl, const std::string& strFile,
                                                      const std::atomic<bool>& bAbort)
{
    Result result;
    std::string strPart = strFile + ".part";
    Sink sink;
    sink.stop = &bAbort;
    sink.file = std::fopen(strPart.c_str(), "wb");
    if (!sink.file) {
        result.strError = "cannot write " + strPart;
        return result;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        std::fclose(sink.file);
        std::remove(strPart.c_str());
        result.strError = "curl_easy_init failed";
        return result;
    }
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, strUrl.c_str());
    // Picture URLs come from server data: only plain web fetches, also after redirects.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, kTotalTimeoutMs);
    // Keeps curl from using signals for its timeouts, which is required when transfers run outside
    // the main thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(kMaxBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    // Progress reporting is off by default, and OnProgress would not be called without this.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &sink);
    CURLcode code = curl_easy_perform(curl);
    char* contentType = nullptr;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.lHttpStatus);
    curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &contentType);
    // The content type text belongs to the curl handle, so it is copied before the cleanup frees
    // it.
    std::string strType = contentType ? contentType : "";
    curl_easy_cleanup(curl);
    std::fclose(sink.file);

    // The first failing test gives the error text. A transfer that worked but returned 404 reports
    // the status, and a 200 answer of type "text/html" is refused as no picture, while "image/png"
    // passes.
    if (code != CURLE_OK)
        result.strError =
            sink.tooLarge ? "picture too large" : (*errorText ? errorText : curl_easy_strerror(code));
    else if (result.lHttpStatus != 200)
        result.strError = "http status " + std::to_string(result.lHttpStatus);
    else if (strType.compare(0, 6, "image/") != 0)
        result.strError = "not a picture: " + strType;
    else if (sink.written == 0)
        result.strError = "empty picture";
    else
        result.bOk = true;

    std::error_code ec;
    // The rename replaces an older strFile in one step; until then a failed download leaves that
    // file untouched.
    if (result.bOk)
        std::filesystem::rename(strPart, strFile, ec);
    if (!result.bOk || ec) {
        std::filesystem::remove(strPart, ec);
        result.bOk = false;
    }
    return result;
}
