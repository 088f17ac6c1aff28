// CPageEngine: downloads. With a download folder the browser writes each download
// under its own profile, named by its id, and the host's answer decides whether the
// finished file moves into the folder. A cancelled download is stopped in the
// browser and whatever it wrote is removed, so nothing of it reaches the folder,
// however far the browser got before the answer came. Without a folder the browser
// refuses downloads itself and the host only hears of them.
#include "webengine/PageEngine.h"

#include "core/Utf.h"
#include "webengine/Trace.h"

#include <filesystem>

namespace webengine {

namespace {

namespace fs = std::filesystem;

constexpr size_t kMaxDownloads = 256; // in flight in one page

// The last part of the browser's suggested name, without characters a file name
// here cannot hold; never empty, "." or "..".
std::string SafeFileName(const std::string& suggested)
{
    std::string name = suggested.substr(suggested.find_last_of("/\\") + 1);
    std::string out;
    for (char c : name)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)
            out += c;
    if (out.size() > 200)
        out.resize(200);
    while (!out.empty() && (out.back() & 0xC0) == 0x80) // a cut UTF-8 sequence
        out.pop_back();
    if (!out.empty() && (out.back() & 0xC0) == 0xC0)
        out.pop_back();
    if (out.empty() || out == "." || out == "..")
        out = "download";
    return out;
}

// A path in folder for name that no file holds yet: "name (2).ext" and so on.
std::string UnusedPath(const std::string& folder, const std::string& name)
{
    fs::path path = fs::path(folder) / name;
    std::error_code ec;
    fs::path stem = path.stem(), extension = path.extension();
    for (int n = 2; fs::exists(path, ec) && n < 10000; ++n)
        path = fs::path(folder) / (stem.string() + " (" + std::to_string(n) + ")" + extension.string());
    return path.string();
}

// The browser's download ids are UUIDs: anything else never names a file.
bool IsDownloadId(const std::string& id)
{
    if (id.empty() || id.size() > 64)
        return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == '-'))
            return false;
    return true;
}

} // namespace

void CPageEngine::_OnDownloadWillBegin(const Json::Value& params)
{
    if (!m_pEvents)
        return;
    CBrowser* browser = _Browser();
    const std::string folder = browser ? browser->DownloadFolder() : std::string();
    const std::string id = params["guid"].asString();
    kp::web::DownloadRequest request;
    request.url = Wide(params["url"]);
    request.suggestedName = Wide(params["suggestedFilename"]);
    std::string destination;
    if (!folder.empty() && IsDownloadId(id)) {
        destination = UnusedPath(folder, SafeFileName(params["suggestedFilename"].asString()));
        request.resultPath = core::FromUtf8(destination);
    }
    auto self = m_self;
    bool allow = m_pEvents->OnDownload(request);
    if (!*self || destination.empty())
        return;
    if (allow && m_downloads.size() >= kMaxDownloads) {
        WE_TRACE(3, u"CPageEngine::_OnDownloadWillBegin",
                 "too many downloads at once: this one is cancelled");
        allow = false;
    }
    m_downloads[id] = Download{!allow, destination};
    if (allow)
        return;
    Json::Value cancel;
    cancel["guid"] = id;
    if (CBrowser* b = _Browser())
        b->Send("Browser.cancelDownload", cancel);
}

void CPageEngine::_OnDownloadProgress(const Json::Value& params)
{
    const std::string id = params["guid"].asString();
    const std::string state = params["state"].asString();
    auto it = m_downloads.find(id);
    if (it == m_downloads.end() || (state != "completed" && state != "canceled"))
        return;
    Download download = it->second;
    m_downloads.erase(it);
    CBrowser* browser = _Browser();
    if (!browser || browser->DownloadStaging().empty())
        return;
    const fs::path written = fs::path(browser->DownloadStaging()) / id;
    std::error_code ec;
    if (state == "completed" && !download.bCancelled) {
        // Another download may have taken the name meanwhile.
        fs::path target = fs::exists(download.destination, ec)
                              ? fs::path(UnusedPath(fs::path(download.destination).parent_path().string(),
                                                    fs::path(download.destination).filename().string()))
                              : fs::path(download.destination);
        fs::rename(written, target, ec);
        if (ec) { // another file system
            ec.clear();
            fs::copy_file(written, target, ec);
            std::error_code ignored;
            fs::remove(written, ignored);
        }
        if (ec)
            WE_TRACE(3, u"CPageEngine::_OnDownloadProgress",
                     "the download could not be saved as " + target.string() + ": " + ec.message());
        else
            WE_TRACE(1, u"CPageEngine::_OnDownloadProgress", "download saved: " + target.string());
        return;
    }
    fs::remove(written, ec);
    WE_TRACE(1, u"CPageEngine::_OnDownloadProgress",
             std::string(download.bCancelled ? "download cancelled by the host" : "download stopped") +
                 ": nothing kept for " + fs::path(download.destination).filename().string());
}

} // namespace webengine
