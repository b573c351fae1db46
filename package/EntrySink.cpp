/*
 * Each piece goes to the file in a single WriteFile call, and the first failure makes the sink
 * refuse later pieces.
 */
#include "package/EntrySink.h"

#include "win32/files.h"

namespace qel::package {
bool WriteAll(HANDLE file, const unsigned char* data, size_t size) {
    DWORD written = 0;
    return WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr) && written == size;
}

bool DirectSink::Hand(size_t size) {
    if (!m_bWritten) return false;
    m_bWritten = WriteAll(m_hFile, m_buffer, size);
    return m_bWritten;
}
}  // namespace qel::package
