/*
 * Fits a bar's controls to a width using two lists kept in step by _Sort: the entries, ordered by
 * priority, and the distinct priority values that delimit groups. AdjustFrame has _MeasureWidth
 * walk the groups and return a cut index, then applies visibility on both sides of it. Show
 * callbacks run in both phases and may re-enter the manager to change priorities. So an index or
 * reference into the entries must not be relied on across a callback, and the serial number is
 * used to find an entry again.
 */
#include "controlbar/CtrlFrameMgr.h"

#include "module/Trace.h"

#include <algorithm>

namespace {

// The manager's lines belong to the host's main module.
constexpr TraceFile Trace{u"Src/KPNuvaro/CtrlBar/CtrlFrameMgr", u"NuvaroMainModule.dll"};

} // namespace

void CCtrlFrameMgr::AddManagedFrame(const std::u16string& strName, IKPFrame* pElement, int nPriority)
{
    // Null callbacks make this a plain entry: the manager measures the element and sets its
    // visibility directly.
    AddManagedFrame(strName, pElement, nPriority, nullptr, nullptr);
}

void CCtrlFrameMgr::AddManagedFrame(const std::u16string& strName, IKPFrame* pElement, int nPriority,
                                    std::function<void(BOOL)> fnShow, std::function<int()> fnWidth)
{
    FrameManagerEntry entry;
    entry.nPriority = nPriority;
    entry.fnShow = std::move(fnShow);
    entry.fnWidth = std::move(fnWidth);
    entry.strName = strName;
    entry.spElement = pElement;
    // Serials are handed out in registration order and stay with the entry when sorting moves it.
    entry.uSerial = m_uNextSerial++;
    m_vecSpManagedObject.push_back(std::move(entry));
    _AddPriority(nPriority);
    _Sort();
}

// Re-sorts at once, so entry positions obtained earlier no longer hold. A show callback may call
// this during fitting.
void CCtrlFrameMgr::SetFramePriority(IKPFrame* pElement, int nPriority)
{
    for (auto& entry : m_vecSpManagedObject) {
        if (entry.spElement && entry.spElement.p == pElement) {
            entry.nPriority = nPriority;
            break;
        }
    }
    _AddPriority(nPriority);
    _Sort();
}

// The entry's flag takes a plain element out of the fitting: it adds no width and AdjustFrame does
// not reveal it. With bApply FALSE only the flag changes and the element keeps its present
// visibility.
void CCtrlFrameMgr::SetFrameHidden(IKPFrame* pElement, BOOL bHidden, BOOL bApply)
{
    if (!pElement || m_vecSpManagedObject.empty())
        return;
    for (auto& entry : m_vecSpManagedObject) {
        if (entry.spElement.p == pElement) {
            entry.bHidden = bHidden;
            break;
        }
    }
    if (bApply)
        pElement->SetHidden(bHidden);
}

// Gives -1 for an element without an entry. The loop runs to the end, so with several entries for
// one element the last in priority order decides.
int CCtrlFrameMgr::GetFramePriority(IKPFrame* pElement) const
{
    int nPriority = -1;
    for (const auto& entry : m_vecSpManagedObject) {
        if (entry.spElement && entry.spElement.p == pElement)
            nPriority = entry.nPriority;
    }
    return nPriority;
}

int CCtrlFrameMgr::FindFrame(IKPFrame* pElement) const
{
    if (!pElement)
        return -1;
    for (size_t i = 0; i < m_vecSpManagedObject.size(); ++i)
        if (m_vecSpManagedObject[i].spElement.p == pElement)
            return static_cast<int>(i);
    return -1;
}

// A width callback takes precedence over the element's own size. Otherwise the horizontal margins
// count too: a 40 wide element with margins 4 and 6 takes 50.
int CCtrlFrameMgr::GetFrameWidth(const FrameManagerEntry& entry) const
{
    if (entry.fnWidth)
        return entry.fnWidth();
    if (!entry.spElement)
        return 0;
    SIZE size{0, 0};
    RECT margin{0, 0, 0, 0};
    entry.spElement->GetSize(&size);
    entry.spElement->GetMargin(&margin);
    return static_cast<int>(size.cx + margin.left + margin.right);
}

// Entries flagged bHidden are skipped whatever bIncludeHidden says. That argument concerns only
// the element's own state, for instance a control that AdjustFrame hid for lack of room.
int CCtrlFrameMgr::SumFrameWidths(const std::vector<IKPFrame*>& vecExclude, BOOL bIncludeHidden) const
{
    int nSum = 0;
    for (const auto& entry : m_vecSpManagedObject) {
        if (!entry.spElement || entry.bHidden)
            continue;
        if (std::find(vecExclude.begin(), vecExclude.end(), entry.spElement.p) != vecExclude.end())
            continue;
        if (!bIncludeHidden) {
            BOOL bElementHidden = FALSE;
            entry.spElement->GetHidden(&bElementHidden);
            if (bElementHidden)
                continue;
        }
        nSum += GetFrameWidth(entry);
    }
    return nSum;
}

