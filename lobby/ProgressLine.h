// The progress line on stderr: redrawn in place on a terminal, one line per change otherwise.
// Show prints only when the text changed. Finish ends a line left open on a terminal. UI thread.
#pragma once

#include <string>

namespace lobby {

class CProgressLine {
public:
    CProgressLine();
    void Show(const std::string& text);
    void Finish();

private:
    bool m_bTerminal;
    bool m_bOpen{false};
    std::string m_strLast;
};

}  // namespace lobby
