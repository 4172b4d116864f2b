# The folders of the build are mapped out of everything the compiler writes
# (debug information, __FILE__, and so the build ID, which hashes the
# unstripped executable), so that one commit built in any two folders gives
# byte-identical packages. The packages' time stamp is SOURCE_DATE_EPOCH
# (dist/cpack_layouts.cmake.in sets it when the environment does not).
add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}=. -ffile-prefix-map=${CMAKE_BINARY_DIR}=build)
