/*
 * Turns the backend's channel document into a small web site: posters read into memory and a page
 * for each programme, made on request. Start fills the server, starts it, and then gives the
 * backend a copy of the document whose poster paths carry the server's address, as the port is not
 * known sooner. Pages are made on the server thread from the current document, which is shared
 * with Start under m_sourceLock. The programme list needs no lock there because it is complete
 * before the server runs.
 */
#include "DemoWeb/DemoWebSite.h"
#include "DemoWeb/DemoData.h"

#include "BusinessServices/BusinessServicesControl.h"
#include "DataServiceLib/DataServiceBackend.h"
#include "core/Utf.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

namespace demoweb {
namespace {

using Value = dataservice::ChannelValue;

constexpr size_t kMaxPosterBytes = 4 * 1024 * 1024;

// Escapes both kinds of quote, so the result fits an attribute value as well as plain text. Text
// that already looks escaped is escaped again: "&lt;" becomes "&amp;lt;" and shows as it was
// written.
std::string HtmlEscape(const std::string& s)
{
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// JSON for a script block: "<" is escaped so that no text can close the block.
std::string ScriptJson(const Json::Value& value)
{
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    writer["emitUTF8"] = true;
    std::string json = Json::writeString(writer, value);
    std::string out;
    for (char c : json)
        out += c == '<' ? std::string("\\u003c") : std::string(1, c);
    return out;
}

std::string ContentTypeOf(const std::string& name)
{
    auto ends = [&](const char* suffix) {
        const std::string s = suffix;
        return name.size() >= s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0;
    };
    // The suffix test is case-sensitive, and every name that does not end in ".png" is served as
    // JPEG.
    return ends(".png") ? "image/png" : "image/jpeg";
}

// Reads a whole poster into bytes, or answers false for a file that is missing, empty or above 4
// MiB. The caller must not use bytes after false, as they may hold part of a file.
bool ReadPoster(const std::filesystem::path& file, std::string& bytes)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec || size == 0 || size > kMaxPosterBytes)
        return false;
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    bytes = text.str();
    // The length is compared with the size asked for earlier, so a file that was cut or grew in
    // between is not served.
    return bool(in) && bytes.size() == size;
}

// The page calls the right panel through the page bridge and tells it when it is ready.
constexpr char kBriefScript[] = R"JS(
(function () {
  var started = Date.now();
  function call(command, params) {
    var bridge = window.external;
    if (!bridge || typeof bridge.CallHandler !== "function")
      return "";
    try {
      var answer = bridge.CallHandler(command, params);
      return typeof answer === "string" ? answer : "";
    } catch (e) {
      return "";
    }
  }
  call("setCurrentVid", JSON.stringify({vid: programme.vid}));
  call("setPageStyle", JSON.stringify({vid: programme.vid, pageStyle: "0"}));
  var prev = call("getPrevid", "");
  if (prev)
    document.getElementById("prev").textContent = "上一部 " + prev;
  // Watching the programme is the host's job: the global "play" handler hands it a command.
  window.watchProgramme = function () {
    return call("play", JSON.stringify({expansion: "videoid=" + programme.vid, cid: programme.cid,
                                        vid: programme.vid}));
  };
  window.addEventListener("load", function () {
    call("setLoadingTimeCost", JSON.stringify({time: Date.now() - started}));
    call("OnReady", "");
  });
})();
)JS";

} // namespace

CDemoWebSite::CDemoWebSite(std::string postersFolder) : m_strPostersFolder(std::move(postersFolder)) {}

CDemoWebSite::~CDemoWebSite()
{
    // The page renderer holds this object and reads its list of programmes, so the server thread
    // must have ended before the members go.
    Stop();
}

std::string CDemoWebSite::BriefPageUrl() const
{
    // The address carries no query. Whoever opens the page has to add "?vid=" and the programme's
    // vid, or the server answers 404.
    const std::string origin = Origin();
    return origin.empty() ? std::string() : origin + kBriefPath;
}

