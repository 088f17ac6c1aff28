// CPictureDownloader: the picture service's download worker. One worker thread
// fetches HTTP and HTTPS URLs with libcurl into files, one at a time, and hands
// each result to the caller's completion on that worker thread. Owned by the
// picture service; the destructor stops the worker and waits for it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class CPictureDownloader
{
public:
    struct Result
    {
        bool bOk = false;
        long lHttpStatus = 0;
        std::string strError;
    };
    using Completion = std::function<void(const Result&)>;

    CPictureDownloader();
    CPictureDownloader(const CPictureDownloader&) = delete;
    CPictureDownloader& operator=(const CPictureDownloader&) = delete;
    ~CPictureDownloader();

    // Queues url for download into strFile (written as strFile + ".part", then renamed).
    void Start(const std::string& strUrl, const std::string& strFile, Completion done);
    // Blocks until nothing is queued or running, at most nTimeoutMs; true when idle.
    bool WaitIdle(uint32_t nTimeoutMs);

    // Limits of one download.
    static constexpr long kConnectTimeoutMs = 5000;
    static constexpr long kTotalTimeoutMs = 30000;
    static constexpr int64_t kMaxBytes = 32 * 1024 * 1024;

private:
    struct Job
    {
        std::string strUrl;
        std::string strFile;
        Completion done;
    };
    void _Run();
    static Result _Fetch(const std::string& strUrl, const std::string& strFile,
                         const std::atomic<bool>& bAbort);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Job> m_jobs;
    bool m_bBusy = false;
    bool m_bStop = false;
    std::atomic<bool> m_bAbort{false}; // read by the transfer in progress
    std::thread m_worker;
};
