# Splits the files the game reads from a native build's media folder FROM
# into the page's data files, so that the first picture waits only for what
# the first screens need:
# - TO: the folder packed into orchardia.data, fetched with the program:
#   settings, font metrics, the icon, the sound pack's index, and a picture
#   pack of just the pictures FIRST (the start and loading pictures and the
#   notice's font) with its own index;
# - PAGE/orchardia-more.data: the whole picture pack and its index, the sound
#   pack and the level file, fetched after the first picture; the game waits
#   for them at its loading picture;
# - PAGE/orchardia-scaleN.data for each scale N above the build's: that
#   scale's folder, fetched after orchardia-more.data on a screen large
#   enough for its picture.
# Each later file has beside it a table (.json) of the files it holds, in
# order: their paths inside the media folder and sizes, and the whole size.
# Anything a game run wrote in FROM (a continue save, the preferences, the
# high scores) stays out of the page.
# -DFROM=... -DTO=... -DPAGE=... -DFIRST=a.jpg,b.bmp
cmake_minimum_required(VERSION 3.18)  # IN_LIST, file(SIZE), cmake -E cat
string(REPLACE "," ";" FIRST "${FIRST}")
file(REMOVE_RECURSE ${TO})
file(MAKE_DIRECTORY ${TO} ${PAGE})
file(GLOB files LIST_DIRECTORIES false ${FROM}/config.tll ${FROM}/msx.def ${FROM}/*.txt ${FROM}/icon.png)
list(FILTER files EXCLUDE REGEX "/(preferences|scores)\\.txt$")
file(COPY ${files} DESTINATION ${TO})

# The first pictures' pack: the rows of FIRST taken from the whole pack, in
# its order, at their new offsets.
file(STRINGS ${FROM}/gfx.def rows)
set(index "")
set(parts "")
set(offset 0)
foreach(row IN LISTS rows)
  if(NOT row MATCHES "^([^ ]+) ([0-9]+) ([0-9]+)$")
    continue()
  endif()
  set(name ${CMAKE_MATCH_1})
  set(from ${CMAKE_MATCH_2})
  set(size ${CMAKE_MATCH_3})
  if(NOT name IN_LIST FIRST)
    continue()
  endif()
  math(EXPR start "${from} + 1")
  execute_process(COMMAND tail -c +${start} ${FROM}/gfx.pak COMMAND head -c ${size}
                  OUTPUT_FILE ${TO}/${name}.part RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${name} could not be taken from ${FROM}/gfx.pak")
  endif()
  list(APPEND parts ${TO}/${name}.part)
  string(APPEND index "${name} ${offset} ${size}\n")
  math(EXPR offset "${offset} + ${size}")
endforeach()
list(LENGTH parts found)
list(LENGTH FIRST wanted)
if(NOT found EQUAL wanted)
  message(FATAL_ERROR "${FROM}/gfx.def lacks some of the first pictures (${FIRST})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E cat ${parts} OUTPUT_FILE ${TO}/gfx.pak)
file(REMOVE ${parts})
file(WRITE ${TO}/gfx.def "${index}end 0 0\n")

# A later data file: the files `names` of the folder `dir` (paths inside the
# media folder as `prefix` + name) one after another, and its table.
function(later_file out dir prefix names)
  set(paths "")
  set(table "")
  set(total 0)
  foreach(name IN LISTS names)
    file(SIZE ${dir}/${name} size)
    list(APPEND paths ${dir}/${name})
    if(table)
      string(APPEND table ",\n")
    endif()
    string(APPEND table "  {\"path\": \"${prefix}${name}\", \"size\": ${size}}")
    math(EXPR total "${total} + ${size}")
  endforeach()
  execute_process(COMMAND ${CMAKE_COMMAND} -E cat ${paths} OUTPUT_FILE ${PAGE}/${out}.data RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${PAGE}/${out}.data could not be written")
  endif()
  file(WRITE ${PAGE}/${out}.json "{\"size\": ${total}, \"files\": [\n${table}\n]}\n")
endfunction()

later_file(orchardia-more ${FROM} "" "gfx.def;gfx.pak;msx.pak;data.lvl")
file(GLOB old ${PAGE}/orchardia-scale*.data ${PAGE}/orchardia-scale*.json)
if(old)
  file(REMOVE ${old})
endif()
# The build's scale: config.tll's second number.
file(READ ${FROM}/config.tll config)
if(NOT config MATCHES "^[0-9]+[ \t\n]+([0-9]+)")
  message(FATAL_ERROR "${FROM}/config.tll names no scale")
endif()
set(SCALE ${CMAKE_MATCH_1})
foreach(n RANGE 1 4)
  if(n GREATER SCALE AND EXISTS ${FROM}/scale${n}/gfx.pak)
    file(GLOB names RELATIVE ${FROM}/scale${n} ${FROM}/scale${n}/*.txt)
    list(SORT names)
    later_file(orchardia-scale${n} ${FROM}/scale${n} "scale${n}/" "gfx.def;gfx.pak;${names}")
  endif()
endforeach()
