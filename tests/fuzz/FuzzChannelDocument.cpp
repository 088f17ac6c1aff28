// libFuzzer target: the channel document's parse against JsonCpp's on arbitrary
// bytes. Both accept or both refuse, and what they accept holds the same values.
#include "DataServiceLib/ChannelDocument.h"

#include "core/JsonText.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    core::JsonLimits limits;
    limits.nMaxDepth = 64;
    Json::Value root;
    const bool bJson = core::ParseJsonText(text, &root, u"Fuzz", u"Fuzz", limits);
    const auto doc = dataservice::ChannelDocument::Parse(text, u"Fuzz", u"Fuzz", limits);
    if (bJson != (doc != nullptr))
        std::abort();
    if (doc && doc->Root().ToJson() != root)
        std::abort();
    return 0;
}
