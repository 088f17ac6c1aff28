/*
 * Both reads check the out pointer before anything else and keep nothing between calls.
 */
#include "MediaControlLib/RecorderReads.h"

namespace mediactrl {

HRESULT RecordedCount(size_t count, LONG* plCount)
{
    if (!plCount)
        return E_POINTER;
    *plCount = LONG(count);
    return S_OK;
}

HRESULT RecordedCall(const std::vector<std::u16string>& calls, LONG lIndex, BSTR* pbstrCall)
{
    if (!pbstrCall)
        return E_POINTER;
    *pbstrCall = nullptr;
    // Valid indexes run from 0 to size - 1, so an empty log refuses 0 too.
    if (lIndex < 0 || size_t(lIndex) >= calls.size())
        return E_INVALIDARG;
    *pbstrCall = SysAllocStringView(calls[size_t(lIndex)]);
    return S_OK;
}

} // namespace mediactrl
