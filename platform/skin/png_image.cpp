// CPngImage over the platform's PNG reader and alpha blending.
#include "skin/png_image.h"

#include "afx/dc.h"
#include "win32/paths.h"

CPngImage::CPngImage() = default;
CPngImage::~CPngImage() = default;

bool CPngImage::LoadImage(LPCSTR pszFileName) {
    // The old image goes before anything can fail, so a null name, an unmappable path or an
    // unreadable file leaves the object empty instead of showing the previous picture.
    DestroyImage();
    if (!pszFileName) return false;
    std::string path;
    if (!qel::MapPath(pszFileName, path)) return false;
    // The file is decoded into a local surface, so m_Image and m_bLoaded change together, after
    // success.
    qel::Surface image;
    if (!qel::LoadSurfacePng(path.c_str(), image)) return false;
    m_Image = std::move(image);
    m_bLoaded = true;
    return true;
}

bool CPngImage::DestroyImage() {
    m_Image = qel::Surface{};
    m_bLoaded = false;
    return true;
}

bool CPngImage::DrawImage(HDC hDC, INT nXPos, INT nYPos) {
    if (!m_bLoaded || !hDC) return false;
    return qel::BlendSurface(hDC, nXPos, nYPos, m_Image);
}

bool CPngImage::DrawImage(CDC* pDC, INT nXPos, INT nYPos) {
    return pDC && DrawImage(pDC->m_hDC, nXPos, nYPos);
}
