// Fixture of the control-window suites: the player fixture (a created player
// window, its media control, host stand-ins on the manual clock) plus readers
// of what the media control received and a way to fire its events.
#pragma once

#include "cinema/player/PlayerFixture.h"
#include "support/HostReports.h"
#include "support/RecordedCalls.h"
#include "support/Variants.h"

class CtrlBarTest : public PlayerTest
{
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        hostshell::ClearPlayerSubWindows();
        CreatePlayer();
        ResetMedia();
    }
    void ResetMedia()
    {
        if (CComQIPtr<IMediaCtrlRecorder> spRec = static_cast<IUnknown*>(m_spMedia.p))
            spRec->Reset();
        logwriter::ClearLines();
    }
    std::vector<std::u16string> Calls() const { return khtest::RecordedCalls(m_spMedia); }
    size_t CountCall(const std::u16string& call) const { return khtest::CountRecordedCalls(m_spMedia, call); }
    // Fires a media-control event; arguments in natural order.
    void Fire(DISPID dispid, const std::vector<CComVariant>& args)
    {
        khtest::FireCtrlEvent(m_spMedia, dispid, args);
    }
    static CComVariant UI4(ULONG v) { return khtest::VariantUI4(v); }
    static CComVariant I4(LONG v) { return khtest::VariantI4(v); }
    // Action reports ("cmd=190&actionid=N") and click reports (element texts) as the host saw them.
    static size_t CountAction(int id)
    {
        const std::u16string want = u"actionid=" + std::u16string(fmt::format(u"{}", id));
        size_t n = 0;
        for (const auto& t : khtest::ReportTexts())
            n += t.size() >= want.size() && t.compare(t.size() - want.size(), want.size(), want) == 0;
        return n;
    }
    static bool HasAction(int id) { return CountAction(id) > 0; }
    static bool HasClickReport(const std::u16string& element)
    {
        for (const auto& e : khtest::EventReports())
            if (e[khtest::kReportElement] == element && e[khtest::kReportAction] == u"click")
                return true;
        return false;
    }
    static bool IsHidden(IKPFrame* f)
    {
        BOOL b = FALSE;
        return f && SUCCEEDED(f->GetHidden(&b)) && b;
    }
    void SizePlayer(LONG cx, LONG cy)
    {
        SetWindowPos(W()->GetHWND(), nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOMOVE);
    }
};
