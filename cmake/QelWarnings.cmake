# Warnings for everything the project compiles; -Werror is left to the caller (CI presets).
add_compile_options(-Wall -Wextra)
