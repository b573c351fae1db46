// Why an operation of the extraction layer failed, in one sentence a person reads: what and
// where ("a link is in the way at Games/bin", "CRC-32 is 0x1c291ca3, the entry says
// 0x00000000"). It travels beside the EPackageResult, which stays the answer that decides.
// Empty while everything succeeds: nothing is formatted or allocated for an entry that
// extracts. The first reason set stays, since what fails after it follows from it.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

#include "package/PackageResult.h"

class CPackageReason {
public:
    bool Empty() const { return m_strText.empty(); }
    const std::string& Text() const { return m_strText; }
    const char* c_str() const { return m_strText.c_str(); }
    void Clear() { m_strText.clear(); }

    // Sets the reason unless one is set, and answers rc, for "return Refuse(...)".
    EPackageResult Refuse(EPackageResult rc, const char* pszFormat, ...) __attribute__((format(printf, 3, 4))) {
        if (!m_strText.empty()) return rc;
        char szText[512];
        va_list arguments;
        va_start(arguments, pszFormat);
        std::vsnprintf(szText, sizeof(szText), pszFormat, arguments);
        va_end(arguments);
        m_strText = szText;
        return rc;
    }

private:
    std::string m_strText;
};
