#include "module/WebResultBag.h"

#include "com/Bstr.h"
#include "core/Utf.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

std::string BstrText(const WebResultBag& bag)
{
    BSTR b = WebResultBagToBstr(bag);
    std::string s = core::ToUtf8(BstrView(b));
    SysFreeString(b);
    return s;
}

TEST(WebResultBagTest, ConstructorsAndClear)
{
    EXPECT_EQ(BstrText(WebResultBag()), R"({"code":0})");
    EXPECT_EQ(BstrText(WebResultBag(5, u"done")), R"({"code":5,"msg":"done"})");
    EXPECT_EQ(BstrText(WebResultBag(-1, u"not found")), R"({"code":-1,"msg":"not found"})");
    WebResultBag cleared(3, u"x");
    cleared.Clear();
    EXPECT_EQ(BstrText(cleared), "null");
    cleared.mapBool["device"] = true;
    EXPECT_EQ(BstrText(cleared), R"({"device":true})");
}

TEST(WebResultBagTest, EveryMapWritesItsTypeInKeyOrder)
{
    WebResultBag bag;
    bag.mapWString["w"] = u"wide";
    bag.mapString["s"] = "narrow";
    bag.mapInt["i"] = INT32_MIN;
    bag.mapUInt["u"] = UINT32_MAX;
    bag.mapDouble["d"] = 1.5;
    bag.mapBool["b"] = false;
    bag.mapBag["nested"].mapString["k"] = "v";
    bag.mapWStringSet["set"] = {u"b", u"a"};
    bag.mapStringList["sl"] = {"z", "y"};
    bag.mapIntList["il"] = {3, -1};
    bag.mapUIntList["ul"] = {4294967295u};
    bag.mapBagList["bl"] = {WebResultBag(), WebResultBag(1, u"m")};
    bag.mapNull["n"] = 0;
    bag.mapIntList["empty"] = {};
    EXPECT_EQ(BstrText(bag),
              R"({"b":false,"bl":[{"code":0},{"code":1,"msg":"m"}],"code":0,"d":1.5,)"
              R"("empty":[],"i":-2147483648,"il":[3,-1],"n":null,"nested":{"code":0,"k":"v"},)"
              R"("s":"narrow","set":["a","b"],"sl":["z","y"],"u":4294967295,"ul":[4294967295],)"
              R"("w":"wide"})");
}

TEST(WebResultBagTest, LaterMapsWinForTheSameKey)
{
    WebResultBag bag;
    bag.mapNull["code"] = 0;
    EXPECT_EQ(BstrText(bag), R"({"code":null})");
    bag.mapWString["k"] = u"w";
    bag.mapString["k"] = "s";
    EXPECT_EQ(BstrText(bag), R"({"code":null,"k":"s"})");
    bag.mapStringList["code"] = {"x"};
    EXPECT_EQ(BstrText(bag), R"({"code":["x"],"k":"s"})");
}

TEST(WebResultBagTest, TextIsUtf8AndEscapedOnlyWhereJsonMust)
{
    WebResultBag bag;
    bag.mapWString["msg"] = u"影厅 \"q\" \\ \n\t\x01";
    bag.mapString["bad"] = "a\xFF"
                           "b"; // not UTF-8: replaced, the JSON stays valid
    bag.mapWString["lone"] = std::u16string(1, char16_t(0xD800));
    std::string json = WebResultBagToJson(bag);
    EXPECT_EQ(json, "{\"bad\":\"a\xEF\xBF\xBD"
                    "b\",\"code\":0,\"lone\":\"\xEF\xBF\xBD\","
                    "\"msg\":\"\xE5\xBD\xB1\xE5\x8E\x85 \\\"q\\\" \\\\ \\n\\t\\u0001\"}");
    EXPECT_TRUE(core::IsValidUtf8(json));
    EXPECT_EQ(BstrText(bag), json);
}

TEST(WebResultBagTest, NumbersAsTheWriterFormatsThem)
{
    WebResultBag bag;
    bag.mapInt.clear();
    bag.mapDouble["a"] = 0.1;
    bag.mapDouble["b"] = -2.0;
    bag.mapDouble["c"] = NAN;
    bag.mapDouble["d"] = INFINITY;
    EXPECT_EQ(WebResultBagToJson(bag), R"({"a":0.10000000000000001,"b":-2.0,"c":null,"d":1e+9999})");
}

TEST(WebResultBagTest, CopiesAreIndependent)
{
    WebResultBag a(1, u"a");
    WebResultBag b = a;
    b.mapInt["code"] = 2;
    a = b;
    b.mapWString["msg"] = u"b";
    EXPECT_EQ(BstrText(a), R"({"code":2,"msg":"a"})");
    EXPECT_EQ(BstrText(b), R"({"code":2,"msg":"b"})");
}

} // namespace
