// CPageEngine: new windows. The element has one view, so every window is refused;
// the host hears which frame opened it when the browser tells.
#include "webengine/PageEngine.h"

#include "core/Utf.h"
#include "webengine/Trace.h"

namespace webengine {

void CPageEngine::_OnWindowOpen(const Json::Value& params)
{
    WE_TRACE(2, u"CPageEngine::OnSessionEvent",
             "new window refused: " + params["url"].asString().substr(0, 512));
    // Its opener comes with the target the browser makes next; a window the browser
    // blocked (a sandboxed frame) gets none and is forgotten with the next one.
    CBrowser* browser = _Browser();
    m_windowOpen = WindowOpen{Wide(params["url"]), browser ? browser->MessageNumber() : 0};
}

void CPageEngine::_OnWindowTarget(const Json::Value& targetInfo)
{
    std::optional<WindowOpen> open = std::move(m_windowOpen);
    m_windowOpen.reset();
    if (!open) {
        WE_TRACE(2, u"CPageEngine::_OnWindowTarget", "a window the page did not announce was closed");
        return;
    }
    // Nobody unless the browser's two messages are adjacent: then the target is that window's.
    kp::web::PageCaller from{std::u16string(), false};
    CBrowser* browser = _Browser();
    if (browser && open->message && open->message + 1 == browser->MessageNumber() &&
        targetInfo["openerFrameId"].isString())
        from = _FrameCaller(targetInfo["openerFrameId"].asString());
    else
        WE_TRACE(2, u"CPageEngine::_OnWindowTarget",
                 "the frame that opened a window is not known: " + core::ToUtf8(open->url).substr(0, 512));
    // Refused whatever the answer: the element has one view.
    if (m_pEvents)
        m_pEvents->OnNewWindow(open->url, from);
}

kp::web::PageCaller CPageEngine::_FrameCaller(const std::string& frameId) const
{
    kp::web::PageCaller from{std::u16string(), false};
    auto it = m_frameUrls.find(frameId);
    if (it == m_frameUrls.end() && frameId != m_targetId)
        return from; // a frame this page never showed: nobody
    from.bMainFrame = frameId == m_targetId;
    from.frameUrl = it != m_frameUrls.end() ? it->second : m_url;
    return from;
}

} // namespace webengine
