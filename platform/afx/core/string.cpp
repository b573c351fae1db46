/*
 * Implements CString's formatting, searching, cutting and trimming on a std::string of bytes.
 * Searching steps by whole double-byte characters, while Left works on plain byte counts.
 */
#include "afx/string.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "win32/cp936.h"

void CString::Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The measuring pass uses up its argument list, so it gets a copy and the writing pass keeps
    // the original.
    va_list copy;
    va_copy(copy, args);
    int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (needed < 0) {
        m_text.clear();
    } else {
        // One byte more than needed for the terminator, dropped again afterwards: "%d" with 42
        // needs 2, gets 3 and ends at 2.
        m_text.assign(static_cast<size_t>(needed) + 1, '\0');
        std::vsnprintf(m_text.data(), m_text.size(), format, args);
        m_text.resize(static_cast<size_t>(needed));
    }
    va_end(args);
}

int CString::Find(const char* sub, int start) const {
    if (sub == nullptr || start < 0 || start > GetLength()) return -1;
    const char* base = m_text.c_str();
    // Start on a character boundary at or after start.
    size_t from = 0;
    while (from < static_cast<size_t>(start)) from += qel::CharLengthAt(m_text, from);
    // The search begins at from, but the result counts from base. A start of 1 inside a
    // double-byte character at bytes 0 and 1 moves on to 2.
    const char* hit = qel::MbsStr(base + from, sub);
    return hit == nullptr ? -1 : static_cast<int>(hit - base);
}

int CString::Find(char c, int start) const {
    char sub[2] = {c, 0};
    return Find(sub, start);
}

CString CString::Left(int count) const {
    if (count <= 0) return CString();
    return CString(m_text.substr(0, static_cast<size_t>(count)));
}

void CString::TrimRight() {
    // Trail bytes in code page 936 start at 0x40, above these four characters, so trimming
    // bytewise can't cut a double-byte character in half.
    while (!m_text.empty() && (m_text.back() == ' ' || m_text.back() == '\t' || m_text.back() == '\r' || m_text.back() == '\n'))
        m_text.pop_back();
}

void CString::TrimLeft() {
    size_t n = 0;
    while (n < m_text.size() && (m_text[n] == ' ' || m_text[n] == '\t' || m_text[n] == '\r' || m_text[n] == '\n')) ++n;
    m_text.erase(0, n);
}

CString& CString::operator=(const char* text) {
    m_text = text ? text : "";
    return *this;
}

CString& CString::operator+=(const char* text) {
    // Null appends nothing, whereas assigning null empties the string.
    if (text) m_text += text;
    return *this;
}

CString& CString::operator+=(char c) {
    m_text += c;
    return *this;
}
