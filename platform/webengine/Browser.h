// The one browser of the host process: started by the first engine that asks,
// kept until Shutdown or exit. Speaks the DevTools protocol over the process's
// pipe: numbered commands with their replies, events routed to the page that
// owns their session or target, and the browser-wide policy (new windows are
// refused and closed, downloads refused unless a folder is set). UI thread only.
#pragma once

#include "webengine/BrowserProcess.h"

#include <json/json.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace webengine {

// A page's side of the routing.
class IBrowserClient
{
public:
    virtual void OnSessionEvent(const std::string& method, const Json::Value& params) = 0;
    // Target.targetCrashed, Target.targetInfoChanged, Target.targetDestroyed of its target,
    // and Target.targetCreated of a window its page opened (closed already).
    virtual void OnTargetEvent(const std::string& method, const Json::Value& params) = 0;
    virtual void OnBrowserGone(const std::string& reason) = 0;

protected:
    ~IBrowserClient() = default;
};

class CBrowser
{
public:
    // result is the reply's "result" (null on error); error is empty on success.
    using Reply = std::function<void(const Json::Value& result, const std::string& error)>;

    // The running browser, started when there is none (or the last one died);
    // null with the reason when it cannot start.
    static CBrowser* Get(std::string* error);
    static CBrowser* Running();
    // Stops the browser now (tests, host exit). Pages still open hear OnBrowserGone.
    static void Shutdown();

    ~CBrowser();

    // False when the browser is gone or its pipe is full; the reply then never comes.
    bool Send(const std::string& method, Json::Value params, const std::string& sessionId = {},
              Reply reply = {});
    // A client hears OnBrowserGone from Watch (or a Bind) until Unbind.
    void Watch(IBrowserClient* client) { m_clients.insert(client); }
    void BindTarget(const std::string& targetId, IBrowserClient* client);
    void BindSession(const std::string& sessionId, IBrowserClient* client);
    void Unbind(IBrowserClient* client);

    int Pid() const { return m_process.Pid(); }
    // Counts the browser's messages as they are handled: two notices are adjacent
    // when their numbers differ by one.
    uint64_t MessageNumber() const { return m_nMessages; }
    // Where let-through downloads go (empty: the browser refuses them), and where the
    // browser writes them first, each file named by its download id.
    const std::string& DownloadFolder() const { return m_downloadFolder; }
    std::string DownloadStaging() const;
    bool IsGone() const { return m_bGone; }
    // Tells browsers apart: a page keeps the serial of the browser its target lives in.
    uint64_t Serial() const { return m_nSerial; }
    // The running browser when it is still the one with this serial.
    static CBrowser* Find(uint64_t serial);

private:
    CBrowser();
    bool _Start(std::string* error);
    void _OnMessage(const Json::Value& message);
    void _OnGone(const std::string& reason);
    void _OnBrowserEvent(const std::string& method, const Json::Value& params);
    void _SetDownloadBehavior(const std::string& folder);

    uint64_t m_nSerial = 0;
    CBrowserProcess m_process;
    int m_nextId = 1;
    uint64_t m_nMessages = 0;
    std::map<int, Reply> m_replies;
    std::map<std::string, IBrowserClient*> m_targets;
    std::map<std::string, IBrowserClient*> m_sessions;
    std::set<IBrowserClient*> m_clients;
    std::set<std::string> m_foreign; // page targets nobody here made: popups
    bool m_bGone = false;
    std::string m_downloadFolder;
};

} // namespace webengine
