// CPageEngine: the end of each child frame's load, from the browser's frame and
// network notices. The start is the document request the host let go
// (_OnRequestPaused); the end is the frame's load event, the failure of that
// request, or the frame going away (removed, or with the document that held it),
// whichever comes first.
#include "webengine/PageEngine.h"

namespace webengine {

void CPageEngine::_TrackChildFrames(const std::string& method, const Json::Value& params)
{
    std::optional<CFrameLoads::End> end;
    if (method == "Page.frameNavigated") {
        const Json::Value& frame = params["frame"];
        if (frame["id"].asString() == m_targetId) {
            auto self = m_self;
            for (const auto& gone : m_childFrames.DocumentReplaced()) {
                if (!*self)
                    return;
                if (m_pEvents)
                    m_pEvents->OnChildFrameCompleted(gone.nFrameId, gone.bOk, gone.nErrorCode);
            }
        } else {
            m_childFrames.Committed(frame["id"].asString(), frame["loaderId"].asString(),
                                    frame["unreachableUrl"].isString());
        }
    } else if (method == "Page.lifecycleEvent") {
        if (params["name"].asString() == "load" && params["frameId"].asString() != m_targetId)
            end = m_childFrames.Loaded(params["frameId"].asString(), params["loaderId"].asString());
    } else if (method == "Network.loadingFailed") {
        end = m_childFrames.Failed(params["requestId"].asString(),
                                   NetErrorCode(params["errorText"].asString()));
    } else if (method == "Page.frameDetached") {
        // A frame moved to another process ("swap") is out of this session's sight from
        // now on: its load ends here too.
        end = m_childFrames.Detached(params["frameId"].asString());
    }
    if (end && m_pEvents)
        m_pEvents->OnChildFrameCompleted(end->nFrameId, end->bOk, end->nErrorCode);
}

} // namespace webengine
