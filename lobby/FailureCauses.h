// The module's failure log heard by the host: a pipe whose writing end the module is told to
// open (QEL_LOG=/dev/fd/N, set before the module loads), so that the host can print each
// failure's cause where it chooses, just before the result line, rather than wherever the
// module's thread happens to be. The module writes a line before it makes the failure
// visible, so every cause is in the pipe by the time the request has ended. UI thread.
#pragma once

#include <cstdio>

namespace lobby {

class CFailureCauses {
public:
    CFailureCauses() = default;
    ~CFailureCauses();
    CFailureCauses(const CFailureCauses&) = delete;
    CFailureCauses& operator=(const CFailureCauses&) = delete;

    // Makes the pipe and points QEL_LOG at it; false (and QEL_LOG left alone) without a pipe.
    bool Listen();
    // Copies what the module wrote so far to out.
    void PrintTo(FILE* out);

private:
    int m_readEnd{-1};
    int m_writeEnd{-1};
};

}  // namespace lobby
