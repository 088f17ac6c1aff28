// For code that keeps a value for the life of the process on first use: the
// check runs in a fresh copy of the test program (GoogleTest starts it again
// with only the current test, which runs its set-up and then the check), so
// what earlier tests of the same program left behind cannot decide the result.
// The check returns what it saw; the copy fails when that differs from expected.
#pragma once

#include "core/Utf.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace khtest {

template <class Check> void ExpectInFreshProcess(const std::u16string& expected, Check check)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::u16string seen = check();
            if (seen != expected) {
                std::fprintf(stderr, "expected:\n%s\nseen:\n%s\n", core::ToUtf8(expected).c_str(),
                             core::ToUtf8(seen).c_str());
                std::fflush(stderr);
                std::_Exit(1);
            }
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace khtest
