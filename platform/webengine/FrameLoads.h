// The child frames of one page and their loads, as the browser reports them:
// each frame gets a number for its life, a load starts when the host lets the
// frame's document request go, and ends exactly once: loaded, failed, or
// aborted because the frame went away first. An entry lives as long as its
// frame, so the table stays as large as the page's live frames (and never
// larger than the limit). Fed by the page engine; no browser needed, UI thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace webengine {

class CFrameLoads
{
public:
    struct End
    {
        int32_t nFrameId = 0;
        bool bOk = false;
        int32_t nErrorCode = 0;
    };
    static constexpr int32_t kAborted = -3; // the engine's ERR_ABORTED
    static constexpr int32_t kFailed = -2;  // ERR_FAILED: an error page without a reason

    explicit CFrameLoads(size_t maxFrames = 512) : m_maxFrames(maxFrames) {}

    // The number of a child frame, given on first sight; 0 once the table is full.
    int32_t Number(const std::string& frameId);
    // The host let the frame's document request go (a redirect keeps its network id).
    // A new request replaces the frame's earlier load without ending it twice.
    void Started(const std::string& frameId, const std::string& networkId);
    // Page.frameNavigated of the frame; loaderId is the document request's network id.
    void Committed(const std::string& frameId, const std::string& loaderId, bool bErrorPage);
    // Page.lifecycleEvent "load" of the frame's document.
    std::optional<End> Loaded(const std::string& frameId, const std::string& loaderId);
    // Network.loadingFailed of any request; only a frame's current document request counts.
    std::optional<End> Failed(const std::string& networkId, int32_t nErrorCode);
    // Page.frameDetached: the frame is gone, and its load with it.
    std::optional<End> Detached(const std::string& frameId);
    // The main frame committed a new document: the old one's frames went with it, and
    // the browser says nothing of them. Their loads end aborted.
    std::vector<End> DocumentReplaced();
    // The renderer is gone with every frame; nothing is reported.
    void Clear() { m_frames.clear(); }

    size_t Frames() const { return m_frames.size(); }
    size_t Loading() const;

private:
    struct Frame
    {
        int32_t nId = 0;
        std::string networkId; // of the load in progress; empty when none
        bool bCommitted = false;
        bool bErrorPage = false;
    };
    std::optional<End> _End(Frame& frame, bool bOk, int32_t nErrorCode);

    size_t m_maxFrames;
    int32_t m_nNext = 0;
    std::map<std::string, Frame> m_frames;
};

} // namespace webengine
