# Runs the generator again and compares its output with the built level file.
execute_process(COMMAND ${LEVELGEN} --maps ${MAPS} ${OUT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "levelgen failed: ${rc}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${BUILT} ${OUT} RESULT_VARIABLE same)
if(NOT same EQUAL 0)
  message(FATAL_ERROR "a second run of levelgen wrote different bytes than ${BUILT}")
endif()
