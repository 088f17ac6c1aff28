/*
 * Keeps one browser in a process-wide slot and carries protocol messages between it and its
 * clients. Send numbers a command and stores its reply callback; _OnMessage hands what comes back
 * to that callback, to the client bound to the session, or to _OnBrowserEvent. _OnGone ends it
 * all: it drops callbacks and routes, then tells the clients. The maps hold plain client pointers,
 * so a client must Unbind before it is destroyed.
 */
#include "webengine/Browser.h"

#include "webengine/Trace.h"
#include "webengine/WebEngine.h"

#include "core/Clock.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace webengine {

namespace {

std::unique_ptr<CBrowser>& Slot()
{
    static std::unique_ptr<CBrowser> s_browser;
    return s_browser;
}

// A dead browser is destroyed later, never from inside its own callbacks.
std::vector<std::unique_ptr<CBrowser>>& Graveyard()
{
    static std::vector<std::unique_ptr<CBrowser>> s_dead;
    return s_dead;
}

// Pauses document requests only, and before they are sent; other resources load without asking at
// this level.
Json::Value DocumentPattern()
{
    Json::Value pattern;
    pattern["urlPattern"] = "*";
    pattern["resourceType"] = "Document";
    pattern["requestStage"] = "Request";
    Json::Value params;
    params["patterns"].append(pattern);
    return params;
}

// KH_WEB_ENGINE_TRACE=1 copies the protocol's traffic (shortened) to stderr.
bool TraceProtocol()
{
    static bool on = getenv("KH_WEB_ENGINE_TRACE") != nullptr;
    return on;
}

double TraceClock()
{
    // Set by the first call, so times count from the first traced message, not from process start.
    static auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

CBrowser::CBrowser()
    : m_nSerial([] {
          // Counts from 1, so a serial of 0 matches no browser.
          static uint64_t s_serial = 0;
          return ++s_serial;
      }()),
      m_process([this](const Json::Value& m) { _OnMessage(m); }, [this](const std::string& r) { _OnGone(r); },
                CurrentOptions().process)
{
}

CBrowser::~CBrowser()
{
    // Stops the process while the maps its handlers use still exist: members declared after
    // m_process are destroyed before it.
    m_process.Stop();
}

CBrowser* CBrowser::Get(std::string* error)
{
    auto& slot = Slot();
    if (slot && slot->m_bGone)
        slot.reset();
    if (!slot) {
        // Reaches the slot only once _Start succeeds; a failed one is destroyed here and the next
        // Get tries again.
        std::unique_ptr<CBrowser> browser(new CBrowser);
        if (!browser->_Start(error))
            return nullptr;
        slot = std::move(browser);
    }
    return slot.get();
}

CBrowser* CBrowser::Find(uint64_t serial)
{
    CBrowser* browser = Running();
    // After a restart the old serial finds nothing: with browser 2 running, Find(1) is null.
    return browser && browser->m_nSerial == serial ? browser : nullptr;
}

CBrowser* CBrowser::Running()
{
    auto& slot = Slot();
    return slot && !slot->m_bGone ? slot.get() : nullptr;
}

void CBrowser::Shutdown()
{
    Graveyard().clear();
    // Emptying the slot first makes Running return null during the notices, and keeps _OnGone from
    // moving this browser to the graveyard; the local pointer destroys it on return.
    auto browser = std::move(Slot());
    if (!browser)
        return;
    browser->m_process.Stop();
    if (!browser->m_bGone)
        browser->_OnGone("the browser was shut down");
}

bool CBrowser::_Start(std::string* error)
{
    std::string binary = FindBrowser();
    if (binary.empty()) {
        if (error)
            *error = "no browser found (set KH_WEB_ENGINE_BROWSER or install chromium-headless-shell)";
        WE_TRACE(3, u"CBrowser::_Start",
                 "no browser found (set KH_WEB_ENGINE_BROWSER or install chromium-headless-shell)");
        return false;
    }
    // A true result means the process was spawned. The setup commands below carry no reply
    // handler, so nothing here waits for the browser's answer.
    if (!m_process.Start(binary, CurrentOptions().extraArgs, error))
        return false;
    // Without discovery the browser sends none of the target events that _OnBrowserEvent works
    // from.
    Json::Value discover;
    discover["discover"] = true;
    Send("Target.setDiscoverTargets", discover);
    // Popups are not attached to anyone: their first document request is held here.
    Send("Fetch.enable", DocumentPattern());
    _SetDownloadBehavior(CurrentOptions().downloadFolder);
    return true;
}

void CBrowser::_SetDownloadBehavior(const std::string& folder)
{
    // Without a folder the browser refuses downloads itself; with one it writes them
    // under its profile, named by their ids, and a page moves each finished file to
    // the folder unless its host cancelled it.
    Json::Value downloads;
    downloads["eventsEnabled"] = true;
    downloads["behavior"] = "deny";
    std::error_code ec;
    // create_directories also returns false for a folder that already exists, so only false
    // together with an error code counts as failure.
    if (!folder.empty() && !std::filesystem::create_directories(folder, ec) && ec) {
        WE_TRACE(3, u"CBrowser::_SetDownloadBehavior",
                 "downloads stay refused: the folder " + folder + " cannot be made");
    } else if (!folder.empty()) {
        // Must be set before DownloadStaging is asked, which returns an empty path while the
        // folder is empty.
        m_downloadFolder = folder;
        downloads["behavior"] = "allowAndName";
        downloads["downloadPath"] = DownloadStaging();
    }
    Send("Browser.setDownloadBehavior", downloads);
}

std::string CBrowser::DownloadStaging() const
{
    return m_downloadFolder.empty() ? std::string() : m_process.ProfileDir() + "/downloads";
}

bool CBrowser::Send(const std::string& method, Json::Value params, const std::string& sessionId, Reply reply)
{
    if (m_bGone)
        return false;
    int id = m_nextId++;
    Json::Value message;
    message["id"] = id;
    message["method"] = method;
    message["params"] = params.isNull() ? Json::Value(Json::objectValue) : std::move(params);
    if (!sessionId.empty())
        message["sessionId"] = sessionId;
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    writer["emitUTF8"] = true;
    std::string text = Json::writeString(writer, message);
    if (TraceProtocol())
        fprintf(stderr, "webengine %6.1f > %s\n", TraceClock(), text.substr(0, 400).c_str());
    // The reply is stored only after the message is queued, so a false result leaves no callback
    // behind. It cannot miss its answer: answers are handled later, on this same thread.
    if (!m_process.Send(text))
        return false;
    if (reply)
        m_replies.emplace(id, std::move(reply));
    return true;
}

// The target may have been announced before its owner binds it, and then sits in m_foreign; left
// there, its document requests would be aborted as a popup's.
void CBrowser::BindTarget(const std::string& targetId, IBrowserClient* client)
{
    m_targets[targetId] = client;
    m_foreign.erase(targetId);
    m_clients.insert(client);
}

void CBrowser::BindSession(const std::string& sessionId, IBrowserClient* client)
{
    m_sessions[sessionId] = client;
    m_clients.insert(client);
}

// Searches both maps by value, since one client may hold several targets and sessions.
void CBrowser::Unbind(IBrowserClient* client)
{
    m_clients.erase(client);
    for (auto* map : {&m_targets, &m_sessions})
        for (auto it = map->begin(); it != map->end();)
            it = it->second == client ? map->erase(it) : std::next(it);
}

void CBrowser::_OnMessage(const Json::Value& message)
{
    // Counted before dispatch, so a handler that asks MessageNumber gets the number of the message
    // it is handling. Replies count too.
    ++m_nMessages;
    if (TraceProtocol()) {
        Json::StreamWriterBuilder writer;
        writer["indentation"] = "";
        fprintf(stderr, "webengine %6.1f < %s\n", TraceClock(),
                Json::writeString(writer, message).substr(0, 400).c_str());
    }
    if (message.isMember("id")) {
        if (!message["id"].isInt())
            return;
        auto it = m_replies.find(message["id"].asInt());
        // The usual end for answers to commands sent without a reply handler.
        if (it == m_replies.end())
            return;
        // Taken out of the map before the call, because the callback may Send again and change
        // m_replies.
        Reply reply = std::move(it->second);
        m_replies.erase(it);
        if (message.isMember("error")) {
            const Json::Value& e = message["error"];
            std::string text = e.isObject() && e["message"].isString() ? e["message"].asString() : "error";
            // An empty error would read as success, so an error with an empty message is passed on
            // as "error".
            reply(Json::Value::nullSingleton(), text.empty() ? "error" : text);
        } else {
            reply(message["result"], {});
        }
        return;
    }
    if (!message["method"].isString())
        return;
    const std::string method = message["method"].asString();
    const Json::Value& params = message["params"];
    if (message["sessionId"].isString()) {
        auto it = m_sessions.find(message["sessionId"].asString());
        if (it != m_sessions.end())
            it->second->OnSessionEvent(method, params);
        // An event of an unbound session stops here and is never taken for a browser-wide one.
        return;
    }
    _OnBrowserEvent(method, params);
}

void CBrowser::_OnBrowserEvent(const std::string& method, const Json::Value& params)
{
    if (method == "Fetch.requestPaused") {
        // Only requests of targets nobody attached to reach this level: popups.
        const std::string frameId = params["frameId"].asString();
        Json::Value answer;
        answer["requestId"] = params["requestId"];
        // Held here too: the requests of our own pages' frames, after their page let them go.
        if (!m_foreign.count(frameId)) {
            // A paused request waits until it is answered, so letting it go needs this explicit
            // command.
            Send("Fetch.continueRequest", answer);
            return;
        }
        // The frame id doubles as the target id here: it is looked up in m_foreign, which holds
        // target ids, and then names the target to close.
        answer["errorReason"] = "Aborted";
        Send("Fetch.failRequest", answer);
        Json::Value close;
        close["targetId"] = frameId;
        Send("Target.closeTarget", close);
        return;
    }
    if (method == "Target.targetCreated") {
        const Json::Value& info = params["targetInfo"];
        const std::string id = info["targetId"].asString();
        if (info["type"].asString() == "page" && !m_targets.count(id) && m_foreign.size() < 1024)
            m_foreign.insert(id); // ours are taken out again when bound
        auto opener =
            info["openerId"].isString() ? m_targets.find(info["openerId"].asString()) : m_targets.end();
        // Closes at once only windows opened by a bound target. Other unbound pages stay in
        // m_foreign until their first document request, which is refused above.
        if (info["type"].asString() == "page" && opener != m_targets.end()) {
            WE_TRACE(2, u"CBrowser::_OnBrowserEvent", "a new window was refused and closed");
            Json::Value close;
            close["targetId"] = info["targetId"];
            Send("Target.closeTarget", close);
            // Only here does the browser name the frame that opened it.
            opener->second->OnTargetEvent(method, params);
        }
        return;
    }
    // Falls through on purpose: a bound target's client still hears of the destruction below. Its
    // route stays until Unbind.
    if (method == "Target.targetDestroyed")
        m_foreign.erase(params["targetId"].asString());
    if (method == "Target.targetCrashed" || method == "Target.targetDestroyed" ||
        method == "Target.targetInfoChanged") {
        const Json::Value& id =
            method == "Target.targetInfoChanged" ? params["targetInfo"]["targetId"] : params["targetId"];
        auto it = m_targets.find(id.asString());
        if (it != m_targets.end())
            it->second->OnTargetEvent(method, params);
    }
}

void CBrowser::_OnGone(const std::string& reason)
{
    if (m_bGone)
        return;
    // Set before any notice, so a client that calls Send from OnBrowserGone gets false.
    m_bGone = true;
    WE_TRACE(3, u"CBrowser::_OnGone", reason);
    if (Slot().get() == this) {
        // Kept until the loop is back at the top: a client may start a new browser meanwhile.
        Graveyard().push_back(std::move(Slot()));
        core::PostTask([] { Graveyard().clear(); });
    }
    // Pending replies are dropped without being called; their senders learn of the end through
    // OnBrowserGone.
    m_replies.clear();
    m_targets.clear();
    m_sessions.clear();
    // Walks a copy, since a notice may call Unbind and change the set. If A's notice destroys B
    // and B unbinds, the count check finds B missing and skips its dangling pointer.
    std::vector<IBrowserClient*> clients(m_clients.begin(), m_clients.end());
    for (auto* client : clients)
        if (m_clients.count(client)) // a client may destroy others from its notice
            client->OnBrowserGone(reason);
    m_clients.clear();
}

} // namespace webengine
