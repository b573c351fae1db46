// Internal: from a LOGFONTA to a font file. Face names are looked up first in the platform's
// own substitution table (Windows faces this system lacks, "宋体"/"SimSun" among them, become
// installed faces of the same kind), then matched by fontconfig. Results are cached; any
// thread.
#pragma once

#include <string>

#include "win32/gdi_defs.h"

namespace qel::gdi {
struct FaceFile {
    std::string path;
    int index{0};
    bool operator==(const FaceFile&) const = default;
};

// The face name of font as UTF-8.
std::string FaceNameUtf8(const LOGFONTA& font);
// True for the Song faces ("宋体", "SimSun", "新宋体", "NSimSun"), whose metrics the platform
// knows without having them.
bool IsSongFace(const std::string& utf8Name);
// The installed family that stands for a Windows face; the name itself when none does.
std::string SubstituteFamily(const std::string& utf8Name, BYTE charSet);
// The font file fontconfig picks for font; empty path when none at all.
FaceFile ResolveFaceFile(const LOGFONTA& font);
// The face used for characters the chosen face lacks (a CJK face).
FaceFile FallbackFaceFile();
}  // namespace qel::gdi
