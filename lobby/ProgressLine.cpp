#include "lobby/ProgressLine.h"

#include <unistd.h>

#include <cstdio>

namespace lobby {

CProgressLine::CProgressLine() : m_bTerminal(isatty(STDERR_FILENO) == 1) {}

void CProgressLine::Show(const std::string& text) {
    if (text == m_strLast) return;
    m_strLast = text;
    if (m_bTerminal) {
        std::fprintf(stderr, "\r\033[K%s", text.c_str());
        m_bOpen = true;
    } else {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
    std::fflush(stderr);
}

void CProgressLine::Finish() {
    if (m_bOpen) std::fputc('\n', stderr);
    m_bOpen = false;
}

}  // namespace lobby
