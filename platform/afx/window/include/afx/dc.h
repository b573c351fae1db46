// Device contexts: CDC owns its HDC (deleted with the object unless detached); CPaintDC
// paints a window between BeginPaint and EndPaint; CClientDC draws on a window at any time.
// Selecting a framework object returns the object it replaced (possibly a temporary one).
// A DC is used by the thread that made it.
#pragma once

#include "afx/font.h"
#include "afx/geometry.h"
#include "afx/string.h"

// Declares the owner of a device context handle and two derived classes tied to a window. CDC
// holds the handle and offers the drawing calls. CPaintDC and CClientDC obtain theirs in the
// constructor and give it back in the destructor, so they suit local variables whose scope is the
// time of drawing.
class CWnd;

class QEL_API CDC : public CObject {
public:
    CDC() = default;
    ~CDC() override;
    // Two copies would each delete the same handle.
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC m_hDC{nullptr};
    // Attach and FromHandle set it to the same handle as m_hDC; the methods of CDC draw and query
    // through m_hDC.
    HDC m_hAttribDC{nullptr};

    // Ownership stays with the object: the caller must not delete the handle or keep it beyond the
    // object's life.
    operator HDC() const { return m_hDC; }
    HDC GetSafeHdc() const { return m_hDC; }
    static CDC* FromHandle(HDC hDC);
    BOOL Attach(HDC hDC);
    HDC Detach();
    BOOL CreateCompatibleDC(CDC* pDC);
    BOOL DeleteDC();

    CGdiObject* SelectObject(CGdiObject* pObject);
    CFont* SelectObject(CFont* pFont);
    CBrush* SelectObject(CBrush* pBrush);
    CPen* SelectObject(CPen* pPen);
    CBitmap* SelectObject(CBitmap* pBitmap);
    // Returns the raw handle and makes no wrapper object.
    HGDIOBJ SelectObject(HGDIOBJ hObject);

    COLORREF SetTextColor(COLORREF color);
    COLORREF SetBkColor(COLORREF color);
    int SetBkMode(int nBkMode);
    UINT SetTextAlign(UINT nFlags);
    int DrawText(LPCSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat);
    int DrawText(const CString& str, LPRECT lpRect, UINT nFormat);
    BOOL TextOut(int x, int y, LPCSTR lpszString, int nCount);
    BOOL TextOut(int x, int y, const CString& str);
    BOOL GetTextMetrics(LPTEXTMETRICA lpMetrics) const;

    void FillRect(LPCRECT lpRect, CBrush* pBrush);
    void FillSolidRect(LPCRECT lpRect, COLORREF color);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
    void FrameRect(LPCRECT lpRect, CBrush* pBrush);
    void Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight);
    BOOL Rectangle(int x1, int y1, int x2, int y2);
    BOOL Rectangle(LPCRECT lpRect);
    // Starts at the current position, moves it to x, y and leaves that end pixel undrawn.
    BOOL LineTo(int x, int y);
    BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop);
    BOOL StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                    int nSrcHeight, DWORD dwRop);
    COLORREF GetPixel(int x, int y) const;
    COLORREF SetPixel(int x, int y, COLORREF color);
    int GetDeviceCaps(int nIndex) const;
    int IntersectClipRect(int x1, int y1, int x2, int y2);
    int IntersectClipRect(LPCRECT lpRect);
    int GetClipBox(LPRECT lpRect) const;
};

class QEL_API CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;

    // Filled by BeginPaint: rcPaint bounds the area to draw, and EndPaint needs the same
    // structure.
    PAINTSTRUCT m_ps{};

protected:
    HWND m_hWnd{nullptr};
};

class QEL_API CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* pWnd);
    ~CClientDC() override;

protected:
    // Kept because ReleaseDC needs the window that GetDC was called for.
    HWND m_hWnd{nullptr};
};
