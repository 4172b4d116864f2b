# The game's core, for every tree that builds it (the game's and the fuzz
# build): every source of the game but the two entry points (the desktop's
# and the web page's), the page's hooks (page_hooks, page_replays) and its own platform parts. ORCHARDIA_ROOT
# is the source tree; the list lands in CORE_SOURCES.
file(GLOB_RECURSE CORE_SOURCES CONFIGURE_DEPENDS
  ${ORCHARDIA_ROOT}/app/*.cpp ${ORCHARDIA_ROOT}/gfx/*.cpp ${ORCHARDIA_ROOT}/res/*.cpp ${ORCHARDIA_ROOT}/game/*.cpp
  ${ORCHARDIA_ROOT}/screens/*.cpp ${ORCHARDIA_ROOT}/platform/*.cpp)
list(REMOVE_ITEM CORE_SOURCES ${ORCHARDIA_ROOT}/app/main.cpp ${ORCHARDIA_ROOT}/app/page_main.cpp
     ${ORCHARDIA_ROOT}/app/page_hooks.cpp ${ORCHARDIA_ROOT}/app/page_replays.cpp)
list(FILTER CORE_SOURCES EXCLUDE REGEX "^${ORCHARDIA_ROOT}/platform/web/")
# The blend loops' 32-byte vectors are passed only between inlined functions,
# so the compilers' note that their calling convention differs with AVX does
# not apply (a pragma in the file does not reach GCC's note).
set_property(SOURCE ${ORCHARDIA_ROOT}/gfx/blit.cpp APPEND PROPERTY COMPILE_OPTIONS -Wno-psabi)
