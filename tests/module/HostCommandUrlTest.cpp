// The host command builder: each text value stays one value of the command,
// numbers are decimal, verbatim text goes in as given.
#include "module/HostCommandUrl.h"

#include "com/Bstr.h"

#include <gtest/gtest.h>

namespace {

TEST(HostCommandUrlTest, TextValuesAreFormEncodedAndNumbersDecimal)
{
    EXPECT_EQ(u"nuvaro://sso/roomid=r1&openKinohallPlayer=1",
              HostCommandUrl(u"nuvaro://sso/roomid={}&openKinohallPlayer=1", u"r1"));
    // A value cannot end itself or add a key.
    EXPECT_EQ(
        u"nuvaro://sso/videoid=v1%26command%3Dx+y&start=-5",
        HostCommandUrl(u"nuvaro://sso/videoid={}&start={}", std::u16string(u"v1&command=x y"), LONG(-5)));
    EXPECT_EQ(
        u"nuvaro://x/a=%E4%B8%AD&b=4294967295&c=-_.*",
        HostCommandUrl(u"nuvaro://x/a={}&b={}&c={}", std::u16string_view(u"中"), UINT(0xFFFFFFFF), u"-_.*"));
    // A null BSTR is an empty value; a CComBSTR goes in as its text.
    CComBSTR bstrId(u"a/b");
    EXPECT_EQ(u"nuvaro://sso/cid=&vid=a%2Fb",
              HostCommandUrl(u"nuvaro://sso/cid={}&vid={}", BSTR(nullptr), bstrId));
}

TEST(HostCommandUrlTest, VerbatimTextIsNotEncoded)
{
    const std::u16string strExpansion = u"pid=1&mid=2";
    EXPECT_EQ(u"nuvaro://sso/pid=1&mid=2&sid=s%261",
              HostCommandUrl(u"nuvaro://sso/{}&sid={}", HostCommandVerbatim{strExpansion}, u"s&1"));
    EXPECT_EQ(u"nuvaro://repairDirver/type=2", HostCommandUrl(u"nuvaro://repairDirver/type=2"));
}

} // namespace
