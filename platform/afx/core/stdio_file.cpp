/*
 * Adds line reading to CFile through a buffer filled in chunks of up to 4096 bytes. ReadString and
 * Read take from the same buffer and position, so the two can be mixed without losing bytes. Open,
 * Close and Abort each reset the buffer, the position and the end mark.
 */
#include <algorithm>

#include "afx/file.h"

BOOL CStdioFile::Open(const char* fileName, UINT openFlags, CFileException* pError) {
    m_buffer.clear();
    m_bufferPos = 0;
    m_atEnd = false;
    return CFile::Open(fileName, openFlags & ~static_cast<UINT>(typeText | typeBinary), pError);
}

bool CStdioFile::FillBuffer() {
    // Once a read has returned nothing, the end mark holds and the file is not asked again until a
    // reset.
    if (m_atEnd) return false;
    char chunk[4096];
    UINT n = CFile::Read(chunk, sizeof(chunk));
    if (n == 0) {
        m_atEnd = true;
        return false;
    }
    m_buffer.erase(0, m_bufferPos);
    m_bufferPos = 0;
    m_buffer.append(chunk, n);
    return true;
}

BOOL CStdioFile::ReadString(CString& line) {
    std::string text;
    // Separates an empty line from the end of the file: "a\n\n" gives "a", then an empty line with
    // TRUE, then FALSE.
    bool any = false;
    for (;;) {
        if (m_bufferPos >= m_buffer.size() && !FillBuffer()) break;
        any = true;
        std::string::size_type newline = m_buffer.find('\n', m_bufferPos);
        if (newline == std::string::npos) {
            text.append(m_buffer, m_bufferPos, std::string::npos);
            m_bufferPos = m_buffer.size();
            continue;
        }
        text.append(m_buffer, m_bufferPos, newline - m_bufferPos);
        m_bufferPos = newline + 1;
        // Done on the joined text, so a "\r\n" split between two chunks still loses its '\r'.
        if (!text.empty() && text.back() == '\r') text.pop_back();
        line = CString(text);
        return TRUE;
    }
    if (!text.empty() && text.back() == '\r') text.pop_back();
    line = CString(text);
    return any ? TRUE : FALSE;
}

UINT CStdioFile::Read(void* buffer, UINT count) {
    // Hand out what ReadString buffered first, then read on.
    UINT fromBuffer = 0;
    if (m_bufferPos < m_buffer.size()) {
        fromBuffer = static_cast<UINT>(std::min<size_t>(count, m_buffer.size() - m_bufferPos));
        m_buffer.copy(static_cast<char*>(buffer), fromBuffer, m_bufferPos);
        m_bufferPos += fromBuffer;
    }
    if (fromBuffer == count) return count;
    // With 10 bytes buffered and 30 asked for, the file is asked for the other 20.
    return fromBuffer + CFile::Read(static_cast<char*>(buffer) + fromBuffer, count - fromBuffer);
}

void CStdioFile::Close() {
    m_buffer.clear();
    m_bufferPos = 0;
    m_atEnd = false;
    CFile::Close();
}

void CStdioFile::Abort() {
    m_buffer.clear();
    m_bufferPos = 0;
    m_atEnd = false;
    CFile::Abort();
}
