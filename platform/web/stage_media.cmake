# Copies the files the game reads from a native build's media folder FROM
# into TO: settings, pack indexes and packs, the level file, font metrics and
# the icon. Pictures of other scales and anything a game run wrote there (a
# continue save, the preferences, the high scores) stay out of the page.
file(REMOVE_RECURSE ${TO})
file(MAKE_DIRECTORY ${TO})
file(GLOB files LIST_DIRECTORIES false
  ${FROM}/config.tll ${FROM}/*.def ${FROM}/*.pak ${FROM}/data.lvl ${FROM}/*.txt ${FROM}/icon.png)
list(FILTER files EXCLUDE REGEX "/(preferences|scores)\\.txt$")
file(COPY ${files} DESTINATION ${TO})
