// How the demo host's web content reads the demo channel data: the walk over
// its programmes, and how a programme's picture path names its poster (the
// build's poster tool writes the file, the demo web server reads it back).
#pragma once

#include <json/json.h>

#include <cctype>
#include <string>

namespace demoweb {

inline constexpr char kPosterPrefix[] = "/posters/";

// The file name of a picture path ("/posters/v10101a.jpg" gives "v10101a.jpg"),
// or "" when the path is not one plain name under the poster prefix.
inline std::string PosterFileName(const std::string& path)
{
    const std::string prefix = kPosterPrefix;
    if (path.rfind(prefix, 0) != 0)
        return {};
    std::string name = path.substr(prefix.size());
    if (name.empty() || name.size() > 64 || name.find("..") != std::string::npos)
        return {};
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-')
            return {};
    return name;
}

// Calls fn(room, programme) for every programme object of every channel:
// channel -> control items -> room columns -> rooms -> programmes. Members of
// the wrong type are passed over. Source is a Json::Value or a channel
// document's value (dataservice::ChannelValue).
template <typename Value, typename Fn> void ForEachProgramme(const Value& source, Fn&& fn)
{
    auto hasItems = [](const auto& node) {
        return node.isObject() && node.isMember("items") && node["items"].isArray();
    };
    if (!source.isObject())
        return;
    for (const std::string& name : source.getMemberNames()) {
        const auto& channel = source[name];
        if (!hasItems(channel))
            continue;
        const auto& controls = channel["items"];
        for (Json::ArrayIndex c = 0; c < controls.size(); ++c) {
            const auto& control = controls[c];
            if (!hasItems(control))
                continue;
            const auto& columns = control["items"];
            for (Json::ArrayIndex k = 0; k < columns.size(); ++k) {
                const auto& column = columns[k];
                if (!hasItems(column))
                    continue;
                const auto& rooms = column["items"];
                for (Json::ArrayIndex r = 0; r < rooms.size(); ++r) {
                    const auto& room = rooms[r];
                    if (!hasItems(room))
                        continue;
                    const auto& programmes = room["items"];
                    for (Json::ArrayIndex p = 0; p < programmes.size(); ++p)
                        if (programmes[p].isObject())
                            fn(room, programmes[p]);
                }
            }
        }
    }
}

} // namespace demoweb
