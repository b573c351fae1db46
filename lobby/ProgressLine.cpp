/*
 * Writes progress text to stderr, rewriting one line on a terminal and adding a line per change
 * elsewhere. Follow puts a procedure of its own in front of the window's, which forwards messages
 * and calls Show after a paint. A window procedure gets no object, so it reaches the line through
 * a global pointer.
 */
#include "lobby/ProgressLine.h"

#include <unistd.h>

#include <cstdio>

namespace lobby {

namespace {
// The one line that follows a window; the host shows one progress line at a time.
CProgressLine* g_pFollowing = nullptr;
}  // namespace

CProgressLine::CProgressLine() : m_bTerminal(isatty(STDERR_FILENO) == 1) {}

CProgressLine::~CProgressLine() { StopFollowing(); }

void CProgressLine::Show(const std::string& text) {
    if (text == m_strLast) return;
    m_strLast = text;
    if (m_bTerminal) {
        // Returns to the first column and erases the line, so a shorter text leaves no remains of
        // a longer one. m_bOpen records that a newline is still owed.
        std::fprintf(stderr, "\r\033[K%s", text.c_str());
        m_bOpen = true;
    } else {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
    std::fflush(stderr);
}

void CProgressLine::Follow(HWND hWnd, std::function<std::string()> text) {
    StopFollowing();
    if (hWnd == nullptr || g_pFollowing != nullptr) return;
    m_FollowedText = std::move(text);
    m_pfnFollowedProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CProgressLine::FollowingProc)));
    // Leaves before g_pFollowing is set, so there is nothing to undo.
    if (m_pfnFollowedProc == nullptr) return;
    m_hFollowed = hWnd;
    g_pFollowing = this;
}

void CProgressLine::Finish() {
    StopFollowing();
    if (m_bOpen) std::fputc('\n', stderr);
    m_bOpen = false;
}

// The window's own procedure first, so that the line reads what this paint shows.
LRESULT CALLBACK CProgressLine::FollowingProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    CProgressLine* pLine = g_pFollowing;
    if (pLine == nullptr || pLine->m_hFollowed != hWnd) return DefWindowProcA(hWnd, uMsg, wParam, lParam);
    // Copied because StopFollowing clears the member. WM_NCDESTROY is the window's last message,
    // so the following ends before it is passed on.
    WNDPROC pfnProc = pLine->m_pfnFollowedProc;
    if (uMsg == WM_NCDESTROY) pLine->StopFollowing();
    LRESULT lResult = CallWindowProcA(pfnProc, hWnd, uMsg, wParam, lParam);
    // The forwarded call may have ended the following, so the pointer is compared again before
    // pLine is used.
    if (uMsg == WM_PAINT && g_pFollowing == pLine) pLine->Show(pLine->m_FollowedText());
    return lResult;
}

void CProgressLine::StopFollowing() {
    // A line that follows nothing must not detach the one that does.
    if (g_pFollowing != this) return;
    if (IsWindow(m_hFollowed)) SetWindowLongPtrA(m_hFollowed, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnFollowedProc));
    g_pFollowing = nullptr;
    m_hFollowed = nullptr;
    m_pfnFollowedProc = nullptr;
}

}  // namespace lobby
