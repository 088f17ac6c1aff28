// The dispatcher of "CallHandler": lookup, forwarding to the host, failure answers.
#include "web/WebInterface.h"
#include "HostApi/HostApiControl.h"
#include "core/Utf.h"
#include "log/LogWriter.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Takes over the BSTR: the text is copied before the free, so the caller must not use or free the
// argument afterwards.
std::u16string Take(BSTR b)
{
    std::u16string text(BstrView(b));
    SysFreeString(b);
    return text;
}

// Each test gets its own small handler table and forwarding set, so most results here don't depend
// on the process's real handlers.
class WebInterfaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The host's records and the log lines outlive a single test, so they are cleared before
        // anything is counted.
        hostapicontrol::ResetHostWebApi();
        logwriter::ClearLines();
        // A null argument is written down as "<null>", which lets a test tell it from an empty
        // text.
        m_table.emplace(CComBSTR(u"echo"), [this](BSTR params, const webinterface::HandlerCallContext&) {
            m_calls.emplace_back(u"echo", params ? BstrView(params) : u"<null>");
            return SysAllocString(u"plain text");
        });
        m_table.emplace(CComBSTR(u"gameOper"), [this](BSTR params, const webinterface::HandlerCallContext&) {
            m_calls.emplace_back(u"gameOper", BstrView(params));
            return SysAllocString(u"local");
        });
        // This name is in the table with an empty handler, the case that answers "not implement"
        // instead of "not found".
        m_table.emplace(CComBSTR(u"blank"), webinterface::WebHandler());
        m_table.emplace(CComBSTR(u"boom"), [](BSTR, const webinterface::HandlerCallContext&) -> BSTR {
            throw std::runtime_error("bad");
        });
        // gameOper is in the table as well as in this set, so it can take either path; the answer
        // {"code":0} means forwarded and "local" means the handler above ran.
        m_forwarded.insert(CComBSTR(u"gameOper"));
    }
    void TearDown() override { hostapicontrol::ResetHostWebApi(); }

    std::u16string Call(const char16_t* name, const char16_t* params, bool forward)
    {
        CComBSTR bstrName(name), bstrParams(params);
        return Take(webinterface::DispatchHandler(bstrName, bstrParams, forward, {}, m_table, m_forwarded));
    }

    webinterface::WebHandlerTable m_table;
    webinterface::ForwardedHandlerSet m_forwarded;
    // Pairs of handler name and received params, in the order the local handlers ran.
    std::vector<std::pair<std::u16string, std::u16string>> m_calls;
};

TEST_F(WebInterfaceTest, LookupAnswers)
{
    struct Case
    {
        const char16_t* name;
        const char16_t* expected;
    } cases[] = {
        {u"echo", u"plain text"}, // the handler's text, unchanged
        {u"Echo", u"{\"code\":-1,\"msg\":\"not found\"}"},
        {u"ech", u"{\"code\":-1,\"msg\":\"not found\"}"},
        {u"", u"{\"code\":-1,\"msg\":\"not found\"}"},
        {nullptr, u"{\"code\":-1,\"msg\":\"not found\"}"},
        {u"blank", u"{\"code\":-1,\"msg\":\"not implement\"}"},
        {u"boom", u"{\"code\":-1,\"msg\":\"exception!\"}"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, Call(c.name, u"{}", false)) << (c.name ? core::ToUtf8(c.name) : "<null>");
        // A second call gets the same answer from the kept failure bags.
        EXPECT_EQ(c.expected, Call(c.name, u"{}", false));
    }
    EXPECT_TRUE(hostapicontrol::RecordedCommandUrls().empty());
}

TEST_F(WebInterfaceTest, HandlerGetsParamsAsGiven)
{
    Call(u"echo", u"{\"a\":1}", false);
    // Calls the dispatcher directly because the params must arrive as a real null, not as a
    // CComBSTR built from one.
    EXPECT_EQ(
        Take(webinterface::DispatchHandler(CComBSTR(u"echo"), nullptr, false, {}, m_table, m_forwarded)),
        u"plain text");
    ASSERT_EQ(2u, m_calls.size());
    EXPECT_EQ(u"{\"a\":1}", m_calls[0].second);
    EXPECT_EQ(u"<null>", m_calls[1].second);
}

TEST_F(WebInterfaceTest, TraceLineNamesTheCall)
{
    Call(u"echo", u"p=1", false);
    auto lines = logwriter::Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(u"[info][webinterface::callHandler]name=echo,param=p=1", lines.back().text);
    EXPECT_EQ(1, lines.back().level);
}

