// Native windows: SDL 2.26 makes a shaped window hidden at -1000,-1000, so it is placed and
// mapped once its shape is set. A size change makes the window anew, as the shape must match
// the window's size. The window is mapped only once a frame has been painted for it, so that
// the desktop never shows an empty one.
#include "native_window.h"

#include <SDL2/SDL_shape.h>

#include <cstdio>

namespace qel::display {
namespace {

// Keeps an SDL shaped window in step with two inputs that arrive in any order: placements through
// Apply and frames through Present. Both end in MapWhenReady, which shows the window once the two
// are there, and then in FollowMinimised, which needs a mapped window. The last placement and
// frame are kept, so the window can be repainted or made again from them. One flag records the
// minimised state on the desktop and is shared by both directions of change.
int WidthOf(const RECT& r) { return r.right - r.left; }
int HeightOf(const RECT& r) { return r.bottom - r.top; }

bool SameSize(const RECT& a, const RECT& b) { return WidthOf(a) == WidthOf(b) && HeightOf(a) == HeightOf(b); }

// The shape as SDL takes it: opaque pixels show, transparent ones are cut away.
SDL_Surface* ShapeSurface(const TopLevelPlacement& placement) {
    int width = WidthOf(placement.bounds), height = HeightOf(placement.bounds);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return nullptr;
    for (int y = 0; y < height; ++y) {
        // Rows are stepped by the pitch in bytes, which may be more than width * 4.
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < width; ++x) {
            bool inside = placement.shape.empty() || placement.shape[static_cast<size_t>(y) * width + x];
            row[x] = inside ? 0xFF000000u : 0u;
        }
    }
    return surface;
}

}  // namespace

NativeWindow::~NativeWindow() {
    if (m_window) SDL_DestroyWindow(m_window);
}

void NativeWindow::Apply(TopLevelPlacement placement, bool windowManagerRuns) {
    m_windowManagerRuns = windowManagerRuns;
    // The differences must be worked out before the stored placement is overwritten below.
    bool resized = !SameSize(placement.bounds, m_placement.bounds);
    bool reshaped = resized || placement.shape != m_placement.shape;
    bool moved = placement.bounds.left != m_placement.bounds.left || placement.bounds.top != m_placement.bounds.top;
    bool retitled = placement.title != m_placement.title;
    m_placement = std::move(placement);
    if (m_placement.visibility == Visibility::Hidden) {
        if (m_window && m_mapped) SDL_HideWindow(m_window);
        m_mapped = false;
        // With the minimised state dropped, a later Shown placement maps the window instead of
        // trying to restore it.
        m_desktopMinimised = m_unmappedAsIcon = false;
        return;
    }
    if (resized && m_window) {
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
        // The new window has to pass through MapWhenReady again. An earlier frame still counts as
        // painted, so there is no wait for the next one.
        m_mapped = false;
    }
    if (!m_window) {
        if (!EnsureWindow()) return;
    } else {
        if (reshaped) Reshape();
        if (moved) SDL_SetWindowPosition(m_window, m_placement.bounds.left, m_placement.bounds.top);
        if (retitled) SDL_SetWindowTitle(m_window, m_placement.title.c_str());
    }
    // Mapping comes first: a window first seen minimised is shown and then minimised at once.
    MapWhenReady();
    FollowMinimised();
}

bool NativeWindow::EnsureWindow() {
    int width = WidthOf(m_placement.bounds), height = HeightOf(m_placement.bounds);
    // A window without area gets no SDL window; a later Apply tries again.
    if (width <= 0 || height <= 0) return false;
    m_window = SDL_CreateShapedWindow(m_placement.title.c_str(), 0, 0, static_cast<unsigned>(width),
                                      static_cast<unsigned>(height), SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN);
    if (!m_window) {
        std::fprintf(stderr, "desktop display: no native window: %s\n", SDL_GetError());
        return false;
    }
    Reshape();
    // Reshape returns before placing the window when it cannot make the shape surface, so the
    // place is set here too.
    SDL_SetWindowPosition(m_window, m_placement.bounds.left, m_placement.bounds.top);
    return true;
}

