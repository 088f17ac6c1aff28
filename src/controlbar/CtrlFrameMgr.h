// CCtrlFrameMgr: keeps the controls of a horizontal control bar that fit its
// width. Controls are registered with a priority; AdjustFrame keeps whole
// priority groups, smallest value first, while their summed width fits and
// hides every group from the first that overflows. Plain entries of priority 0
// are never hidden. An entry may manage itself through a show callback (and a
// width callback); a show callback that moves its entry to another priority
// restarts the fitting, at most kMaxRestarts times per call so that a callback
// that keeps moving cannot hold the UI thread. UI thread only.
#pragma once

#include "com/ComPtr.h"
#include "kp/KP.h"

#include <functional>
#include <string>
#include <vector>

struct FrameManagerEntry
{
    int nPriority = 0;
    BOOL bHidden = FALSE;
    std::function<void(BOOL)> fnShow;
    std::function<int()> fnWidth;
    std::u16string strName;
    CComPtr<IKPFrame> spElement;
    // Identity across re-sorts (a callback may re-sort while the manager walks the entries).
    unsigned uSerial = 0;
};

class CCtrlFrameMgr
{
public:
    // Restarts of one AdjustFrame call before the fitting goes on without them.
    static constexpr int kMaxRestarts = 16;

    CCtrlFrameMgr() = default;
    CCtrlFrameMgr(const CCtrlFrameMgr&) = delete;
    CCtrlFrameMgr& operator=(const CCtrlFrameMgr&) = delete;

    void AddManagedFrame(const std::u16string& strName, IKPFrame* pElement, int nPriority);
    void AddManagedFrame(const std::u16string& strName, IKPFrame* pElement, int nPriority,
                         std::function<void(BOOL)> fnShow, std::function<int()> fnWidth);
    void SetFramePriority(IKPFrame* pElement, int nPriority);
    void SetFrameHidden(IKPFrame* pElement, BOOL bHidden, BOOL bApply);
    int GetFramePriority(IKPFrame* pElement) const;
    // Index of the element's (first) entry in priority order; -1 when it has none.
    int FindFrame(IKPFrame* pElement) const;
    int GetFrameWidth(const FrameManagerEntry& entry) const;
    int SumFrameWidths(const std::vector<IKPFrame*>& vecExclude, BOOL bIncludeHidden) const;
    void AdjustFrame(int nWidth, int nHeight);

    // For tests and owners: the entries in priority order and the priority list.
    const std::vector<FrameManagerEntry>& Entries() const { return m_vecSpManagedObject; }
    const std::vector<int>& Priorities() const { return m_vecPriority; }

private:
    void _AddPriority(int nPriority);
    void _Sort();
    int _IndexOfSerial(unsigned uSerial) const;
    // One fitting pass; returns false when a callback moved its entry (restart wanted).
    bool _MeasureWidth(int nWidth, size_t* pCut, bool bAllowRestart);

    std::vector<FrameManagerEntry> m_vecSpManagedObject;
    std::vector<int> m_vecPriority;
    unsigned m_uNextSerial = 1;
};
