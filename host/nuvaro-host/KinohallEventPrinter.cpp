/*
 * Prints the player's close and minimize events as transcript detail lines: the table pairs a
 * dispid with a handler, and the handler formats its one argument.
 */
#include "nuvaro-host/KinohallEventPrinter.h"

#include "Kinohall/IKinohallEvents.h"

namespace host {

CKinohallEventPrinter::CKinohallEventPrinter(CTranscript& transcript)
    : CDispEventSink(DIID__IKinohallEvents), m_transcript(transcript)
{
}

// Built on the first call and then returned by reference, so it may hold nothing that belongs to
// one sink object.
const com::DispTable<CKinohallEventPrinter>& CKinohallEventPrinter::SinkTable()
{
    // The close flag arrives as VT_BOOL carrying 1 or 0; read it as it is.
    static const com::DispTable<CKinohallEventPrinter> table{
        {DISPID_KinohallOnPlayerClose, u"OnPlayerClose", &CKinohallEventPrinter::OnPlayerClose, {VT_BOOL}},
        {DISPID_KinohallOnPlayerMinimize, u"OnPlayerMinimize", &CKinohallEventPrinter::OnPlayerMinimize},
    };
    return table;
}

void CKinohallEventPrinter::OnPlayerClose(SHORT bClose)
{
    // std::to_string takes the SHORT as an int, so the value 1 prints as the digit 1.
    m_transcript.Detail("event OnPlayerClose bClose=" + std::to_string(bClose));
}

void CKinohallEventPrinter::OnPlayerMinimize(LONG emPlayerStatus)
{
    m_transcript.Detail("event OnPlayerMinimize emPlayerStatus=" + std::to_string(emPlayerStatus));
}

} // namespace host
