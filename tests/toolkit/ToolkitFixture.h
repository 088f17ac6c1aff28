// Shared fixture of the toolkit suites: a clean window manager, KP state, host
// stand-ins and assertion records per test, on the manual clock.
#pragma once

#include "BusinessServices/BusinessServicesControl.h"
#include "HostShell/HostShell.h"
#include "HostShell/HostShellControl.h"
#include "core/Clock.h"
#include "core/NRAssert.h"
#include "core/NRTimer.h"
#include "kp/KPStateView.h"
#include "support/KPTestDriver.h"
#include "support/UiStandIns.h"
#include "win/WindowManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

// A derived fixture that overrides SetUp or TearDown must call these versions too, or it loses the
// cleaning and the baselines.
class ToolkitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        khtest::ResetUiStandIns();
        RemoveConfigFiles();
        core::ClearAssertRecords();
        kp::inspect::ClearCalls();
        // Baselines taken after the reset, so leak checks compare with what already existed and
        // not with zero.
        m_nLiveAtStart = kp::inspect::LiveElementCount();
        m_nTimersAtStart = NRTimer::TimerCount();
    }
    void TearDown() override
    {
        // Delivers messages still queued, so that they cannot surface in the next test.
        khtest::KPTestDriver::PumpMessages();
        kp::SetDpiScale(1.0);
        RemoveConfigFiles();
    }

    static void RemoveConfigFiles()
    {
        // Removing a file that does not exist merely fails and the result is ignored, so this can
        // run before and after each test.
        std::remove(hostshell::ConfigFilePath(0).c_str());
        std::remove(hostshell::ConfigFilePath(1).c_str());
    }

    static size_t AssertCount(const std::u16string& expression)
    {
        size_t n = 0;
        for (const auto& r : core::AssertRecords())
            n += r.expression == expression;
        return n;
    }

    // The default -12345 means that the value is not compared. A null element counts calls
    // recorded without one, such as ImageGroupBegin.
    static size_t CallCount(IKPElement* element, const std::string& op, LONG_PTR value = -12345)
    {
        size_t n = 0;
        for (const auto& c : kp::inspect::Calls())
            n += (c.element == element && c.op == op && (value == -12345 || c.value == value));
        return n;
    }

    size_t m_nLiveAtStart = 0;
    size_t m_nTimersAtStart = 0;
    khtest::KPTestDriver m_driver;
};
