# Runs the balance on levels 1-2 with one worker and with three and compares
# the written tables, leaving out the line that records the command and time.
foreach(workers 1 3)
  execute_process(
    COMMAND ${BALANCE} -j ${workers} --runs 4 --first 1 --last 2 --out ${OUT}_${workers}.md
    RESULT_VARIABLE result OUTPUT_QUIET)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "balance -j ${workers} failed: ${result}")
  endif()
  file(STRINGS ${OUT}_${workers}.md lines_${workers})
  list(FILTER lines_${workers} EXCLUDE REGEX "^Made with")
endforeach()
list(LENGTH lines_1 count)
if(count LESS 10)
  message(FATAL_ERROR "the table of one worker is too short: ${count} lines")
endif()
if(NOT lines_1 STREQUAL lines_3)
  message(FATAL_ERROR "the tables of one and three workers differ")
endif()
