# Packs every picture the generator drew into gfx.def + gfx.pak.
file(GLOB pictures ${PICTURES}/*)
list(SORT pictures)
execute_process(COMMAND ${PACKER} ${MEDIA}/gfx.def ${MEDIA}/gfx.pak ${pictures} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "packer failed: ${result}")
endif()
