// libFuzzer target: core::ParseJsonText on arbitrary bytes. It never throws or
// crashes, leaves the tree alone when it refuses, and accepts the compact
// rewrite of a text it accepted (JsonCpp rewrites bytes that are no UTF-8, so
// the trees may differ there).
#include "core/JsonText.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    core::JsonLimits limits;
    limits.nMaxDepth = 64;
    Json::Value root("untouched");
    if (!core::ParseJsonText(text, &root, u"Fuzz", u"Fuzz", limits)) {
        if (root != Json::Value("untouched"))
            std::abort();
        return 0;
    }
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    const std::string again = Json::writeString(writer, root);
    Json::Value reparsed;
    // The rewrite is no deeper than the text, so the same limits accept it.
    if (!core::ParseJsonText(again, &reparsed, u"Fuzz", u"Fuzz", limits) || reparsed.type() != root.type())
        std::abort();
    return 0;
}
