# Warnings for everything the project compiles. The presets (and so CI) turn them into errors.
option(QEL_WERROR "Treat warnings as errors" OFF)
add_compile_options(-Wall -Wextra)
if(QEL_WERROR)
  add_compile_options(-Werror)
endif()