TEST_F(WebInterfaceTest, ForwardedNameWithParamsGoesToTheHost)
{
    // The params are percent-encoded as UTF-8, so the & inside them can't end the handleParams
    // value: & becomes %26, the space %20 and 游 the three bytes %E6%B8%B8.
    EXPECT_EQ(u"{\"code\":0}", Call(u"gameOper", u"{\"id\":\"a b&c\",\"t\":\"游\"}", true));
    EXPECT_TRUE(m_calls.empty());
    auto urls = hostapicontrol::RecordedCommandUrls();
    ASSERT_EQ(1u, urls.size());
    EXPECT_EQ(u"nuvaro://WebCallHandler/handleName=gameOper&handleParams="
              u"%7B%22id%22%3A%22a%20b%26c%22%2C%22t%22%3A%22%E6%B8%B8%22%7D",
              urls[0]);

    // The host's answer does not change the page's.
    hostapicontrol::SetCommandUrlResult(5);
    EXPECT_EQ(u"{\"code\":0}", Call(u"gameOper", u"x", true));
    hostapicontrol::SetHostWebApiAvailable(false);
    EXPECT_EQ(u"{\"code\":0}", Call(u"gameOper", u"x", true));
    // Two of the three forwards are on record: the one the host answered with 5 still counts, the
    // one made while the API was unavailable does not.
    EXPECT_EQ(2u, hostapicontrol::RecordedCommandUrls().size());
    EXPECT_TRUE(m_calls.empty());
}

// Forwarding needs three things at once: the flag, params that aren't empty and a name in the
// forwarded set. Each of the first three calls lacks one of them and runs the local handler.
TEST_F(WebInterfaceTest, LocalHandlerRunsWhenNotForwarded)
{
    EXPECT_EQ(u"local", Call(u"gameOper", u"", true));           // empty params
    EXPECT_EQ(u"local", Call(u"gameOper", u"{\"a\":1}", false)); // forward off
    EXPECT_EQ(u"plain text", Call(u"echo", u"{\"a\":1}", true)); // not a forwarded name
    EXPECT_EQ(u"{\"code\":-1,\"msg\":\"not found\"}", Call(u"gameoper", u"x", true));
    EXPECT_EQ(3u, m_calls.size());
    EXPECT_TRUE(hostapicontrol::RecordedCommandUrls().empty());
}

// The three-argument overload takes no tables from the test, so this checks the process's own
// table and forwarding set.
TEST_F(WebInterfaceTest, ProcessTableForwardsGameOperAndMatchesExactly)
{
    EXPECT_EQ(u"{\"code\":0}",
              Take(webinterface::DispatchHandler(CComBSTR(u"gameOper"), CComBSTR(u"{}"), true)));
    auto urls = hostapicontrol::RecordedCommandUrls();
    ASSERT_EQ(1u, urls.size());
    EXPECT_EQ(u"nuvaro://WebCallHandler/handleName=gameOper&handleParams=%7B%7D", urls[0]);
    EXPECT_EQ(u"{\"code\":-1,\"msg\":\"not found\"}",
              Take(webinterface::DispatchHandler(CComBSTR(u"getsysteminfo"), CComBSTR(u""), false)));
    EXPECT_EQ(u"{\"code\":-1,\"msg\":\"not found\"}",
              Take(webinterface::DispatchHandler(CComBSTR(u"noSuchHandler"), nullptr, true)));
}

TEST(OpenHostCommandUrlTest, TrueOnlyWhenTheHostTookIt)
{
    hostapicontrol::ResetHostWebApi();
    EXPECT_TRUE(OpenHostCommandUrl(u"nuvaro://a"));
    hostapicontrol::SetCommandUrlResult(2);
    EXPECT_FALSE(OpenHostCommandUrl(u"nuvaro://b"));
    hostapicontrol::SetHostWebApiAvailable(false);
    EXPECT_FALSE(OpenHostCommandUrl(u"nuvaro://c"));
    // The host saw b although it answered 2 and the function returned false; c is absent because
    // there was no API to call.
    EXPECT_EQ((std::vector<std::u16string>{u"nuvaro://a", u"nuvaro://b"}),
              hostapicontrol::RecordedCommandUrls());
    // There is no fixture here to clean up, so the test restores the host API itself.
    hostapicontrol::ResetHostWebApi();
}

} // namespace
