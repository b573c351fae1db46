// Band-list regions: combination sweeps the union of both regions' band edges and combines
// the spans of each elementary band.
#include "region_data.h"

#include <algorithm>

#include "win32/gdi_defs.h"

namespace qel::gdi {
namespace {
// Builds regions as sorted bands of spans and answers queries by binary search over them. Combine
// cuts the plane at every band edge, CombineSpans cuts each strip at every span edge, and Apply
// decides each piece. Results pass through AppendBand from top to bottom, which keeps bands
// non-empty and coalesced; the box, the kind and equality all depend on that.
bool Apply(int op, bool inA, bool inB) {
    switch (op) {
        case RGN_AND: return inA && inB;
        case RGN_OR: return inA || inB;
        case RGN_XOR: return inA != inB;
        case RGN_DIFF: return inA && !inB;
        default: return false;
    }
}

bool SpansContain(const std::vector<Span>& spans, int x) {
    // Finds the first span whose right edge lies beyond x, which is the only one that can hold it.
    // With spans 0 to 4 and 6 to 9, x = 4 finds the second, whose left edge 6 is greater, so the
    // answer is false.
    auto it = std::upper_bound(spans.begin(), spans.end(), x,
                               [](int value, const Span& s) { return value < s.right; });
    return it != spans.end() && it->left <= x;
}

std::vector<Span> CombineSpans(const std::vector<Span>* a, const std::vector<Span>* b, int op) {
    static const std::vector<Span> none;
    const auto& sa = a ? *a : none;
    const auto& sb = b ? *b : none;
    std::vector<int> edges;
    for (const auto& s : sa) edges.insert(edges.end(), {s.left, s.right});
    for (const auto& s : sb) edges.insert(edges.end(), {s.left, s.right});
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::vector<Span> out;
    // Membership can't change between neighbouring edges, so testing the left edge settles the
    // whole piece. For 0 to 10 RGN_DIFF 3 to 5 the edges are 0, 3, 5, 10; the middle piece fails,
    // leaving 0 to 3 and 5 to 10. Kept pieces that touch are merged.
    for (size_t i = 0; i + 1 < edges.size(); ++i) {
        int x = edges[i];
        if (!Apply(op, SpansContain(sa, x), SpansContain(sb, x))) continue;
        if (!out.empty() && out.back().right == x)
            out.back().right = edges[i + 1];
        else
            out.push_back(Span{x, edges[i + 1]});
    }
    return out;
}
}  // namespace

Region Region::FromRect(const RECT& r) {
    Region region;
    if (r.left < r.right && r.top < r.bottom) region.AppendBand(r.top, r.bottom, {Span{r.left, r.right}});
    return region;
}

Region Region::FromRows(int top, const std::vector<Span>& rows) {
    Region region;
    for (size_t i = 0; i < rows.size(); ++i) {
        // A skipped row still counts in i, so later rows keep their y and a gap stays between the
        // bands.
        if (rows[i].left >= rows[i].right) continue;
        int y = top + static_cast<int>(i);
        region.AppendBand(y, y + 1, {rows[i]});
    }
    return region;
}

Region Region::Combine(const Region& a, const Region& b, int op) {
    std::vector<int> edges;
    for (const auto& band : a.m_bands) edges.insert(edges.end(), {band.top, band.bottom});
    for (const auto& band : b.m_bands) edges.insert(edges.end(), {band.top, band.bottom});
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    Region out;
    for (size_t i = 0; i + 1 < edges.size(); ++i) {
        const Band* inA = a.BandAt(edges[i]);
        const Band* inB = b.BandAt(edges[i]);
        if (!inA && !inB) continue;
        // A region without a band here passes null, which counts as no spans: RGN_OR then keeps
        // the other side's spans, and RGN_AND yields none, which AppendBand drops.
        auto spans = CombineSpans(inA ? &inA->spans : nullptr, inB ? &inB->spans : nullptr, op);
        out.AppendBand(edges[i], edges[i + 1], std::move(spans));
    }
    return out;
}

void Region::AppendBand(int top, int bottom, std::vector<Span> spans) {
    if (spans.empty() || top >= bottom) return;
    // Bands must arrive in ascending order, as only the last one is compared. Rows 3 to 4 and 4 to
    // 5 with equal spans become one band 3 to 5; without this, equal areas could differ in
    // operator== and a plain rectangle could be reported as complex.
    if (!m_bands.empty() && m_bands.back().bottom == top && m_bands.back().spans == spans) {
        m_bands.back().bottom = bottom;
        return;
    }
    m_bands.push_back(Band{top, bottom, std::move(spans)});
}

const Band* Region::BandAt(int y) const {
    // Bottoms ascend, so this is the first band ending below y; if it starts after y, then y lies
    // in a gap.
    auto it = std::upper_bound(m_bands.begin(), m_bands.end(), y,
                               [](int value, const Band& b) { return value < b.bottom; });
    if (it == m_bands.end() || it->top > y) return nullptr;
    return &*it;
}

bool Region::Contains(int x, int y) const {
    const Band* band = BandAt(y);
    return band && SpansContain(band->spans, x);
}

bool Region::Intersects(const RECT& r) const {
    return !Combine(*this, FromRect(r), RGN_AND).Empty();
}

RECT Region::Box() const {
    if (m_bands.empty()) return RECT{0, 0, 0, 0};
    RECT box{m_bands.front().spans.front().left, m_bands.front().top,
             m_bands.front().spans.back().right, m_bands.back().bottom};
    // Top and bottom come from the first and last band, but any band may reach furthest left or
    // right, so all are scanned. Reading front and back relies on bands never having empty spans.
    for (const auto& band : m_bands) {
        box.left = std::min(box.left, band.spans.front().left);
        box.right = std::max(box.right, band.spans.back().right);
    }
    return box;
}

int Region::Kind() const {
    if (m_bands.empty()) return NULLREGION;
    return m_bands.size() == 1 && m_bands.front().spans.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

void Region::Offset(int dx, int dy) {
    // Shifting everything by the same amount keeps the order and the gaps, so nothing needs
    // coalescing again.
    for (auto& band : m_bands) {
        band.top += dy;
        band.bottom += dy;
        for (auto& span : band.spans) {
            span.left += dx;
            span.right += dx;
        }
    }
}

bool Region::operator==(const Region& other) const {
    if (m_bands.size() != other.m_bands.size()) return false;
    for (size_t i = 0; i < m_bands.size(); ++i) {
        const auto& x = m_bands[i];
        const auto& y = other.m_bands[i];
        if (x.top != y.top || x.bottom != y.bottom || x.spans != y.spans) return false;
    }
    return true;
}
}  // namespace qel::gdi