void CCtrlFrameMgr::AdjustFrame(int nWidth, int /*nHeight*/)
{
    if (m_vecSpManagedObject.empty()) {
        Trace(3, u"CCtrlFrameMgr::AdjustFrame", u"[CCtrlFrameMgr::AdjustFrame]m_vecSpManagedObject is empty");
        return;
    }
    // Without a positive width nothing is fitted and the present visibility stays.
    if (nWidth <= 0)
        return;

    size_t nCut = 0;
    int nRestarts = 0;
    for (;;) {
        // After kMaxRestarts restarts the next pass forbids them. Such a pass always returns true,
        // which ends the loop.
        bool bAllowRestart = nRestarts < kMaxRestarts;
        if (_MeasureWidth(nWidth, &nCut, bAllowRestart))
            break;
        ++nRestarts;
        if (nRestarts == kMaxRestarts)
            Trace(3, u"CCtrlFrameMgr::AdjustFrame",
                  u"[CCtrlFrameMgr::AdjustFrame]priority keeps changing, fitting without restart");
    }

    // Entries before the cut fit. Callback entries are left out here because _MeasureWidth has
    // already called them with FALSE.
    for (size_t i = 0; i < nCut && i < m_vecSpManagedObject.size(); ++i) {
        const auto& entry = m_vecSpManagedObject[i];
        if (!entry.fnShow && entry.spElement && !entry.bHidden)
            entry.spElement->SetHidden(FALSE);
    }
    // From the cut on, callbacks receive TRUE, so their argument tells the entry to give way, not
    // to appear. Plain entries of priority 0 are left as they are, even when the first group alone
    // is too wide.
    for (size_t i = nCut; i < m_vecSpManagedObject.size(); ++i) {
        auto& entry = m_vecSpManagedObject[i];
        if (entry.fnShow) {
            // Calling a copy keeps the function object alive while a re-sort moves the stored one.
            auto fn = entry.fnShow; // the callback may re-sort the entries
            fn(TRUE);
        } else if (entry.spElement && entry.nPriority != 0) {
            entry.spElement->SetHidden(TRUE);
        }
    }
}

// Adds up widths group by group and sets the cut to the start of the first group that overflows.
// For widths 100 and 50 at priority 0, 80 at 1 and 60 at 2 in a bar of 250, the sums are 150, 230
// and 290, so the cut is index 3. A sum equal to the width still fits. When it returns false, pCut
// is not written.
bool CCtrlFrameMgr::_MeasureWidth(int nWidth, size_t* pCut, bool bAllowRestart)
{
    int nSum = 0;
    size_t nStart = 0;
    for (size_t i = 0; i < m_vecPriority.size(); ++i) {
        size_t nCount = m_vecSpManagedObject.size();
        if (nStart >= nCount)
            break;
        // The group ends where the first entry of the next priority begins; the last group runs to
        // the end of the list.
        size_t nEnd = nCount;
        if (i + 1 < m_vecPriority.size()) {
            int nNext = m_vecPriority[i + 1];
            for (size_t k = 0; k < nCount; ++k) {
                if (m_vecSpManagedObject[k].nPriority == nNext) {
                    nEnd = k;
                    break;
                }
            }
        }
        // An entry that moved back into an earlier group can leave the end before the start.
        nEnd = std::max(nEnd, nStart);
        for (size_t k = nStart; k < nEnd; ++k) {
            const auto& entry = m_vecSpManagedObject[k];
            if (!entry.bHidden && !entry.fnShow)
                nSum += GetFrameWidth(entry);
        }
        // Serials are gathered before any callback runs, since a callback may reorder the entries
        // being walked.
        std::vector<unsigned> vecSelf;
        for (size_t k = nStart; k < nEnd; ++k) {
            const auto& entry = m_vecSpManagedObject[k];
            if (!entry.bHidden && entry.fnShow)
                vecSelf.push_back(entry.uSerial);
        }
        for (unsigned uSerial : vecSelf) {
            int nIndex = _IndexOfSerial(uSerial);
            if (nIndex < 0)
                continue;
            int nBefore = m_vecSpManagedObject[nIndex].nPriority;
            auto fn = m_vecSpManagedObject[nIndex].fnShow;
            // The callback runs before measuring, so the width read below is the one the entry has
            // after it was told to show itself.
            fn(FALSE);
            nIndex = _IndexOfSerial(uSerial);
            if (nIndex < 0)
                continue;
            // A changed priority makes the groups summed so far unreliable, so the pass is
            // abandoned. With restarts forbidden, the width is counted in the current group
            // instead.
            if (m_vecSpManagedObject[nIndex].nPriority != nBefore && bAllowRestart)
                return false;
            nSum += GetFrameWidth(m_vecSpManagedObject[nIndex]);
        }
        if (nSum > nWidth) {
            *pCut = nStart;
            return true;
        }
        nStart = nEnd;
    }
    *pCut = m_vecSpManagedObject.size();
    return true;
}

void CCtrlFrameMgr::_AddPriority(int nPriority)
{
    m_vecPriority.push_back(nPriority);
}

void CCtrlFrameMgr::_Sort()
{
    // The stable sort keeps registration order among entries of equal priority that were added one
    // after another.
    std::stable_sort(
        m_vecSpManagedObject.begin(), m_vecSpManagedObject.end(),
        [](const FrameManagerEntry& a, const FrameManagerEntry& b) { return a.nPriority < b.nPriority; });
    std::sort(m_vecPriority.begin(), m_vecPriority.end());
    // std::unique drops only adjacent duplicates, so the list must be sorted first.
    m_vecPriority.erase(std::unique(m_vecPriority.begin(), m_vecPriority.end()), m_vecPriority.end());
}

int CCtrlFrameMgr::_IndexOfSerial(unsigned uSerial) const
{
    for (size_t k = 0; k < m_vecSpManagedObject.size(); ++k) {
        if (m_vecSpManagedObject[k].uSerial == uSerial)
            return static_cast<int>(k);
    }
    return -1;
}
