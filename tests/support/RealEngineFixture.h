// A fixture (Base) run on the real web engine: the engine is installed as the
// default before Base's set-up (skipped without a browser, failed in CI), pages
// come from loopback servers on the white list, and the engine is stopped after
// Base's teardown. The clock stays Base's.
#pragma once

#include "platform/webengine/WebEngineTestSupport.h"

#include "BusinessServices/BusinessWebControl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wetest {

template <class Base> class OnRealEngine : public Base
{
protected:
    void SetUp() override
    {
        WE_REQUIRE_BROWSER();
        ASSERT_TRUE(webengine::InstallAsDefault());
        m_bInstalled = true;
        Base::SetUp();
        businesswebcontrol::SetWhiteList({u"127.0.0.1"});
    }
    // False when the case was skipped or its set-up failed: the derived set-up stops.
    bool Ready() const
    {
        return m_bInstalled && !::testing::Test::HasFatalFailure() && !::testing::Test::IsSkipped();
    }
    void TearDown() override
    {
        if (!m_bInstalled)
            return;
        Base::TearDown();
        webengine::Uninstall();
        PumpFor(50); // an element's engine goes on a later loop turn
        webengine::Shutdown();
    }
    // Whether the frame's owner heard a call that starts with prefix.
    template <class String> bool OwnerHeard(const String& prefix) const
    {
        for (const auto& call : this->m_owner.calls)
            if (call.rfind(prefix, 0) == 0)
                return true;
        return false;
    }

    bool m_bInstalled = false;
    LoopbackServer m_server;
};

} // namespace wetest
