// The launch command's key index against the host's text search it replaces:
// on the fuzz corpus, the test commands and generated texts, every key the
// parser asks for must give the same answer and value.
#include "module/LaunchKeyIndex.h"

#include "NuvaroBase/NuvaroBase.h"
#include "core/Utf.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace {

// Starts from the parser's own key list, so a key added there is compared without a change here.
std::vector<std::u16string> ParserKeys()
{
    std::vector<std::u16string> keys(std::begin(launchkeys::kKeys), std::end(launchkeys::kKeys));
    // shapes the index does not split on, which must still answer as the search does
    for (std::u16string odd : {u"a-b=", u"&&x=", u"=", u"vid", u"", u"pg_type=", u"&vid=", u"/loop="})
        keys.push_back(odd);
    return keys;
}

// Gathers hand-written texts with repeated, nested and empty keys, the corpus files, and 2000
// generated texts.
std::vector<std::u16string> CorpusTexts()
{
    std::vector<std::u16string> texts = {
        u"nuvaro://sso/videoid=v1&tvid=t2&vid=v3&&loop=1&page=loop",
        u"nuvaro://sso/redirect=http://x/?vid=inner&vid=outer",
        u"nuvaro://sso/vid=vid=3&vid=4&_vid=5&a-vid=6",
        u"vid=&vid=x&pid=1/pid=2&pid=3",
        u"nuvaro://toast/msg=a&b&duration=x&&&&=&",
        u"",
    };
    // The iterator throws when the directory is missing, so a lost corpus fails the test instead
    // of quietly shrinking it.
    for (auto& entry : std::filesystem::directory_iterator(KH_FUZZ_DIR "/launch_corpus")) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        texts.push_back(core::FromUtf8(bytes.str()));
    }
    // Texts stitched from key fragments and separators, so keys meet at every boundary.
    const std::u16string pieces[] = {
        u"vid", u"tvid",   u"=",    u"&",          u"/",    u"pid",     u"_",   u"loop",    u"://",
        u":",   u"nuvaro", u"sso/", u"switchRole", u"1",    u"%26",     u"url", u"minipay", u"startpos",
        u"-",   u"  ",     u"sso/", u"page",       u"name", u"img_url", u"中"};
    // The fixed seed and the plain remainder give the same texts on each run and platform; a
    // standard distribution could differ between libraries.
    std::mt19937 rng(7);
    for (int n = 0; n < 2000; ++n) {
        std::u16string t;
        // Between 0 and 23 pieces, so empty texts occur as well.
        int count = int(rng() % 24);
        for (int k = 0; k < count; ++k)
            t += pieces[rng() % std::size(pieces)];
        texts.push_back(t);
    }
    return texts;
}

TEST(LaunchKeyIndex, AnswersEveryParserKeyAsTheTextSearchDoes)
{
    size_t compared = 0;
    for (const std::u16string& text : CorpusTexts()) {
        CLaunchKeyIndex index(text);
        for (const std::u16string& key : ParserKeys()) {
            // Both outputs start from the same marker, so the comparison also covers what a failed
            // lookup does to its output: leaving it alone or clearing it.
            std::u16string expected = u"untouched", actual = u"untouched";
            bool bExpected = base::GetKeyValue(text, key, expected);
            bool bActual = index.Get(LaunchKey(key), actual);
            ASSERT_EQ(bActual, bExpected) << core::ToUtf8(key) << " in " << core::ToUtf8(text);
            ASSERT_EQ(actual, expected) << core::ToUtf8(key) << " in " << core::ToUtf8(text);
            // Only a key that brings its own separator can be compared with a raw find. Without
            // one, find could stop inside a longer key, as "vid=" does within "tvid=". The empty
            // key is excluded before its first character is read.
            if (!key.empty() && (key[0] == u'&' || key[0] == u'/')) {
                ASSERT_EQ(index.Find(LaunchKey(key)), text.find(key))
                    << core::ToUtf8(key) << " in " << core::ToUtf8(text);
            }
            ++compared;
        }
    }
    // Guards against a loop that compared next to nothing; the generated texts alone give several
    // keys each.
    EXPECT_GT(compared, 2000u);
}

TEST(LaunchKeyIndex, ContainsAnswersAsASubstringSearch)
{
    // The empty probe is expected in every text, the empty one included, because find returns 0
    // for it.
    const std::u16string_view probes[] = {u"nuvaro://sso/",
                                          u"nuvaroex://sso/",
                                          u"nuvaro://playlocal/",
                                          u"morlette://sso/",
                                          u"nuvaro://toast/",
                                          u"startpos=",
                                          u"switchRole=",
                                          u"://",
                                          u"vid=",
                                          u"=",
                                          u"&",
                                          u"x",
                                          u""};
    std::vector<std::u16string> texts = CorpusTexts();
    // Near misses beside real hits: this text has "startpos=" inside a longer word but
    // "switchRole" without its equals sign.
    texts.push_back(u"a://b nuvaro://sso/ xstartpos==&switchRole");
    // The first scheme has one slash too many and the exact one comes later, so a search that
    // gives up after the first candidate fails here.
    texts.push_back(u"nuvaro:///sso/&redirect=nuvaro://sso/&startpos");
    for (const std::u16string& text : texts) {
        CLaunchKeyIndex index(text);
        for (std::u16string_view probe : probes) {
            const bool bExpected = text.find(probe) != std::u16string::npos;
            ASSERT_EQ(index.Contains(probe), bExpected)
                << core::ToUtf8(probe) << " in " << core::ToUtf8(text);
            // The presence texts are answered from the index's own pass.
            ASSERT_EQ(index.Has(LaunchText(probe)), bExpected)
                << core::ToUtf8(probe) << " in " << core::ToUtf8(text);
        }
    }
}

} // namespace
