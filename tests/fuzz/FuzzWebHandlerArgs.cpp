// libFuzzer target: the web handlers' reading of a page's parameter text (JSON,
// as UTF-8) and the host commands built from it. A member of the wrong type may
// throw Json::Exception (the dispatcher answers it); anything else must hold:
// the reading is repeatable, and every page value in a command is one
// form-encoded value that cannot add or change a command parameter.
#include "web/WebHandlerArgs.h"

#include "core/Utf.h"
#include "log/LogWriter.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool IsEncoded(std::u16string_view value)
{
    for (size_t i = 0; i < value.size(); ++i) {
        char16_t c = value[i];
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' ||
            c == u'_' || c == u'.' || c == u'*' || c == u'+')
            continue;
        auto hex = [](char16_t h) { return (h >= u'0' && h <= u'9') || (h >= u'A' && h <= u'F'); };
        if (c == u'%' && i + 2 < value.size() && hex(value[i + 1]) && hex(value[i + 2])) {
            i += 2;
            continue;
        }
        return false;
    }
    return true;
}

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

bool StartsWith(std::u16string_view text, std::u16string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

// text is prefix followed by "key=value" pairs (the first without its "&");
// every key is one of keys and every value is encoded.
void RequirePairs(std::u16string_view text, std::u16string_view prefix,
                  const std::vector<std::u16string>& keys, bool bLeadingAmp)
{
    Require(StartsWith(text, prefix));
    std::u16string_view rest = text.substr(prefix.size());
    bool first = !bLeadingAmp;
    while (!rest.empty()) {
        if (!first) {
            Require(rest.front() == u'&');
            rest.remove_prefix(1);
        }
        first = false;
        size_t end = rest.find(u'&');
        std::u16string_view pair = rest.substr(0, end);
        size_t eq = pair.find(u'=');
        Require(eq != std::u16string_view::npos);
        bool known = false;
        for (const auto& key : keys)
            known = known || pair.substr(0, eq) == key;
        Require(known);
        Require(IsEncoded(pair.substr(eq + 1)));
        rest = end == std::u16string_view::npos ? std::u16string_view() : rest.substr(end);
    }
}

template <class Fn> void Guarded(Fn fn)
{
    try {
        fn();
    } catch (const Json::Exception&) {
        // A wrong-typed member: answered by the dispatcher.
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Refused texts are traced; keep only a few lines in memory.
    static const bool s_bLimited = (logwriter::SetMemoryLimit(64), true);
    (void)s_bLimited;
    const std::u16string text = core::FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    const webargs::ParsedParams a = webargs::ParseParams(text.c_str(), text.size(), u"fuzz");
    const webargs::ParsedParams b = webargs::ParseParams(text.c_str(), text.size(), u"fuzz");
    Require(a.status == b.status);
    Require(a.status != webargs::ParamStatus::Parsed || a.root == b.root);

    for (bool bLogout : {false, true})
        Guarded([&] {
            const std::u16string prefix =
                bLogout ? u"nuvaro://sso/logout=1&parent=" : u"nuvaro://sso/login=1&parent=";
            const std::u16string cmd = webargs::LoginCommand(a, bLogout);
            Require(StartsWith(cmd, prefix));
            Require(IsEncoded(std::u16string_view(cmd).substr(prefix.size())));
        });
    Guarded([&] {
        RequirePairs(webargs::SwitchAccountCommand(a), u"nuvaro://sso/changeaccount=1&",
                     {u"parent", u"silentlogout", u"hidephone"}, false);
    });
    Guarded([&] {
        RequirePairs(webargs::SearchCommand(a),
                     a.status == webargs::ParamStatus::Parsed ? u"nuvaro://openSearchPage/" : u"",
                     {u"keyword", u"qs"}, false);
    });
    Guarded([&] {
        const std::u16string cmd = webargs::PlayCommand(a);
        if (cmd.empty())
            return;
        // The page's own pair list opens the command; what follows is ours.
        const std::u16string expansion = webargs::MemberText(a.root, "expansion");
        if (StartsWith(cmd, u"nuvaroex://openportal/"))
            RequirePairs(cmd, u"nuvaroex://openportal/" + expansion, {u"portalurl"}, true);
        else
            RequirePairs(cmd, u"nuvaro://sso/" + expansion,
                         {u"start", u"lid", u"cid", u"vid", u"pid", u"mid", u"sid", u"defn"}, true);
        const size_t start = cmd.find(u"&start=", 13 + expansion.size());
        if (start != std::u16string::npos)
            Require(cmd.size() > start + 7 && cmd[start + 7] != u'-');
    });
    Guarded([&] { webargs::AdSwitchDevice(a); });
    Guarded([&] {
        webargs::GameOperArgs args = webargs::ReadGameOperArgs(a);
        for (char16_t c : args.strOper)
            Require(!(c >= u'A' && c <= u'Z'));
        Require(a.status != webargs::ParamStatus::Parsed || args.lGameType != 0);
        webargs::ReadGameRecordArgs(a, true, args);
        RequirePairs(webargs::GameDownloadListCommand(args), u"nuvaro://GameDownloadList/", {u"gamename"},
                     false);
        webargs::ReadRemoveTask(a);
    });
    return 0;
}