bool CDemoWebSite::Start(std::string* error)
{
    if (m_server.IsRunning())
        return true;
    dataservice::CDataServiceBackend& backend = dataservice::CDataServiceBackend::Instance();
    const std::shared_ptr<const dataservice::ChannelDocument> source = backend.ChannelSourceDocument();
    // Must come before the server starts, which takes no more resources or pages after that.
    _Fill(source);
    if (!m_server.Start(error))
        return false;
    // The data's one document gives way to one whose pictures name this server; nothing keeps a copy.
    std::shared_ptr<const dataservice::ChannelDocument> pointed =
        source->WithStrings(PicturesAt(source->Root(), Origin()));
    {
        // Document and origin change together under the lock, so a page request sees both old or
        // both new. Requests served before this point use the first document with an empty origin.
        std::lock_guard lock(m_sourceLock);
        m_spSource = pointed;
        m_strSourceOrigin = Origin();
    }
    backend.SetChannelDocument(std::move(pointed));
    // Set last, when the address already answers and the backend has the new document.
    businesscontrol::SetRemoteConfig(u"URL_KINOHALL_RIGHTPAGE", core::FromUtf8(BriefPageUrl()));
    return true;
}

void CDemoWebSite::Stop()
{
    m_server.Stop();
}

void CDemoWebSite::_Fill(const std::shared_ptr<const dataservice::ChannelDocument>& source)
{
    // No lock is needed here, because the server thread does not run yet.
    m_spSource = source;
    ForEachProgramme(source->Root(), [this](Value room, Value programme) {
        const BriefCard card = CardOf(room, programme);
        const std::string& path = card.picture;
        // Only node numbers are kept, not text. They are later looked up in the document that
        // Start puts in place, so that one must number its nodes like this one. A programme
        // without a vid gets no page, but its poster is still loaded below.
        if (!card.vid.empty())
            m_programmes.push_back(Programme{room.Node(), programme.Node()});
        const std::string name = PosterFileName(path);
        // Leaves the lambda, not the walk: the next programme follows. Such a picture counts
        // neither as found nor as missing.
        if (name.empty())
            return;
        std::string bytes;
        // PosterFileName lets no path separator through, so this names an entry directly in the
        // posters folder. The counts are per programme: two programmes with the same picture count
        // twice, though the server holds it once.
        if (ReadPoster(std::filesystem::path(m_strPostersFolder) / name, bytes) &&
            m_server.Add(path, {ContentTypeOf(name), std::move(bytes)}))
            ++m_nPosters;
        else
            ++m_nMissingPosters;
    });
    // By vid; the first programme of a vid makes its page.
    auto vidOf = [&source](const Programme& p) { return source->Value(p.programme)["vid"].asString(); };
    // The sort has to be stable so that programmes with the same vid keep the order of the walk
    // and unique then keeps the first. For vids b, a, b the list becomes a, b, b and then a, b
    // with the earlier b. The renderer's binary search relies on the same order.
    std::stable_sort(m_programmes.begin(), m_programmes.end(),
                     [&](const Programme& a, const Programme& b) { return vidOf(a) < vidOf(b); });
    m_programmes.erase(
        std::unique(m_programmes.begin(), m_programmes.end(),
                    [&](const Programme& a, const Programme& b) { return vidOf(a) == vidOf(b); }),
        m_programmes.end());
    m_nBriefPages = m_programmes.size();
    m_server.AddPages(kBriefPath, "vid", [this](const std::string& vid, CDemoWebServer::Resource& page) {
        std::shared_ptr<const dataservice::ChannelDocument> doc;
        std::string origin;
        {
            // The lock covers just the two copies. The shared pointer keeps this document alive
            // while the page is made, even if Start replaces it meanwhile.
            std::lock_guard lock(m_sourceLock);
            doc = m_spSource;
            origin = m_strSourceOrigin;
        }
        auto it = std::lower_bound(m_programmes.begin(), m_programmes.end(), vid,
                                   [&](const Programme& p, const std::string& v) {
                                       return doc->Value(p.programme)["vid"].asString() < v;
                                   });
        // The search gives the first vid not less than the one asked for, so equality must still
        // be checked; answering false makes the server send 404.
        if (it == m_programmes.end() || doc->Value(it->programme)["vid"].asString() != vid)
            return false;
        BriefCard card = CardOf(doc->Value(it->room), doc->Value(it->programme));
        // A picture pointed at this server is the path it was.
        if (!origin.empty() && card.picture.rfind(origin, 0) == 0)
            card.picture.erase(0, origin.size());
        page = {"text/html; charset=utf-8", BriefPage(card)};
        return true;
    });
}