void NativeWindow::Reshape() {
    SDL_Surface* shape = ShapeSurface(m_placement);
    if (!shape) return;
    SDL_WindowShapeMode mode{};
    mode.mode = ShapeModeBinarizeAlpha;
    // The shape's alpha is either 255 or 0, so 128 separates the two cleanly.
    mode.parameters.binarizationCutoff = 128;
    if (SDL_SetWindowShape(m_window, shape, &mode) != 0)
        std::fprintf(stderr, "desktop display: shape not set: %s\n", SDL_GetError());
    SDL_FreeSurface(shape);
    // Setting the first shape moves the window to where it was made: place it again.
    SDL_SetWindowPosition(m_window, m_placement.bounds.left, m_placement.bounds.top);
}

void NativeWindow::MapWhenReady() {
    if (!m_window || m_mapped || !m_painted || m_placement.visibility == Visibility::Hidden) return;
    SDL_ShowWindow(m_window);
    SDL_SetWindowPosition(m_window, m_placement.bounds.left, m_placement.bounds.top);
    // Must be set before Refresh, which does nothing for an unmapped window.
    m_mapped = true;
    Refresh();
}

void NativeWindow::FollowMinimised() {
    if (!m_window || !m_mapped) return;
    if (m_placement.visibility == Visibility::Minimised && !m_desktopMinimised) {
        // Set before SDL is asked, so the event that comes back finds the flag set and
        // DesktopMinimised reports nothing.
        m_desktopMinimised = true;
        // Remembers how the window was taken away, so it returns the same way even if a window
        // manager starts in between. A window hidden like this still counts as mapped.
        m_unmappedAsIcon = !m_windowManagerRuns;
        if (m_unmappedAsIcon) {
            SDL_HideWindow(m_window);
        } else {
            SDL_MinimizeWindow(m_window);
        }
    } else if (m_placement.visibility == Visibility::Shown && m_desktopMinimised) {
        m_desktopMinimised = false;
        if (m_unmappedAsIcon) {
            m_unmappedAsIcon = false;
            SDL_ShowWindow(m_window);
            SDL_SetWindowPosition(m_window, m_placement.bounds.left, m_placement.bounds.top);
            Refresh();
        } else {
            SDL_RestoreWindow(m_window);
        }
    }
}

void NativeWindow::Present(Surface frame) {
    m_frame = std::move(frame);
    // Once set this stays set; a later empty frame does not undo it.
    m_painted = m_painted || !m_frame.pixels.empty();
    if (!m_mapped) {
        MapWhenReady();
        FollowMinimised();
        return;
    }
    Refresh();
}

void NativeWindow::Refresh() {
    if (!m_window || !m_mapped || m_frame.pixels.empty()) return;
    SDL_Surface* target = SDL_GetWindowSurface(m_window);
    if (!target) return;
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(m_frame.pixels.data(), m_frame.width, m_frame.height,
                                                             32, m_frame.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!source) return;
    // The frame's alpha is ignored, as the window's shape alone decides what is cut away.
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(source, nullptr, target, nullptr);
    SDL_FreeSurface(source);
    SDL_UpdateWindowSurface(m_window);
}

void NativeWindow::Raise() {
    if (!m_window || !m_mapped) return;
    SDL_RaiseWindow(m_window);
    SDL_SetWindowInputFocus(m_window);
}

// If the user minimises a shown window, the flag is set and true is returned. When the window
// system answers with a Minimised placement, FollowMinimised finds the flag set and leaves the
// desktop alone.
bool NativeWindow::DesktopMinimised() {
    if (m_desktopMinimised) return false;
    m_desktopMinimised = true;
    return m_placement.visibility != Visibility::Minimised;
}

// The mirror case: after a restore asked for by FollowMinimised the flag is already clear, so the
// resulting event gives false.
bool NativeWindow::DesktopRestored() {
    if (!m_desktopMinimised) return false;
    m_desktopMinimised = false;
    return m_placement.visibility == Visibility::Minimised;
}

}  // namespace qel::display
