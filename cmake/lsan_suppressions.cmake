# LeakSanitizer's suppressions (fuzz/lsan.supp) built into every program that
# links `target`, through the runtime's __lsan_default_suppressions hook. No
# run reads the file then: a test that runs the game as another user (as root,
# "nobody") works from a source tree that user cannot read, and a program run
# by hand needs no LSAN_OPTIONS.
function(orchardia_lsan_suppressions target)
  set(list_file ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../fuzz/lsan.supp)
  file(READ ${list_file} ORCHARDIA_LSAN_SUPPRESSIONS)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/lsan_suppressions.cpp)
  file(CONFIGURE OUTPUT ${source} @ONLY CONTENT
"// Made by cmake/lsan_suppressions.cmake from fuzz/lsan.supp.
extern \"C\" const char *__lsan_default_suppressions() {
    return R\"(@ORCHARDIA_LSAN_SUPPRESSIONS@)\";
}
")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list_file})
  target_sources(${target} INTERFACE ${source})
endfunction()
