// CDemoWebServer: the demo host's loopback web server (Boost.Beast). It answers
// GET and HEAD from an in-memory table of resources filled before Start; a URL
// path never names a file. It listens on 127.0.0.1 at a port the system picks
// and runs on a thread of its own; request sizes, connections (in all and per
// client address) and the time a request may take are bounded, so that slow
// clients cannot starve the others: a request's head has a short deadline of its
// own, and a connection beyond a bound is answered 503 and closed. Owned by the
// host; Stop (or the destructor) closes every connection and joins the thread.
// The table is read-only while the server runs.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace demoweb {

class CDemoWebServer
{
public:
    struct Resource
    {
        std::string contentType;
        std::string body;
    };
    // One answered request, for the host's transcript.
    struct Served
    {
        std::string method;
        std::string target;
        int status = 0;
        size_t bytes = 0; // body bytes of the resource (also for HEAD)
    };

    static constexpr size_t kMaxHeaderBytes = 8 * 1024;
    static constexpr size_t kMaxBodyBytes = 1024; // GET and HEAD carry none
    static constexpr size_t kMaxTargetBytes = 2048;
    static constexpr size_t kMaxConnections = 64;
    // The host's own clients (the browser engine, the picture service) share 127.0.0.1.
    static constexpr size_t kMaxConnectionsPerClient = 16;
    // A kept-alive connection may wait this long for its next request ...
    static constexpr std::chrono::seconds kIdleTimeout{10};
    // ... and a request, from its first byte, this long until it is read whole.
    static constexpr std::chrono::milliseconds kHeadTimeout{2000};
    // Refused connections being answered at once; beyond that they are closed unanswered.
    static constexpr size_t kMaxRefusing = 64;
    static constexpr size_t kMaxServedLog = 1000;

    CDemoWebServer();
    ~CDemoWebServer();
    CDemoWebServer(const CDemoWebServer&) = delete;
    CDemoWebServer& operator=(const CDemoWebServer&) = delete;

    // --- the table, before Start (false once started) ---
    bool Add(const std::string& path, Resource resource);
    // Pages made on request: render gets the request's (decoded) value of the
    // query parameter and fills the page, or answers false for a 404. It runs
    // on the server thread, so it may only read what does not change while the
    // server runs.
    using PageRenderer = std::function<bool(const std::string& value, Resource& page)>;
    bool AddPages(const std::string& path, const std::string& parameter, PageRenderer render);

    // Binds 127.0.0.1 port 0 and starts the thread; false with *error when it cannot.
    bool Start(std::string* error = nullptr);
    void Stop();
    bool IsRunning() const { return m_thread.joinable(); }
    uint16_t Port() const { return m_port; }
    // "http://127.0.0.1:PORT"; empty before Start.
    std::string Origin() const;

    // The requests answered since the last call (at most kMaxServedLog); any thread.
    std::vector<Served> TakeServed();
    // Connections turned away since Start (answered 503 or, in a flood, closed); any thread.
    size_t RefusedCount() const { return m_nRefused.load(); }

    // What the server answers for one request; used by the connection code.
    struct Answer
    {
        int status = 200;
        const Resource* pResource = nullptr; // null: a short text of the status
    };
    // A page made on request is put into rendered, which pResource then points at.
    Answer Lookup(const std::string& method, const std::string& target, Resource& rendered) const;
    void Record(Served served);

private:
    struct Impl;

    std::map<std::string, Resource> m_resources;
    struct Pages
    {
        std::string parameter;
        PageRenderer render;
    };
    std::map<std::string, Pages> m_pages; // by path
    std::unique_ptr<Impl> m_pImpl;
    std::thread m_thread;
    uint16_t m_port = 0;
    std::mutex m_servedMutex;
    std::vector<Served> m_served;
    std::atomic<size_t> m_nRefused{0};
};

} // namespace demoweb
