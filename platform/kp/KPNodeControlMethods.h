// CKPNode's methods of the control kinds: buttons and menu items, texts, radio groups,
// images, panels, the slider and menus (each group names the source that defines it).
// Declarations only: included inside CKPNode's class body in KPNode.h, and nowhere else.

// IKPButton / IKPMenuItem: texts in KPNodeText.cpp, images and states in KPNodeButton.cpp,
// icon, sub-menu and separator in KPNodeMenu.cpp
STDMETHOD(SetText)(BSTR bstrText, BOOL bRedraw) override;
// STDMETHOD declares a virtual method returning HRESULT, so results travel through the pointer
// argument. With override, a signature that drifts from its interface stops compiling.
STDMETHOD(GetText)(BSTR* pbstrText) override;
STDMETHOD(SetTextColor)(DWORD argb) override;
STDMETHOD(SetLookTextColor)(LONG nLook, DWORD argb) override;
STDMETHOD(SetFont)(IKPFont* pFont) override;
// This and the other image-object setters up to SetIconPressed each fill their own slot, so
// setting the normal image does not supply the hover or pressed one.
STDMETHOD(SetBkImageNormal)(IKPImage* pImage) override;
STDMETHOD(SetBkImageHover)(IKPImage* pImage) override;
STDMETHOD(SetBkImagePressed)(IKPImage* pImage) override;
// Checked images have slots of their own; setting one leaves the unchecked image in place.
STDMETHOD(SetCheckedBkImageNormal)(IKPImage* pImage) override;
STDMETHOD(SetCheckedBkImageHover)(IKPImage* pImage) override;
STDMETHOD(SetCheckedBkImagePressed)(IKPImage* pImage) override;
STDMETHOD(SetIconNormal)(IKPImage* pImage) override;
STDMETHOD(SetIconHover)(IKPImage* pImage) override;
STDMETHOD(SetIconPressed)(IKPImage* pImage) override;
// Values below 1 are raised to 1.
STDMETHOD(SetStateCount)(LONG nStates) override;
// Accepts any number, even one beyond the state count, and raises no event. Use this rather than
// SetCheck when a button has more than two states.
STDMETHOD(SetCheckState)(LONG nState) override;
// Returns the raw number, where GetCheck reduces it to TRUE or FALSE.
STDMETHOD(GetCheckState)(LONG* pnState) override;
// Stores the text only; no layout is requested, since the tip is not part of the button's measured
// content.
STDMETHOD(SetCheckedToolTip)(BSTR bstrTip) override;
// Each of the three pair options is passed on as one two-number value under its own name, so a
// caller has to supply both numbers every time.
STDMETHOD(SetPairOptionA)(LONG a, LONG b) override;
STDMETHOD(SetPairOptionB)(LONG a, LONG b) override;
STDMETHOD(SetPairOptionC)(LONG a, LONG b) override;
STDMETHOD(SetButtonIntOption)(LONG nValue) override;
STDMETHOD(SetIcon)(BSTR bstrPath) override;
STDMETHOD(SetIconBox)(LONG cx, LONG cy) override;
STDMETHOD(SetItemFlag)(LONG nFlag) override;
STDMETHOD(SetSubMenu)(IKPMenu* pSubMenu) override;
STDMETHOD(SetSeparator)(BOOL bSeparator) override;