CDemoWebSite::BriefCard CDemoWebSite::CardOf(Value room, Value programme)
{
    // Ids may be numbers or strings in the data; both come out as text. A member of another type
    // gives an empty string, which the page builder can use without a test.
    auto text = [](Value node, const char* name) {
        const Value v = node[name];
        return v.isString() || v.isNumeric() ? v.asString() : std::string();
    };
    BriefCard card;
    card.vid = text(programme, "vid");
    card.cid = text(programme, "cid");
    card.title = text(programme, "title");
    card.detail = text(programme, "c_title_detail");
    card.start = text(programme, "start");
    card.picture = text(programme, "pic_640_360");
    // Whole minutes, rounded down: a duration of 5459 gives 90. A duration that is not a number
    // gives 0.
    card.minutes = programme["duration"].isNumeric() ? programme["duration"].asInt() / 60 : 0;
    card.roomId = text(room, "room_id");
    card.roomName = text(room, "strRoomName");
    card.englishName = text(room, "strEnglishName");
    card.targetId = text(room, "strTargetid");
    return card;
}

std::string CDemoWebSite::BriefPage(const BriefCard& card)
{
    // These values go into the script through ScriptJson, while the text placed in the markup goes
    // through HtmlEscape. The two are not interchangeable.
    Json::Value data(Json::objectValue);
    data["vid"] = card.vid;
    data["cid"] = card.cid;
    data["roomId"] = card.roomId;
    data["targetid"] = card.targetId;

    std::string page;
    page += "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n";
    page += "<title>" + HtmlEscape(card.title) + "</title>\n";
    page += "<style>body{margin:0;background:#191919;color:#e8e8e8;font:14px sans-serif}"
            "img{display:block;width:100%}.info{padding:12px 16px}h1{font-size:18px;margin:0 0 8px}"
            ".meta{color:#9a9a9a;margin:4px 0}</style>\n</head>\n<body>\n";
    // Same origin: the poster path of the data is the server's own.
    if (!PosterFileName(card.picture).empty())
        page += "<img src=\"" + HtmlEscape(card.picture) + "\" alt=\"\">\n";
    page += "<div class=\"info\">\n<h1>" + HtmlEscape(card.title) + "</h1>\n";
    page +=
        "<p class=\"meta\">" + HtmlEscape(card.roomName) + " · " + HtmlEscape(card.englishName) + "</p>\n";
    if (!card.detail.empty())
        page += "<p class=\"meta\">" + HtmlEscape(card.detail) + "</p>\n";
    // The script finds the empty paragraph by its id "prev" and defines watchProgramme for the
    // button, so these names must match those in kBriefScript.
    page += "<p class=\"meta\">" + HtmlEscape(card.start) + " 开始 · " + std::to_string(card.minutes) +
            " 分钟</p>\n<p class=\"meta\" id=\"prev\"></p>\n"
            "<p><button id=\"watch\" onclick=\"watchProgramme()\">观看</button></p>\n</div>\n";
    // The variable has to come before kBriefScript, which reads programme.vid as soon as it runs.
    // The block stands after the "prev" paragraph because the script may fill that at once.
    page += "<script>\nvar programme = " + ScriptJson(data) + ";" + kBriefScript + "</script>\n";
    page += "</body>\n</html>\n";
    return page;
}

std::vector<std::pair<uint32_t, std::string>> CDemoWebSite::PicturesAt(Value source,
                                                                       const std::string& origin)
{
    std::vector<std::pair<uint32_t, std::string>> pictures;
    ForEachProgramme(source, [&](Value, Value programme) {
        const Value picture = programme["pic_640_360"];
        // Pictures outside the poster prefix, full addresses among them, are left alone. The file
        // itself is not checked, so a poster that could not be read is pointed at the server too
        // and gets a 404 there.
        if (picture.isString() && picture.text().rfind(kPosterPrefix, 0) == 0)
            pictures.emplace_back(picture.Node(), origin + std::string(picture.text()));
    });
    return pictures;
}

} // namespace demoweb
