#include "module/Trace.h"

#include <gtest/gtest.h>

namespace {

constexpr TraceFile Trace{u"src\\module\\TraceTest.cpp"};
constexpr TraceFile HostTrace{u"Src/Host/Part", u"NuvaroMainModule.dll"};

// A line carries the file's fixed source and module, the caller's level, function,
// text verbatim and the line of the call itself (not of the trace header).
TEST(TraceTest, ALineCarriesTheFilesSourceAndTheCallersLine)
{
    logwriter::ClearLines();
    const int nLine = __LINE__ + 1;
    Trace(3, u"CThing::Run", u"[CThing::Run]100% {done}");
    HostTrace(1, u"Other", logwriter::FormatPrintf(u"[%s]n=%d", u"Other", 7));

    const auto lines = logwriter::Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].module, u"Kinohall.dll");
    EXPECT_EQ(lines[0].source, u"src\\module\\TraceTest.cpp");
    EXPECT_EQ(lines[0].level, 3);
    EXPECT_EQ(lines[0].line, nLine);
    EXPECT_EQ(lines[0].function, u"CThing::Run");
    EXPECT_EQ(lines[0].text, u"[CThing::Run]100% {done}");
    EXPECT_EQ(lines[1].module, u"NuvaroMainModule.dll");
    EXPECT_EQ(lines[1].source, u"Src/Host/Part");
    EXPECT_EQ(lines[1].line, nLine + 1);
    EXPECT_EQ(lines[1].text, u"[Other]n=7");
}

} // namespace
