# The floors of VelloryKit/ and of Vellory/, made from the floors.txt of the folder that calls
# vellory_floors: each row names a floor, its folder, and the floors below it that the floor may
# include. Each floor becomes one static library, <PREFIX><floor>, built from every source under its
# folder and linking the floors its row names; scripts/check-includes holds the includes to the same
# table. A source under no floor's folder stops the configuration, as nobody would compile it.
#
#   vellory_floors(<out> [PREFIX <prefix>] [UNGROUPED <floor>...] [PROGRAM_AT_TOP])
#
# sets <out> to the targets, bottom first. UNGROUPED floors are compiled file by file even with
# VELLORY_UNITY; with PROGRAM_AT_TOP the sources at the top of the folder are the program's own.
function(vellory_floors out)
  cmake_parse_arguments(PARSE_ARGV 1 arg "PROGRAM_AT_TOP" "PREFIX" "UNGROUPED")
  set(here ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${here}/floors.txt)
  file(STRINGS ${here}/floors.txt rows REGEX "^[a-z]")
  # Rows keeping rooms apart are for scripts/check-includes alone.
  list(FILTER rows EXCLUDE REGEX "^apart[ \t]")
  set(targets)
  set(folders)
  foreach(row ${rows})
    string(REGEX REPLACE "[ \t]+" ";" fields "${row}")
    list(POP_FRONT fields floor folder)
    set(target ${arg_PREFIX}${floor})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${here}/${folder}/*.cpp)
    add_library(${target} STATIC ${sources})
    if(VELLORY_UNITY AND NOT floor IN_LIST arg_UNGROUPED)
      vellory_unity_groups(${target} "${sources}")
    endif()
    list(TRANSFORM fields PREPEND "${arg_PREFIX}")
    target_link_libraries(${target} PUBLIC ${fields})
    list(APPEND targets ${target})
    list(APPEND folders ${folder})
  endforeach()

  if(arg_PROGRAM_AT_TOP)
    file(GLOB_RECURSE stray CONFIGURE_DEPENDS RELATIVE ${here} ${here}/*/*.cpp)
  else()
    file(GLOB_RECURSE stray CONFIGURE_DEPENDS RELATIVE ${here} ${here}/*.cpp)
  endif()
  foreach(folder ${folders})
    list(FILTER stray EXCLUDE REGEX "^${folder}/")
  endforeach()
  if(stray)
    file(RELATIVE_PATH table ${PROJECT_SOURCE_DIR} ${here}/floors.txt)
    message(FATAL_ERROR "These sources are in no floor of ${table}: ${stray}")
  endif()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()