// IKPCheckButton, IKPStatic, IKPRichStatic, IKPEdit, IKPComboBox (KPNodeText.cpp, KPNodeButton.cpp)
STDMETHOD(SetText)(BSTR bstrText) override;
STDMETHOD(SetTextOffset)(LONG nOffset) override;
// Takes paths directly, unlike the button setters that take image objects, and replaces the whole
// set of six in one call with a single layout request.
STDMETHOD(SetImages)
(BSTR normal, BSTR hover, BSTR pressed, BSTR checkedNormal, BSTR checkedHover, BSTR checkedPressed) override;
// Works on the same field as SetCheckState. It does not enforce a single choice in a radio group;
// SetSelectedName does.
STDMETHOD(SetCheck)(BOOL bChecked) override;
// Any non-zero state counts as checked, so states 1 and 2 both read as TRUE.
STDMETHOD(GetCheck)(BOOL* pbChecked) override;
STDMETHOD(SetTextMaxWidth)(LONG cx) override;
STDMETHOD(SetTextOptionA)(BOOL bValue) override;
STDMETHOD(SetTextOptionB)(BOOL bValue) override;
STDMETHOD(Clear)() override;
STDMETHOD(AddText)(BSTR bstrText, DWORD argb, IKPFont* pFont, BSTR bstrStyle, BSTR bstrCursor) override;
STDMETHOD(AddLink)
(BSTR bstrText, IKPFont* pFont, DWORD argbNormal, DWORD argbHover, DWORD argbPressed, BSTR bstrName,
 BSTR bstrCursor) override;
STDMETHOD(SetOption290)(BOOL bValue) override;

// IKPRadioButtonGroup (KPNodeButton.cpp)
STDMETHOD(GetSelectedName)(BSTR* pbstrName) override;
// Selects by exact name and clears the other check buttons under the group. Returns S_FALSE, with
// the selection unchanged, when no check button has that name.
STDMETHOD(SetSelectedName)(BSTR bstrName) override;

// IKPImageStatic, IKPPicture, IKPGifAnimation (KPNodeImage.cpp)
STDMETHOD(SetImage)(BSTR bstrPath) override;
STDMETHOD(GetImage)(BSTR* pbstrPath) override;
STDMETHOD(SetImageObject)(IKPImage* pImage) override;
STDMETHOD(SetImageOption)(LONG nValue) override;
STDMETHOD(SetImageFlag)(LONG nValue) override;
STDMETHOD(SetImageValue)(LONG nValue) override;
STDMETHOD(SetPicture)(BSTR bstrPath) override;
STDMETHOD(SetOption296)(BOOL bValue) override;
STDMETHOD(SetGifPath)(BSTR bstrPath) override;
STDMETHOD(Play)(BOOL bPlay) override;

// IKPStackPanel, IKPDockPanel (KPNodePanel.cpp)
STDMETHOD(SetOrientation)(LONG nOrientation) override;
STDMETHOD(GetOrientation)(LONG* pnOrientation) override;
STDMETHOD(SetChildOrder)(IKPFrame* pChild, LONG nIndex) override;
STDMETHOD(SetSpacing)(LONG nSpacing) override;
STDMETHOD(SetDock)(IKPFrame* pChild, LONG nSide) override;
STDMETHOD(GetDock)(IKPFrame* pChild, LONG* pnSide) override;

// IKPSlider (KPNodeSlider.cpp)
STDMETHOD(SetRange)(LONG nMin, LONG nMax) override;
STDMETHOD(GetRange)(LONG* pnMin, LONG* pnMax) override;
STDMETHOD(SetPos)(LONG nPos) override;
STDMETHOD(GetPos)(LONG* pnPos) override;
STDMETHOD(SetValue)(LONG nValue) override;
STDMETHOD(GetValue)(LONG* pnValue) override;
STDMETHOD(SetThumbImage)(BSTR bstrPath) override;
STDMETHOD(SetTrackImage)(BSTR bstrPath) override;
STDMETHOD(SetOption292)(BOOL bValue) override;
STDMETHOD(SetOption293)(BOOL bValue) override;

// IKPMenu, IKPListCtrl (KPNodeMenu.cpp)
STDMETHOD(SetOption368)(LONG nValue) override;
STDMETHOD(SetMenuOption)(LONG nIndex, BOOL bValue) override;
STDMETHOD(CreateItem)(IKPMenuItem** ppItem) override;
STDMETHOD(AddItem)(IKPMenuItem* pItem) override;
STDMETHOD(GetItemCount)(LONG* pnCount) override;
STDMETHOD(SetWidth)(LONG cx) override;
STDMETHOD(TrackPopupMenu)(UINT nFlags, LONG x, LONG y) override;
STDMETHOD(Dismiss)() override;
