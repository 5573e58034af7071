# From scratch, most of a source file's compile time is spent reading the same headers again: with
# VELLORY_UNITY a target's sources are compiled in groups of VELLORY_UNITY_GROUP, each group one
# generated file that includes them (the library's floors then take about a third of the processor
# time). A one-file change recompiles its group. The generated files name their sources
# relative to the target's folder, which is on its include path, so that the compiler cache finds
# the same text in every checkout (CMake's own unity files name them by absolute path). Used for
# the floors (VelloryKit/), the application's library (Vellory/) and the test programs (tests/).
option(VELLORY_UNITY "Compile the library's and the application's sources in groups (faster from scratch)" ON)
set(VELLORY_UNITY_GROUP 16 CACHE STRING "Source files per group when VELLORY_UNITY is on")
function(vellory_unity_groups target sources)
  list(LENGTH sources total)
  set(first 0)
  set(group 0)
  set(groups)
  while(first LESS total)
    list(SUBLIST sources ${first} ${VELLORY_UNITY_GROUP} members)
    set(text "// Generated: a group of ${target}'s sources, compiled as one.\n")
    foreach(source IN LISTS members)
      file(RELATIVE_PATH name ${CMAKE_CURRENT_SOURCE_DIR} ${source})
      string(APPEND text "#include \"${name}\"\n")
    endforeach()
    set(file ${CMAKE_CURRENT_BINARY_DIR}/unity/${target}_${group}.cpp)
    file(CONFIGURE OUTPUT ${file} CONTENT "${text}" @ONLY)
    list(APPEND groups ${file})
    math(EXPR first "${first} + ${VELLORY_UNITY_GROUP}")
    math(EXPR group "${group} + 1")
  endwhile()
  set_source_files_properties(${sources} PROPERTIES HEADER_FILE_ONLY ON)
  target_sources(${target} PRIVATE ${groups})
  # GCC holds a type of an anonymous namespace inside a type with linkage against every file but
  # the one compiled; in a group that is every file.
  target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
endfunction()
