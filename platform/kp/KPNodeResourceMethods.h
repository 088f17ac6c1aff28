// CKPNode's methods of the resource kinds: font, colour and image (KPNodeFont.cpp,
// KPNodeColor.cpp, KPNodeImage.cpp).
// Declarations only: included inside CKPNode's class body in KPNode.h, and nowhere else.

// IKPFont (KPNodeFont.cpp)
STDMETHOD(SetSize)(double dPoints) override;
STDMETHOD(GetSize)(double* pdPoints) override;
STDMETHOD(SetWeight)(LONG nWeight) override;
STDMETHOD(GetWeight)(LONG* pnWeight) override;
STDMETHOD(SetFaceName)(BSTR bstrFace) override;
STDMETHOD(GetFaceName)(BSTR* pbstrFace) override;
STDMETHOD(SetFontOption)(LONG nValue) override;
STDMETHOD(SetOption67)(BOOL bValue) override;

// IKPColor (KPNodeColor.cpp)
STDMETHOD(SetColor)(DWORD argb) override;
STDMETHOD(GetColor)(DWORD* pArgb) override;
STDMETHOD(SetShapeWidth)(LONG cx) override;
STDMETHOD(SetShapeHeight)(LONG cy) override;
STDMETHOD(SetShapeStyle)(LONG nStyle) override;
STDMETHOD(SetOption68)(BOOL bValue) override;
STDMETHOD(Draw)(IKPCanvas* pCanvas, const RECT* pRect) override;

// IKPImage (KPNodeImage.cpp)
STDMETHOD(SetPath)(BSTR bstrPath) override;
STDMETHOD(GetPath)(BSTR* pbstrPath) override;
STDMETHOD(SetSource)(IUnknown* pSource) override;
STDMETHOD(SetGray)(BOOL bGray) override;
STDMETHOD(DrawAlpha)(IKPCanvas* pCanvas, const RECT* pRect, LONG nAlpha) override;
