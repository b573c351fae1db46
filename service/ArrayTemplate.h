// CArrayTemplate: the module's dynamic array: an element block allocated as an array,
// followed by three 32-bit counts (capacity, growth step, element count), all zero at first.
#pragma once

#include "afx/object.h"
#include "win32/types.h"

template <typename TYPE, typename ARG_TYPE = const TYPE&>
class CArrayTemplate : public CObject {
public:
    CArrayTemplate() = default;
    ~CArrayTemplate() override { RemoveAll(); }
    CArrayTemplate(const CArrayTemplate&) = delete;
    CArrayTemplate& operator=(const CArrayTemplate&) = delete;

    int32_t GetCount() const { return m_nElementCount; }
    bool IsEmpty() const { return m_nElementCount == 0; }

    void RemoveAll() {
        delete[] m_pData;
        m_pData = nullptr;
        m_nMaxCount = 0;
        m_nElementCount = 0;
    }

private:
    TYPE* m_pData{nullptr};
    int32_t m_nMaxCount{0};
    int32_t m_nGrowCount{0};
    int32_t m_nElementCount{0};
};
