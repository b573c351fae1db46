// CGdiObject and its kin, CFont included: owned handles and temporary wrappers.
#include "afx/gdi_object.h"

#include <cstring>

#include "afx/dc.h"
#include "afx/font.h"
#include "thread_state.h"

using qel::afx::GdiKind;

namespace {

// Gives GDI handles an owner and finds the object that belongs to a handle. The Create methods
// pass the new handle to Attach, which records the object as the handle's owner; Detach removes
// that record, and DeleteObject goes through Detach before the handle is deleted. The FromHandle
// methods share Wrapper, which prefers the registered owner and otherwise keeps a temporary object
// in the thread state.
template <typename T>
T* Wrapper(HGDIOBJ hObject, GdiKind kind) {
    if (!hObject) return nullptr;
    // An owner of another type, such as a plain CGdiObject holding a font, fails the cast when a
    // CFont is asked for, and a temporary wrapper is used.
    if (auto* permanent = dynamic_cast<T*>(qel::afx::PermanentGdi(hObject))) return permanent;
    // The kind is part of the key, so a slot holds the type its kind names and the static_cast
    // below is valid. One handle asked for as Object and as Font gets two wrappers.
    auto& slot = qel::afx::State().tempGdi[{hObject, kind}];
    if (!slot) {
        slot = std::make_unique<T>();
        // Set directly rather than through Attach, which would register the temporary as the
        // owner.
        slot->m_hObject = hObject;
    }
    return static_cast<T*>(slot.get());
}

}  // namespace

CGdiObject::~CGdiObject() { DeleteObject(); }

CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject) { return Wrapper<CGdiObject>(hObject, GdiKind::Object); }

BOOL CGdiObject::Attach(HGDIOBJ hObject) {
    // A failed creation arrives here as null and leaves the object already held in place.
    if (!hObject) return FALSE;
    if (m_hObject) DeleteObject();
    m_hObject = hObject;
    qel::afx::RegisterGdi(hObject, this);
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ hObject = m_hObject;
    // The record must not outlive the ownership, since GDI may reuse the handle value for a new
    // object.
    if (hObject) qel::afx::UnregisterGdi(hObject);
    m_hObject = nullptr;
    return hObject;
}

BOOL CGdiObject::DeleteObject() {
    if (!m_hObject) return FALSE;
    return ::DeleteObject(Detach());
}

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const { return ::GetObjectA(m_hObject, nCount, lpObject); }

CBrush::CBrush(COLORREF color) { CreateSolidBrush(color); }
BOOL CBrush::CreateSolidBrush(COLORREF color) { return Attach(::CreateSolidBrush(color)); }
CBrush* CBrush::FromHandle(HBRUSH hBrush) { return Wrapper<CBrush>(hBrush, GdiKind::Brush); }

CPen::CPen(int nPenStyle, int nWidth, COLORREF color) { CreatePen(nPenStyle, nWidth, color); }
BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF color) { return Attach(::CreatePen(nPenStyle, nWidth, color)); }
CPen* CPen::FromHandle(HPEN hPen) { return Wrapper<CPen>(hPen, GdiKind::Pen); }

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight) {
    return Attach(::CreateCompatibleBitmap(pDC ? pDC->m_hDC : nullptr, nWidth, nHeight));
}

CBitmap* CBitmap::FromHandle(HBITMAP hBitmap) { return Wrapper<CBitmap>(hBitmap, GdiKind::Bitmap); }

BOOL CRgn::CreateRectRgn(int x1, int y1, int x2, int y2) { return Attach(::CreateRectRgn(x1, y1, x2, y2)); }
BOOL CRgn::CreateRectRgnIndirect(LPCRECT lpRect) { return Attach(::CreateRectRgnIndirect(lpRect)); }

BOOL CRgn::CreateRoundRectRgn(int x1, int y1, int x2, int y2, int x3, int y3) {
    return Attach(::CreateRoundRectRgn(x1, y1, x2, y2, x3, y3));
}

int CRgn::CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode) {
    // The destination region must already exist, for instance from CreateRectRgn. The result is
    // the kind of region formed, or ERROR.
    return ::CombineRgn(static_cast<HRGN>(m_hObject), pRgn1 ? static_cast<HRGN>(pRgn1->m_hObject) : nullptr,
                        pRgn2 ? static_cast<HRGN>(pRgn2->m_hObject) : nullptr, nCombineMode);
}

BOOL CRgn::PtInRegion(int x, int y) const { return ::PtInRegion(static_cast<HRGN>(m_hObject), x, y); }
CRgn* CRgn::FromHandle(HRGN hRgn) { return Wrapper<CRgn>(hRgn, GdiKind::Region); }

BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                       BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                       BYTE nQuality, BYTE nPitchAndFamily, LPCSTR lpszFacename) {
    return Attach(::CreateFontA(nHeight, nWidth, nEscapement, nOrientation, nWeight, bItalic, bUnderline, cStrikeOut,
                                nCharSet, nOutPrecision, nClipPrecision, nQuality, nPitchAndFamily, lpszFacename));
}

BOOL CFont::CreateFontIndirect(const LOGFONTA* lpLogFont) { return Attach(::CreateFontIndirectA(lpLogFont)); }

CFont* CFont::FromHandle(HFONT hFont) { return Wrapper<CFont>(hFont, GdiKind::Font); }
