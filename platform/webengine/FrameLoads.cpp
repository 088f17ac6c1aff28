/*
 * Follows the load of each child frame in a table keyed by frame id. Number adds the entry,
 * Started stores the request's network id in it, Committed marks the document as arrived, and
 * Loaded, Failed, Detached or DocumentReplaced end the load. A network id that is not empty means
 * a load is in progress; _End clears it, so a later report of the same load matches nothing.
 */
#include "webengine/FrameLoads.h"

#include <limits>

namespace webengine {

int32_t CFrameLoads::Number(const std::string& frameId)
{
    auto it = m_frames.find(frameId);
    if (it != m_frames.end())
        return it->second.nId;
    // Comes after the lookup, so a known frame keeps its number even when the table is full.
    if (frameId.empty() || m_frames.size() >= m_maxFrames)
        return 0;
    // Starts again at 1 after the largest value, so the increment cannot overflow and 0 stays free
    // to mean no number.
    if (m_nNext == std::numeric_limits<int32_t>::max())
        m_nNext = 0;
    Frame frame;
    frame.nId = ++m_nNext;
    m_frames.emplace(frameId, frame);
    return frame.nId;
}

void CFrameLoads::Started(const std::string& frameId, const std::string& networkId)
{
    auto it = m_frames.find(frameId);
    if (it == m_frames.end() || networkId.empty())
        return;
    Frame& frame = it->second;
    if (frame.networkId == networkId)
        return; // a redirect of the same load
    frame.networkId = networkId;
    frame.bCommitted = false;
    frame.bErrorPage = false;
}

void CFrameLoads::Committed(const std::string& frameId, const std::string& loaderId, bool bErrorPage)
{
    auto it = m_frames.find(frameId);
    // If request B has replaced request A in the frame, a late commit of A fails here and leaves B
    // waiting for its own.
    if (it == m_frames.end() || it->second.networkId.empty() || it->second.networkId != loaderId)
        return;
    it->second.bCommitted = true;
    it->second.bErrorPage = bErrorPage;
}

std::optional<CFrameLoads::End> CFrameLoads::Loaded(const std::string& frameId, const std::string& loaderId)
{
    auto it = m_frames.find(frameId);
    if (it == m_frames.end())
        return std::nullopt;
    Frame& frame = it->second;
    if (frame.networkId.empty() || frame.networkId != loaderId || !frame.bCommitted)
        return std::nullopt;
    // An error page loads too; its request's failure, when it came, has ended the load already.
    return _End(frame, !frame.bErrorPage, frame.bErrorPage ? kFailed : 0);
}

std::optional<CFrameLoads::End> CFrameLoads::Failed(const std::string& networkId, int32_t nErrorCode)
{
    if (networkId.empty())
        return std::nullopt;
    for (auto& [id, frame] : m_frames)
        if (frame.networkId == networkId)
            return _End(frame, false, nErrorCode);
    return std::nullopt;
}

std::optional<CFrameLoads::End> CFrameLoads::Detached(const std::string& frameId)
{
    auto it = m_frames.find(frameId);
    if (it == m_frames.end())
        return std::nullopt;
    std::optional<End> end;
    // Must come before the erase, since _End reads the number from the entry.
    if (!it->second.networkId.empty())
        end = _End(it->second, false, kAborted);
    m_frames.erase(it);
    return end;
}

std::vector<CFrameLoads::End> CFrameLoads::DocumentReplaced()
{
    std::vector<End> ends;
    for (auto& [id, frame] : m_frames)
        if (!frame.networkId.empty())
            ends.push_back(*_End(frame, false, kAborted));
    m_frames.clear();
    return ends;
}

size_t CFrameLoads::Loading() const
{
    size_t n = 0;
    for (auto& [id, frame] : m_frames)
        n += !frame.networkId.empty();
    return n;
}

std::optional<CFrameLoads::End> CFrameLoads::_End(Frame& frame, bool bOk, int32_t nErrorCode)
{
    // The entry and its number stay, so the frame can load again under the same number.
    frame.networkId.clear();
    frame.bCommitted = false;
    frame.bErrorPage = false;
    return End{frame.nId, bOk, nErrorCode};
}

} // namespace webengine
