# GDI: surfaces and device contexts, objects, fonts (fontconfig + FreeType), text, regions,
# bitmaps (BMP read here), PNG through libpng.
pkg_check_modules(QEL_GDI REQUIRED IMPORTED_TARGET freetype2 fontconfig libpng)
target_sources(qelplatform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/gdi_rect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gdi_stubs.cpp)
target_link_libraries(qelplatform PRIVATE PkgConfig::QEL_GDI)
