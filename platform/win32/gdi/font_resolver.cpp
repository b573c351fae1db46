// Face substitution and fontconfig matching.
#include "font_resolver.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>

#include "win32/cp936.h"

namespace qel::gdi {
namespace {
// Chooses the font file for a LOGFONTA. ResolveFaceFile converts the face name from code page 936
// to UTF-8, SubstituteFamily swaps known Windows names for installed families, and CachedMatch
// asks fontconfig through Match the first time a combination of family, weight, slant and CJK need
// comes up. CachedMatch's mutex guards both the cache and the fontconfig calls, so Match should
// only be reached through it.
constexpr const char* kSongFamily = "AR PL UMing CN";
constexpr const char* kSansFamily = "DejaVu Sans";
constexpr const char* kMonoFamily = "DejaVu Sans Mono";
constexpr const char* kSerifFamily = "DejaVu Serif";

struct Substitute {
    const char* windowsFace;  // UTF-8
    const char* family;
};

// Debian's fontconfig knows none of these faces; each gets an installed face of its kind.
constexpr Substitute kSubstitutes[] = {
    {"宋体", kSongFamily},          {"SimSun", kSongFamily},
    {"新宋体", kSongFamily},        {"NSimSun", kSongFamily},
    {"黑体", kSongFamily},          {"SimHei", kSongFamily},
    {"微软雅黑", kSongFamily},      {"Microsoft YaHei", kSongFamily},
    {"楷体", kSongFamily},          {"楷体_GB2312", kSongFamily},
    {"KaiTi", kSongFamily},         {"仿宋", kSongFamily},
    {"FangSong", kSongFamily},      {"MS Shell Dlg", kSansFamily},
    {"MS Shell Dlg 2", kSansFamily}, {"MS Sans Serif", kSansFamily},
    {"Microsoft Sans Serif", kSansFamily}, {"Tahoma", kSansFamily},
    {"Arial", kSansFamily},         {"Verdana", kSansFamily},
    {"Segoe UI", kSansFamily},      {"System", kSansFamily},
    {"Courier New", kMonoFamily},   {"Courier", kMonoFamily},
    {"Fixedsys", kMonoFamily},      {"Terminal", kMonoFamily},
    {"Lucida Console", kMonoFamily}, {"Times New Roman", kSerifFamily},
};

// Ignores case for ASCII letters only. The bytes of Chinese names lie outside A to Z and must
// match exactly. Comparing lengths first keeps std::equal from running past the end of b.
bool SameName(const std::string& a, const char* b) {
    if (a.size() != std::strlen(b)) return false;
    return std::equal(a.begin(), a.end(), b, [](char x, char y) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        return lower(x) == lower(y);
    });
}

bool WantsCjk(BYTE charSet) { return charSet == GB2312_CHARSET || charSet == CHINESEBIG5_CHARSET; }

// The platform's own fontconfig configuration, destroyed at exit: the library's default one
// is never freed and would show as a leak in every checked build.
class FontConfig {
public:
    FontConfig() : m_config{FcInitLoadConfigAndFonts()} {}
    ~FontConfig() {
        if (m_config) FcConfigDestroy(m_config);
    }
    FcConfig* Get() const { return m_config; }

private:
    FcConfig* m_config{nullptr};
};

FaceFile Match(const std::string& family, int weight, bool italic, bool cjk) {
    // Loaded on the first match, which can be slow because the installed fonts are scanned; later
    // matches reuse it.
    static FontConfig config;
    if (!config.Get()) return FaceFile{};
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight > 0 ? weight : FW_NORMAL));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Faces are set to arbitrary pixel sizes later, so scalable fonts are preferred.
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    if (cjk) FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
    // fontconfig expects both substitution steps before a match: the configured rules first, then
    // defaults for what is still unset.
    FcConfigSubstitute(config.Get(), pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config.Get(), pattern, &result);
    FaceFile face;
    FcChar8* file = nullptr;
    int index = 0;
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        // Copied here because file points into match, which is destroyed below.
        face.path = reinterpret_cast<const char*>(file);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) face.index = index;
    }
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return face;
}

FaceFile CachedMatch(const std::string& family, int weight, bool italic, bool cjk) {
    using Key = std::tuple<std::string, int, bool, bool>;
    static std::mutex lock;
    static auto* cache = new std::map<Key, FaceFile>;
    // Weights fold into two classes, so 300 and 500 share the normal entry and 650 uses the bold
    // one. This keeps the cache small.
    Key key{family, weight >= FW_SEMIBOLD ? FW_BOLD : FW_NORMAL, italic, cjk};
    std::lock_guard guard{lock};
    auto it = cache->find(key);
    if (it != cache->end()) return it->second;
    // Takes the folded weight from the key; with the raw one, the first caller's weight would
    // decide the file for its whole class.
    FaceFile face = Match(family, std::get<1>(key), italic, cjk);
    // An empty result is cached as well, so a failed match is not repeated.
    cache->emplace(key, face);
    return face;
}
}  // namespace

std::string FaceNameUtf8(const LOGFONTA& font) {
    // The name may fill the whole array without a terminator, so the length is bounded.
    size_t length = strnlen(font.lfFaceName, LF_FACESIZE);
    return Cp936ToUtf8(std::string_view{font.lfFaceName, length});
}

bool IsSongFace(const std::string& utf8Name) {
    for (const char* name : {"宋体", "SimSun", "新宋体", "NSimSun"})
        if (SameName(utf8Name, name)) return true;
    return false;
}

std::string SubstituteFamily(const std::string& utf8Name, BYTE charSet) {
    // Without a name the character set is the only hint: Chinese sets get the Song family, others
    // the sans one.
    if (utf8Name.empty()) return WantsCjk(charSet) ? kSongFamily : kSansFamily;
    for (const auto& s : kSubstitutes)
        if (SameName(utf8Name, s.windowsFace)) return s.family;
    // Unknown names go to fontconfig as they are, which picks its closest font.
    return utf8Name;
}

FaceFile ResolveFaceFile(const LOGFONTA& font) {
    std::string family = SubstituteFamily(FaceNameUtf8(font), font.lfCharSet);
    return CachedMatch(family, font.lfWeight, font.lfItalic != 0, WantsCjk(font.lfCharSet));
}

// The arguments are constant, so after the first call this is a cache lookup.
FaceFile FallbackFaceFile() { return CachedMatch(kSongFamily, FW_NORMAL, false, true); }
}  // namespace qel::gdi
