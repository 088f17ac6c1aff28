/*
 * Parses JSON text under a size and a depth limit and turns each parser error or exception into a
 * false return. Refusals after the null check share one path that writes a trace line and hands
 * back the reason. The caller's tree is replaced only once the whole text has parsed.
 */
#include "core/JsonText.h"

#include "core/Utf.h"
#include "log/LogWriter.h"

#include <exception>
#include <memory>
#include <new>

namespace core {

void TraceJsonRefused(size_t nBytes, const char16_t* pszModule, const char16_t* pszFunction,
                      const std::string& reason)
{
    const std::u16string function = pszFunction ? pszFunction : u"";
    logwriter::WriteLine(
        u"", pszModule ? pszModule : u"", 3, u"" __FILE__, __LINE__, function.c_str(),
        logwriter::Format(u"[{}]JSON text refused ({} bytes): {}", function, nBytes, core::FromUtf8(reason)));
}

namespace {

// The reader's message spans lines; a trace line does not.
std::string OneLine(const std::string& text)
{
    std::string out;
    for (char c : text) {
        const bool blank = c == '\n' || c == '\r' || c == '\t' || c == ' ';
        if (!blank)
            out += c;
        else if (!out.empty() && out.back() != ' ')
            out += ' ';
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

} // namespace

bool ParseJsonText(std::string_view text, Json::Value* pRoot, const char16_t* pszModule,
                   const char16_t* pszFunction, const JsonLimits& limits, std::string* pstrReason)
{
    auto refuse = [&](const std::string& reason) {
        TraceJsonRefused(text.size(), pszModule, pszFunction, reason);
        if (pstrReason)
            *pstrReason = reason;
        return false;
    };
    // A null target returns false without a trace line or a reason.
    if (!pRoot)
        return false;
    if (text.size() > limits.nMaxBytes) {
        return refuse("larger than " + std::to_string(limits.nMaxBytes) + " bytes");
    }
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    // JsonCpp counts nested values against stackLimit and throws beyond it.
    builder["stackLimit"] = limits.nMaxDepth;
    std::string errors;
    // Parsing into a local keeps a half-read tree out of *pRoot.
    Json::Value parsed;
    try {
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        if (!reader->parse(text.data(), text.data() + text.size(), &parsed, &errors)) {
            if (text.empty())
                return refuse("empty text");
            // The cap of 200 keeps a long parser message from flooding the trace.
            return refuse(OneLine(errors).substr(0, 200));
        }
    } catch (const std::exception& e) {
        return refuse(e.what());
    }
    pRoot->swap(parsed);
    return true;
}

} // namespace core
