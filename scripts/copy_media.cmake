# Copies the generated media and icons of the build tree FROM into the build
# tree TO (cmake -DFROM=... -DTO=... -P copy_media.cmake), leaving out what is
# not generated: config.tll (each tree writes its own) and what play leaves
# there (a save, the preferences, the high scores).
file(GLOB_RECURSE files RELATIVE ${FROM}/game/media ${FROM}/game/media/*)
foreach(f ${files})
  get_filename_component(name ${f} NAME)
  if(name STREQUAL "config.tll" OR name MATCHES "^(cont\\.tll|preferences\\.txt|scores\\.txt|last\\.replay|score[0-9]+\\.replay)")
    continue()
  endif()
  get_filename_component(dir ${TO}/game/media/${f} DIRECTORY)
  file(COPY ${FROM}/game/media/${f} DESTINATION ${dir})
endforeach()
file(COPY ${FROM}/icons/ DESTINATION ${TO}/icons)
