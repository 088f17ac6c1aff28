/*
 * Feeds ParseJsonText texts that break its limits or the syntax, then texts that fit. A refusal
 * must return false, leave the caller's tree as it was and write exactly one log line, so each
 * case clears the captured log first and counts the lines afterwards.
 */
#include "core/JsonText.h"

#include "core/Utf.h"
#include "log/LogWriter.h"

#include <gtest/gtest.h>

namespace {

TEST(JsonTextTest, RefusedTextLeavesTheTreeAndIsTracedAtLevelThreeOnOneLine)
{
    struct Case
    {
        const char* name;
        std::string text;
        std::u16string reason = u""; // the line ends so, when given
    } const cases[] = {
        {"nested past the limit", std::string(100000, '[')},
        {"objects nested past the limit",
         [] {
             // The braces balance and the value is valid, so depth alone is the reason to refuse
             // it.
             std::string s;
             for (int i = 0; i < 200; ++i)
                 s += "{\"a\":";
             return s + "1" + std::string(200, '}');
         }()},
        {"broken", "{\"a\": 1,"},
        {"too large", "[\"" + std::string(size_t(16) << 20, 'x') + "\"]"},
        {"empty", "", u"(0 bytes): empty text"},
    };
    // In the "too large" case the 16 MiB of x gain four bytes of brackets and quotes, which puts
    // the text just past 16 MiB.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        logwriter::ClearLines();
        Json::Value root(Json::objectValue);
        // A marker value: it would vanish if a failed parse cleared or replaced the tree.
        root["kept"] = 7;
        EXPECT_FALSE(core::ParseJsonText(c.text, &root, u"Kinohall.dll", u"Caller"));
        EXPECT_EQ(root["kept"].asInt(), 7);
        auto lines = logwriter::Lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, 3);
        EXPECT_EQ(lines[0].module, u"Kinohall.dll");
        EXPECT_EQ(lines[0].text.rfind(u"[Caller]", 0), 0u);
        EXPECT_EQ(lines[0].text.find(u'\n'), std::u16string::npos) << core::ToUtf8(lines[0].text);
        if (!c.reason.empty()) {
            EXPECT_TRUE(lines[0].text.ends_with(c.reason)) << core::ToUtf8(lines[0].text);
        }
    }
}

TEST(JsonTextTest, TextWithinTheLimitsIsParsed)
{
    Json::Value root;
    std::string deep = std::string(100, '[') + std::string(100, ']');
    ASSERT_TRUE(core::ParseJsonText(deep, &root, u"Kinohall.dll", u"Caller"));
    ASSERT_TRUE(core::ParseJsonText(R"({"a":[1,"b"]})", &root, u"Kinohall.dll", u"Caller"));
    EXPECT_EQ(root["a"][1].asString(), "b");
    std::string reason;
    // Seven bytes fit the limit of 1024, but three nested arrays exceed the depth of 2. The root
    // parsed before must survive, as the last check shows.
    EXPECT_FALSE(core::ParseJsonText("[[[1]]]", &root, u"Kinohall.dll", u"Caller", {1024, 2}, &reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(root["a"][0].asInt(), 1);
}

} // namespace
