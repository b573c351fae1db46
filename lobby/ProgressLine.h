// The progress line on stderr: redrawn in place on a terminal, one line per change otherwise.
// Show prints only when the text changed. Follow also redraws it after every paint of the
// progress window, which paints before work that holds the message loop (an installation):
// the line then says what the window shows. Finish ends a line left open on a terminal and
// stops following. UI thread.
#pragma once

#include <functional>
#include <string>

#include "win32/windows.h"

namespace lobby {

class CProgressLine {
public:
    CProgressLine();
    ~CProgressLine();
    CProgressLine(const CProgressLine&) = delete;
    CProgressLine& operator=(const CProgressLine&) = delete;

    void Show(const std::string& text);
    // Shows text() after each paint of hWnd, until Finish or the window's end.
    void Follow(HWND hWnd, std::function<std::string()> text);
    void Finish();

private:
    static LRESULT CALLBACK FollowingProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    void StopFollowing();

    bool m_bTerminal;
    bool m_bOpen{false};
    std::string m_strLast;
    HWND m_hFollowed{nullptr};
    WNDPROC m_pfnFollowedProc{nullptr};
    std::function<std::string()> m_FollowedText;
};

}  // namespace lobby
