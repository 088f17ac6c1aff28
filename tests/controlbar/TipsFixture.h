// Shared fixture of the tips suites: a shown player window (1000 x 600 at
// 100, 50) with a "PlayerContainer" frame filling it, a provider the test sets,
// the host stand-ins reset and a picture cache of the test's own, on the
// manual clock.
#pragma once

#include "toolkit/ToolkitFixture.h"

#include "DataServiceLib/PictureServiceControl.h"
#include "NuvaroBase/NuvaroBase.h"
#include "controlbar/IPlayerTipsInfoProvider.h"
#include "log/LogWriter.h"
#include "support/LogSearch.h"
#include "toolkit/UIElement.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

struct FakeTipsInfoProvider : IPlayerTipsInfoProvider
{
    BOOL IsRightPanelShow() override { return bRightPanel; }
    void GetRightPanelSize(SIZE* pSize) override
    {
        if (pSize)
            *pSize = rightPanel;
    }
    BOOL IsFullScreen() override { return bFullScreen; }

    BOOL bRightPanel = FALSE;
    SIZE rightPanel{0, 0};
    BOOL bFullScreen = FALSE;
};

class TipsTest : public ToolkitTest
{
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        logwriter::ClearLines();
        base::SetOnLine(TRUE);
        static std::atomic<int> serial{0};
        const char* tmp = std::getenv("KH_TEST_TMP");
        m_strCache = (std::filesystem::path(tmp ? tmp : "/tmp") / "tipscache" /
                      (std::to_string(::getpid()) + "-" + std::to_string(++serial)))
                         .string();
        std::filesystem::remove_all(m_strCache);
        picture_service::SetCacheFolder(m_strCache);

        ASSERT_TRUE(Util::KP::CreateWnd(&m_spPlayer));
        m_spPlayer->SetSize(1000, 600);
        ASSERT_TRUE(Util::KP::CreateFrame(&m_spContainer));
        m_spContainer->SetParent(m_spPlayer, nullptr);
        Util::KP::SetAlignment(m_spContainer, 18);
        m_spContainer->SetName(CComBSTR(u"PlayerContainer"));
        m_spPlayer->ShowWindow(SW_SHOW);
        m_spPlayer->GetHostHwnd(&m_hPlayer);
        SetWindowPos(m_hPlayer, nullptr, 100, 50, 1000, 600, SWP_NOZORDER | SWP_NOACTIVATE);
        m_spPlayer->EnsureLayout();
    }
    void TearDown() override
    {
        picture_service::WaitIdle(10000);
        core::RunPending();
        if (m_spPlayer)
            m_spPlayer->Destroy();
        m_spContainer.Release();
        m_spPlayer.Release();
        std::filesystem::remove_all(m_strCache);
        ToolkitTest::TearDown();
    }

    // The frame that tips windows are built under.
    IKPFrame* PlayerFrame() { return m_spPlayer; }

    // Lets picture downloads finish, then runs their UI-thread answers.
    static void FinishDownloads()
    {
        ASSERT_TRUE(picture_service::WaitIdle(10000));
        core::RunPending();
    }
    // Makes the URL's picture a cache hit: the service answers before RequestPic returns.
    static std::u16string PlantCachedPicture(const std::u16string& strUrl)
    {
        std::string file = picture_service::CacheFileFor(strUrl);
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        FILE* f = std::fopen(file.c_str(), "wb");
        if (f) {
            std::fputs("picture", f);
            std::fclose(f);
        }
        return core::FromUtf8(file);
    }

    static RECT WindowRectOf(HWND hWnd)
    {
        RECT rc{0, 0, 0, 0};
        ::GetWindowRect(hWnd, &rc);
        return rc;
    }

    FakeTipsInfoProvider m_provider;
    CComPtr<IKPNormalWindow> m_spPlayer;
    CComPtr<IKPFrame> m_spContainer;
    HWND m_hPlayer = nullptr;
    std::string m_strCache;
};
