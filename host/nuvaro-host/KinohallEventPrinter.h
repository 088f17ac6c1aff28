// A host sink on the cinema model's _IKinohallEvents that prints every event
// to the transcript. Lives inside the host object; advised and unadvised by it.
#pragma once

#include "com/DispEventSink.h"
#include "nuvaro-host/Transcript.h"

namespace host {

class CKinohallEventPrinter : public com::CDispEventSink<CKinohallEventPrinter>
{
public:
    explicit CKinohallEventPrinter(CTranscript& transcript);

    // dispid 1: VT_BOOL whose value is 1 (closed) or 0 (hidden).
    void OnPlayerClose(SHORT bClose);
    // dispid 2: VT_I4 player status.
    void OnPlayerMinimize(LONG emPlayerStatus);

    static const com::DispTable<CKinohallEventPrinter>& SinkTable();

private:
    CTranscript& m_transcript;
};

} // namespace host
