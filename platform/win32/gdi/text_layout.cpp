// Decoding, measuring and line breaking of text.
#include "text_layout.h"

#include "win32/cp936.h"

namespace qel::gdi {
namespace {
// Turns code page 936 text into lines of code points with pixel widths. DecodeText removes
// prefixes while the text is still in its original bytes, then goes through UTF-8 to UTF-32.
// BreakLines splits the result at line ends and, when asked, lets WrapParagraph fill lines unit by
// unit, with widths summed from the glyph advances of the SizedFace.
std::string StripPrefixes(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (qel::CharLengthAt(text, i) == 2) {
            out.append(text.substr(i, 2));
            ++i;
        } else if (c == '&') {
            // A single & vanishes and a doubled one leaves one: "&Open" gives "Open", "A&&B" gives
            // "A&B", and an & at the very end is dropped.
            if (i + 1 < text.size() && text[i + 1] == '&') out.push_back(text[++i]);
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

std::u32string DecodeUtf8(const std::string& utf8) {
    std::u32string out;
    size_t i = 0;
    while (i < utf8.size()) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        size_t extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        // Decoding stops at a sequence cut short by the end of the string, since the loop below
        // would otherwise read beyond it.
        if (i + extra >= utf8.size() && extra > 0) break;
        // The mask keeps the lead byte's payload: for E4 B8 AD extra is 2, the mask 0x0F leaves 4,
        // and the two following bytes bring it to 0x138 and then 0x4E2D.
        char32_t cp = extra == 0 ? c : (c & (0x3Fu >> extra));
        for (size_t k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
        out.push_back(cp);
        i += 1 + extra;
    }
    return out;
}

bool IsCjk(char32_t c) { return c >= 0x2E80 && c < 0xFFEF; }
bool IsSpace(char32_t c) { return c == U' ' || c == U'\t'; }

// The end of the unit that starts at i: a run of spaces, one CJK character, or a word.
size_t UnitEnd(std::u32string_view text, size_t i) {
    size_t end = i + 1;
    if (IsSpace(text[i]))
        while (end < text.size() && IsSpace(text[end])) ++end;
    else if (!IsCjk(text[i]))
        while (end < text.size() && !IsSpace(text[end]) && !IsCjk(text[end])) ++end;
    return end;
}

// Wraps one paragraph into lines no wider than width.
void WrapParagraph(SizedFace& face, std::u32string_view text, int width, bool breakLongWords,
                   std::vector<TextLine>& out) {
    TextLine line;
    bool wrapped = false;
    auto flush = [&] {
        while (!line.text.empty() && IsSpace(line.text.back())) line.text.pop_back();
        // Measured again because the running width still includes the spaces just trimmed.
        line.width = MeasureRun(face, line.text);
        out.push_back(std::move(line));
        line = TextLine{};
        wrapped = true;
    };
    size_t i = 0;
    while (i < text.size()) {
        size_t end = UnitEnd(text, i);
        std::u32string_view unit = text.substr(i, end - i);
        if (IsSpace(unit.front())) {
            // Spaces never start a wrapped line; at a line's end they are trimmed.
            if (!(line.text.empty() && wrapped)) line.text.append(unit), line.width += MeasureRun(face, unit);
            i = end;
            continue;
        }
        int unitWidth = MeasureRun(face, unit);
        if (line.width + unitWidth <= width) {
            line.text.append(unit);
            line.width += unitWidth;
            i = end;
        } else if (!line.text.empty()) {
            // i stays where it is, so the same unit is tried again on the empty line.
            flush();
        } else if (breakLongWords && unit.size() > 1) {
            // A word wider than the line is cut where it stops fitting, a character at least.
            size_t taken = 0;
            // With advances of 6 and a width of 20, three characters (18) are taken and the rest
            // returns as a new unit. Taking at least one guarantees progress even when width is
            // smaller than a glyph.
            while (taken < unit.size() &&
                   (taken == 0 || line.width + face.GlyphFor(unit[taken]).advance <= width)) {
                line.width += face.GlyphFor(unit[taken]).advance;
                line.text.push_back(unit[taken++]);
            }
            i += taken;
            flush();
        } else {
            // A unit that can't be cut gets the empty line and runs past width.
            line.text.append(unit);
            line.width += unitWidth;
            i = end;
        }
    }
    // An empty paragraph still gives one empty line, but no blank line follows when a cut word
    // ended exactly at a flush.
    if (!line.text.empty() || !wrapped) flush();
}
}  // namespace

std::u32string DecodeText(std::string_view cp936, bool prefixes) {
    // The stripped string is a temporary that lasts until this full expression ends, long enough
    // for the conversion; a string_view to it kept in a variable would dangle.
    return DecodeUtf8(Cp936ToUtf8(prefixes ? std::string_view{StripPrefixes(cp936)} : cp936));
}

int MeasureRun(SizedFace& face, std::u32string_view text) {
    int width = 0;
    for (char32_t c : text) width += face.GlyphFor(c).advance;
    return width;
}

std::vector<TextLine> BreakLines(SizedFace& face, const std::u32string& text, int width,
                                 bool singleLine, bool wordBreak, bool breakLongWords) {
    std::vector<TextLine> lines;
    if (singleLine) {
        // Line breaks in the text aren't looked for here and stay in the line as characters.
        lines.push_back(TextLine{text, MeasureRun(face, text)});
        return lines;
    }
    size_t start = 0;
    // The bound includes text.size(), so empty text gives one line and "a\n" gives "a" and an
    // empty line.
    while (start <= text.size()) {
        size_t end = text.find_first_of(U"\r\n", start);
        if (end == std::u32string::npos) end = text.size();
        std::u32string_view paragraph = std::u32string_view{text}.substr(start, end - start);
        if (wordBreak)
            WrapParagraph(face, paragraph, width, breakLongWords, lines);
        else
            lines.push_back(TextLine{std::u32string{paragraph}, MeasureRun(face, paragraph)});
        if (end == text.size()) break;
        // CR LF counts as one break, a lone CR or LF as one each.
        start = end + (text[end] == U'\r' && end + 1 < text.size() && text[end + 1] == U'\n' ? 2 : 1);
    }
    return lines;
}
}  // namespace qel::gdi
