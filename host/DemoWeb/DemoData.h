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
// the wrong type are passed over. Source may be const or not.
template <typename Value, typename Fn> void ForEachProgramme(Value& source, Fn&& fn)
{
    auto items = [](Value& node) -> Value* {
        // isMember first: a missing member must not be added to a non-const source.
        return node.isObject() && node.isMember("items") && node["items"].isArray() ? &node["items"]
                                                                                    : nullptr;
    };
    if (!source.isObject())
        return;
    for (const std::string& name : source.getMemberNames()) {
        Value* controls = items(source[name]);
        for (Json::ArrayIndex c = 0; controls && c < controls->size(); ++c) {
            Value* columns = items((*controls)[c]);
            for (Json::ArrayIndex k = 0; columns && k < columns->size(); ++k) {
                Value* rooms = items((*columns)[k]);
                for (Json::ArrayIndex r = 0; rooms && r < rooms->size(); ++r) {
                    Value& room = (*rooms)[r];
                    Value* programmes = items(room);
                    for (Json::ArrayIndex p = 0; programmes && p < programmes->size(); ++p)
                        if ((*programmes)[p].isObject())
                            fn(room, (*programmes)[p]);
                }
            }
        }
    }
}

} // namespace demoweb
