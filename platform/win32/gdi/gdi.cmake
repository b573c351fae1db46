# GDI: surfaces and device contexts, objects, fonts (fontconfig + FreeType), text, regions,
# bitmaps (BMP read here), PNG through libpng.
pkg_check_modules(QEL_GDI REQUIRED IMPORTED_TARGET freetype2 fontconfig libpng)
target_sources(qelplatform_gdi PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/gdi_rect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gdi_object.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gdi_dc.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gdi_draw.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gdi_surface.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gdi_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/region_data.cpp
  ${CMAKE_CURRENT_LIST_DIR}/region.cpp
  ${CMAKE_CURRENT_LIST_DIR}/font_resolver.cpp
  ${CMAKE_CURRENT_LIST_DIR}/font_face.cpp
  ${CMAKE_CURRENT_LIST_DIR}/font.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bitmap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bmp_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/png_io.cpp)
target_link_libraries(qelplatform_gdi PRIVATE PkgConfig::QEL_GDI)
target_link_libraries(qelplatform PRIVATE PkgConfig::QEL_GDI)
