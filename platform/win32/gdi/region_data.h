// Internal: a region as horizontal bands, each a sorted list of disjoint x spans; bands are
// sorted, disjoint and coalesced (no two touching bands with equal spans). Value type.
#pragma once

#include <vector>

#include "win32/types.h"

namespace qel::gdi {
struct Span {
    int left{0};
    int right{0};
    bool operator==(const Span&) const = default;
};

struct Band {
    int top{0};
    int bottom{0};
    std::vector<Span> spans;
};

class Region {
public:
    static Region FromRect(const RECT& r);
    // One span per row, rows starting at top; empty spans are skipped.
    static Region FromRows(int top, const std::vector<Span>& rows);
    // a op b, op one of RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF.
    static Region Combine(const Region& a, const Region& b, int op);

    bool Contains(int x, int y) const;
    bool Intersects(const RECT& r) const;
    RECT Box() const;
    // NULLREGION, SIMPLEREGION or COMPLEXREGION.
    int Kind() const;
    bool Empty() const { return m_bands.empty(); }
    void Offset(int dx, int dy);
    const std::vector<Band>& Bands() const { return m_bands; }
    bool operator==(const Region& other) const;

private:
    void AppendBand(int top, int bottom, std::vector<Span> spans);
    const Band* BandAt(int y) const;
    std::vector<Band> m_bands;
};
}  // namespace qel::gdi
