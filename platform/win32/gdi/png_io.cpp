// PNG files through libpng's simplified interface: its BGRA byte order is the surface's
// 0xAARRGGBB on this little-endian machine. A PNG is written to a temporary file beside the
// target and renamed over it, so a failed save leaves the old file and no debris.
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "win32/gdi.h"
#include "gdi_object.h"

// Loads a PNG into a Surface and saves one back, handing libpng the pixel vector itself as tightly
// packed rows, so no pixel is converted by hand. Saving goes from a masked copy of the pixels
// through the encoder to a flush, a close and a rename, which must all succeed. Loading fills a
// local surface, and the caller's surface changes only on success.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "surface pixels are read as BGRA bytes");

bool qel::LoadSurfacePng(const char* utf8Path, Surface& out) {
    if (!utf8Path) return false;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, utf8Path)) return false;
    image.format = PNG_FORMAT_BGRA;
    // The size is checked before Resize allocates from it; a side of 32768 still passes, 32769
    // doesn't.
    if (image.width == 0 || image.height == 0 || image.width > 32768 || image.height > 32768) {
        png_image_free(&image);
        return false;
    }
    Surface surface;
    surface.Resize(static_cast<int>(image.width), static_cast<int>(image.height));
    if (!png_image_finish_read(&image, nullptr, surface.pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    out = std::move(surface);
    return true;
}

namespace {
std::vector<uint32_t> MaskedPixels(const qel::Surface& surface, HRGN mask) {
    std::vector<uint32_t> pixels = surface.pixels;
    if (!mask) return pixels;
    // A non-null mask that FindRegion doesn't find clears every pixel; only a null mask leaves the
    // image as it is.
    auto region = qel::gdi::FindRegion(mask);
    for (int y = 0; y < surface.height; ++y)
        for (int x = 0; x < surface.width; ++x)
            if (!region || !region->region.Contains(x, y)) pixels[static_cast<size_t>(y) * surface.width + x] = 0;
    return pixels;
}

bool WritePng(FILE* file, const qel::Surface& surface, const std::vector<uint32_t>& pixels) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(surface.width);
    image.height = static_cast<png_uint_32>(surface.height);
    image.format = PNG_FORMAT_BGRA;
    bool ok = png_image_write_to_stdio(&image, file, 0, pixels.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}
}  // namespace

bool qel::SaveSurfacePng(const Surface& surface, const char* utf8Path, HRGN mask) {
    if (!utf8Path || surface.width <= 0 || surface.height <= 0) return false;
    std::string temporary = std::string{utf8Path} + ".XXXXXX";
    int fd = mkstemp(temporary.data());
    if (fd < 0) return false;
    // mkstemp creates the file readable by its owner only, so the mode is widened before the
    // rename makes it the target.
    fchmod(fd, 0644);
    FILE* file = fdopen(fd, "wb");
    if (!file) {
        close(fd);
        unlink(temporary.c_str());
        return false;
    }
    bool ok = WritePng(file, surface, MaskedPixels(surface, mask));
    // The call stands to the left of && so that it runs even when encoding failed; in the next
    // line the same order makes sure the file is closed.
    ok = (std::fflush(file) == 0) && ok;
    ok = (std::fclose(file) == 0) && ok;
    if (ok) ok = std::rename(temporary.c_str(), utf8Path) == 0;
    if (!ok) unlink(temporary.c_str());
    return ok;
}
