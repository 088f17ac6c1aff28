// CDemoWebSite: the demo host's web content over its demo data, served on
// loopback by a CDemoWebServer: one poster per programme (read from the folder
// the build drew them into) and one brief page per programme for the cinema's
// right panel. Start points the data services' channel data and the host's
// brief-page setting ("URL_KINOHALL_RIGHTPAGE") at the server. Owned by the
// host; UI thread (the server answers, and makes brief pages from the channel
// document, on its own thread).
#pragma once

#include "DataServiceLib/ChannelDocument.h"
#include "DemoWeb/DemoWebServer.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace demoweb {

inline constexpr char kBriefPath[] = "/kinohall/brief";

class CDemoWebSite
{
public:
    explicit CDemoWebSite(std::string postersFolder);
    ~CDemoWebSite();
    CDemoWebSite(const CDemoWebSite&) = delete;
    CDemoWebSite& operator=(const CDemoWebSite&) = delete;

    // Fills the server from the data services' channel data, starts it, and
    // points the data and the brief-page setting at it. False with *error when
    // the server cannot start; the data is left as it was then.
    bool Start(std::string* error = nullptr);
    void Stop();

    CDemoWebServer& Server() { return m_server; }
    std::string Origin() const { return m_server.Origin(); }
    std::string BriefPageUrl() const;
    size_t PosterCount() const { return m_nPosters; }
    size_t MissingPosterCount() const { return m_nMissingPosters; }
    size_t BriefPageCount() const { return m_nBriefPages; }

    // What a brief page shows of one programme of a room.
    struct BriefCard
    {
        std::string vid, cid, title, detail, start, picture;
        std::string roomId, roomName, englishName, targetId;
        int minutes = 0;
    };
    static BriefCard CardOf(dataservice::ChannelValue room, dataservice::ChannelValue programme);
    static std::string BriefPage(const BriefCard& card);
    // The programme pictures under the poster prefix, each as (its node, origin + path).
    static std::vector<std::pair<uint32_t, std::string>> PicturesAt(dataservice::ChannelValue source,
                                                                    const std::string& origin);

private:
    struct Programme
    {
        uint32_t room;
        uint32_t programme;
    };
    void _Fill(const std::shared_ptr<const dataservice::ChannelDocument>& source);

    std::string m_strPostersFolder;
    // Brief pages are made when asked for, from the data's own document: the
    // programmes by vid, read by the server thread, so filled before it starts and
    // kept unchanged while it runs; the document (and the origin its pictures
    // name) are swapped under the lock.
    std::vector<Programme> m_programmes;
    mutable std::mutex m_sourceLock;
    std::shared_ptr<const dataservice::ChannelDocument> m_spSource;
    std::string m_strSourceOrigin;
    CDemoWebServer m_server;
    size_t m_nPosters = 0;
    size_t m_nMissingPosters = 0;
    size_t m_nBriefPages = 0;
};

} // namespace demoweb
