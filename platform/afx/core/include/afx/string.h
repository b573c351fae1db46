// CString: a narrow string of code page 936 bytes with the framework's interface. Positions
// and lengths count bytes; Find steps over double-byte characters. Not shared between threads.
#pragma once

#include <string>

#include "win32/types.h"

class QEL_API CString {
public:
    CString() = default;
    CString(const char* text) : m_text(text ? text : "") {}
    CString(const char* text, int length) : m_text(text ? text : "", text ? length : 0) {}
    CString(const std::string& text) : m_text(text) {}

    int GetLength() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }
    operator const char*() const { return m_text.c_str(); }
    const char* GetString() const { return m_text.c_str(); }
    char GetAt(int index) const { return m_text.at(static_cast<size_t>(index)); }

    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Byte position of the first occurrence at or after start, stepping over double-byte
    // characters; -1 when absent.
    int Find(const char* sub, int start = 0) const;
    int Find(char c, int start = 0) const;
    CString Left(int count) const;
    void TrimRight();
    void TrimLeft();


    CString& operator=(const char* text);
    CString& operator+=(const char* text);
    CString& operator+=(char c);
    friend CString operator+(const CString& a, const char* b) { return CString(a.m_text + (b ? b : "")); }
    friend CString operator+(const char* a, const CString& b) { return CString(std::string(a ? a : "") + b.m_text); }
    friend CString operator+(const CString& a, const CString& b) { return CString(a.m_text + b.m_text); }
    friend bool operator==(const CString& a, const CString& b) { return a.m_text == b.m_text; }
    friend bool operator==(const CString& a, const char* b) { return a.m_text == (b ? b : ""); }

    const std::string& str() const { return m_text; }

private:
    std::string m_text;
};
