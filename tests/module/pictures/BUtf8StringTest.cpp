/*
 * Checks that CBUtf8String gets and releases its text through two functions looked up by name in a
 * library. Alloc and Free stand in for them and record each pointer in a global list. The library
 * name is static state, so each test sets it again.
 */
#include "module/BUtf8String.h"

#include "win/Library.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

std::vector<char*> g_allocated;
std::vector<char*> g_freed;

char* Alloc(const char* text)
{
    char* p = new char[std::strlen(text) + 1];
    std::strcpy(p, text);
    g_allocated.push_back(p);
    return p;
}
void Free(char* p)
{
    g_freed.push_back(p);
    delete[] p;
}

TEST(BUtf8String, UsesTheFrameworkAllocatorAndFreesThroughIt)
{
    win::PlantLibrary(u"Corbelle.dll", {{"__CBAllocUtf8String", reinterpret_cast<void*>(&Alloc)},
                                        {"__CBFreeUtf8String", reinterpret_cast<void*>(&Free)}});
    CBUtf8String::SetLibraryNameForTests(u"");
    {
        CBUtf8String s("人在看");
        ASSERT_NE(s.Get(), nullptr);
        EXPECT_STREQ(s.Get(), "人在看");
        CBUtf8String none(nullptr);
        EXPECT_EQ(none.Get(), nullptr);
    }
    // Only s reached Alloc, since a null text skips it. Locals are destroyed in reverse order, so
    // the null pointer of none is the first entry in g_freed.
    ASSERT_EQ(g_allocated.size(), 1u);
    // Both strings go to the framework's free function, the null one too.
    EXPECT_EQ(g_freed, (std::vector<char*>{nullptr, g_allocated[0]}));
    win::UnplantLibrary(u"Corbelle.dll");
}

TEST(BUtf8String, WithoutTheFrameworkTheStringsAreNull)
{
    CBUtf8String::SetLibraryNameForTests(u"NoSuchFramework.dll");
    CBUtf8String s("text");
    EXPECT_EQ(s.Get(), nullptr);
    CBUtf8String::SetLibraryNameForTests(u"");
}

} // namespace
