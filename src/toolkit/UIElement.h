// nu_meta::kp::UIElement: base of every code-built layout (the ui::UI* classes).
// A layout object is made with new, handed out through MakeLayout as a shared
// pointer whose deleter calls Release, built once under a parent with Create,
// and holds its root and its named elements until it is deleted. UI thread only.
//
// Build protocol: Create opens the parent's update batch unless one is open and
// wraps the build in one image-loading group. Each element is built inside a
// CUIElementScope: BeginUpdate, SuspendLayout(1) for frames, SetParent, then the
// layout sets its properties (its name among them) and builds its children inside
// nested scopes; leaving the scope resumes and updates the layout of frames and
// ends the batch. Anonymous elements get names like "__StackPanel_1", counted per
// kind within the layout.
#pragma once

#include "com/ComPtr.h"
#include "kp/KP.h"
#include "toolkit/UtilKP.h"

#include <map>
#include <memory>
#include <string>

namespace nu_meta::kp {

class UIElement
{
public:
    UIElement() = default;
    UIElement(const UIElement&) = delete;
    UIElement& operator=(const UIElement&) = delete;

    // Builds the element tree under pParent (may be null); true when every element was created.
    virtual BOOL Create(IKPElement* pParent);
    // The root element; null until built.
    virtual IKPElement* GetRoot();
    // Deletes the layout object.
    virtual void Release();
    virtual ~UIElement();

protected:
    // The layout's own tree, built root first with pParent as the root's parent.
    virtual BOOL BuildTree(IKPElement* pParent) = 0;

    // "__<kind>_<n>", n counting from 1 per kind within this layout.
    std::u16string AnonymousName(std::u16string_view kind);

    CComPtr<IKPElement> m_pRoot;

private:
    std::map<std::u16string, int, std::less<>> m_anonymousCounts;
};

} // namespace nu_meta::kp

// One element's part of the build protocol (see the header comment).
class CUIElementScope
{
public:
    CUIElementScope(IKPElement* pElement, IKPElement* pParent, INRData* pLayoutParams = nullptr);
    ~CUIElementScope();
    CUIElementScope(const CUIElementScope&) = delete;
    CUIElementScope& operator=(const CUIElementScope&) = delete;

private:
    CComPtr<IKPElement> m_pElement; // the build's reference
    CComPtr<IKPFrame> m_pFrame;
};

namespace ui {

// Layout parameters of a dock panel's child: "attachParam" holding "dock" = side
// (0 left, 1 right, 2 top, 4 the remaining space).
CComPtr<INRData> DockParams(LONG nSide);
// "attachParam" holding "client" = 0.
CComPtr<INRData> ClientParams();

} // namespace ui

// A new layout object held by a shared pointer whose deleter calls Release.
template <class T, class... A> std::shared_ptr<T> MakeLayout(A&&... args)
{
    // When the control block cannot be made, shared_ptr itself runs the deleter.
    return std::shared_ptr<T>(new T(std::forward<A>(args)...), [](T* q) { q->Release(); });
}
