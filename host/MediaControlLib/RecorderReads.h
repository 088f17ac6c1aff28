// Reads of a call record that both host objects of this library answer through
// IMediaCtrlRecorder: the number of entries and one call's text by index.
#pragma once

#include "com/Bstr.h"

#include <string>
#include <vector>

namespace mediactrl {

// E_POINTER without an out pointer.
HRESULT RecordedCount(size_t count, LONG* plCount);
// A copy of call lIndex for the caller to free; E_INVALIDARG (and null) outside the record.
HRESULT RecordedCall(const std::vector<std::u16string>& calls, LONG lIndex, BSTR* pbstrCall);

} // namespace mediactrl
