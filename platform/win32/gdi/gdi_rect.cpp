// Rectangle helpers and MulDiv.
#include "win32/gdi_rect.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

int WINAPI MulDiv(int nNumber, int nNumerator, int nDenominator) {
    // -1 stands for both a zero denominator and a result outside int, so a caller cannot tell
    // either from a true quotient of -1.
    if (nDenominator == 0) return -1;
    // Widened before multiplying, because the product of two ints may not fit in an int.
    int64_t product = static_cast<int64_t>(nNumber) * nNumerator;
    int64_t half = std::llabs(nDenominator) / 2;
    // Rounded half away from zero, as Win32 rounds.
    bool negative = (product < 0) != (nDenominator < 0);
    // Works on magnitudes and restores the sign afterwards. For 5 * 1 / 2 this is (5 + 1) / 2 = 3,
    // and -5 * 1 / 2 gives -3.
    int64_t quotient = (std::llabs(product) + half) / std::llabs(nDenominator);
    if (negative) quotient = -quotient;
    if (quotient > std::numeric_limits<int>::max() || quotient < std::numeric_limits<int>::min())
        return -1;
    return static_cast<int>(quotient);
}

BOOL WINAPI SetRect(LPRECT lprc, int xLeft, int yTop, int xRight, int yBottom) {
    if (!lprc) return FALSE;
    *lprc = RECT{xLeft, yTop, xRight, yBottom};
    return TRUE;
}

BOOL WINAPI SetRectEmpty(LPRECT lprc) { return SetRect(lprc, 0, 0, 0, 0); }

BOOL WINAPI CopyRect(LPRECT lprcDst, const RECT* lprcSrc) {
    if (!lprcDst || !lprcSrc) return FALSE;
    *lprcDst = *lprcSrc;
    return TRUE;
}

BOOL WINAPI OffsetRect(LPRECT lprc, int dx, int dy) {
    if (!lprc) return FALSE;
    lprc->left += dx;
    lprc->right += dx;
    lprc->top += dy;
    lprc->bottom += dy;
    return TRUE;
}

BOOL WINAPI InflateRect(LPRECT lprc, int dx, int dy) {
    if (!lprc) return FALSE;
    // Negative amounts shrink the rectangle and may turn it inside out: {0, 0, 10, 10} by -6
    // becomes {6, 6, 4, 4}, which IsRectEmpty counts as empty.
    lprc->left -= dx;
    lprc->right += dx;
    lprc->top -= dy;
    lprc->bottom += dy;
    return TRUE;
}

BOOL WINAPI IsRectEmpty(const RECT* lprc) {
    // Null, zero-sized and reversed rectangles all count as empty.
    return !lprc || lprc->left >= lprc->right || lprc->top >= lprc->bottom;
}

BOOL WINAPI IntersectRect(LPRECT lprcDst, const RECT* a, const RECT* b) {
    if (!lprcDst || !a || !b) return FALSE;
    // Built in a local, so lprcDst may be the same rectangle as a or b. Rectangles that only
    // touch, such as columns 0 to 5 and 5 to 9, give left = right = 5 and so no intersection.
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    if (IsRectEmpty(&r)) {
        SetRectEmpty(lprcDst);
        return FALSE;
    }
    *lprcDst = r;
    return TRUE;
}

BOOL WINAPI UnionRect(LPRECT lprcDst, const RECT* a, const RECT* b) {
    if (!lprcDst || !a || !b) return FALSE;
    // An empty rectangle is ignored, or its coordinates would stretch the union: {0, 0, 0, 0} with
    // {10, 10, 20, 20} gives the second unchanged. When both are empty, the && FALSE clears the
    // destination and still returns FALSE.
    if (IsRectEmpty(a)) return IsRectEmpty(b) ? SetRectEmpty(lprcDst) && FALSE : CopyRect(lprcDst, b);
    if (IsRectEmpty(b)) return CopyRect(lprcDst, a);
    *lprcDst = RECT{std::min(a->left, b->left), std::min(a->top, b->top),
                    std::max(a->right, b->right), std::max(a->bottom, b->bottom)};
    return TRUE;
}

BOOL WINAPI EqualRect(const RECT* a, const RECT* b) {
    // Compares coordinates only, so two empty rectangles at different places are unequal.
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right &&
           a->bottom == b->bottom;
}

BOOL WINAPI PtInRect(const RECT* lprc, POINT pt) {
    // Left and top are inside, right and bottom outside: {0, 0, 10, 10} holds (9, 9) but not (10,
    // 10).
    return lprc && pt.x >= lprc->left && pt.x < lprc->right && pt.y >= lprc->top &&
           pt.y < lprc->bottom;
}
