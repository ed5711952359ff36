# Run by cpack for the Windows ZIPs once their files are staged: each ZIP's
# files go below the folder it unpacks into (CPACK_CONSOLE_FOLDER_<component>),
# the debug information's the programs' own, so that it unpacks over them.
foreach(component IN LISTS CPACK_COMPONENTS_ALL)
  set(staged "${CPACK_TEMPORARY_DIRECTORY}/${component}")
  set(folder "${CPACK_CONSOLE_FOLDER_${component}}")
  file(GLOB entries "${staged}/*")
  file(MAKE_DIRECTORY "${staged}/${folder}")
  foreach(entry IN LISTS entries)
    get_filename_component(name "${entry}" NAME)
    file(RENAME "${entry}" "${staged}/${folder}/${name}")
  endforeach()
endforeach()
