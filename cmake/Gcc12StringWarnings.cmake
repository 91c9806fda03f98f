# g++ 12 optimising misreads std::string's own code once it is inlined into ours: it reports array bounds,
# overflows and overlaps inside char_traits.h that cannot happen (GCC bugs 105329 and 105651 and their
# kin, mended in g++ 13), for plain code such as s = "?" or "<" + name + ">". Which of the three it names
# for a line shifts with the inlining around it, so the files it misreads leave out all three; every
# other file keeps them.
#
# brenlo_gcc12_string_warnings(<file>...): files from the top of the tree. Called once, after every area.
function(brenlo_gcc12_string_warnings)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR NOT CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    return()
  endif()
  # Without optimisation g++ draws none of them; leave the other builds (and their unity batches) alone.
  string(TOUPPER "${CMAKE_BUILD_TYPE}" type)
  if(NOT " ${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${type}} " MATCHES " -O([1-9sz]|fast)? ")
    return()
  endif()

  set(files "")
  foreach(file IN LISTS ARGN)
    if(NOT EXISTS "${PROJECT_SOURCE_DIR}/${file}")
      message(FATAL_ERROR "brenlo_gcc12_string_warnings: no file ${file}")
    endif()
    list(APPEND files "${PROJECT_SOURCE_DIR}/${file}")
  endforeach()

  # A source file's options belong to the folder whose CMakeLists.txt made the target compiling it.
  set(folders "${PROJECT_SOURCE_DIR}")
  set(matched "")
  while(folders)
    list(POP_FRONT folders folder)
    get_property(below DIRECTORY "${folder}" PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${below})
    get_property(targets DIRECTORY "${folder}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(sources ${target} SOURCES)
      if(NOT sources)
        continue()
      endif()
      get_target_property(source_dir ${target} SOURCE_DIR)
      foreach(source IN LISTS sources)
        if(source MATCHES "\\$<")
          continue()
        endif()
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${source_dir}" NORMALIZE OUTPUT_VARIABLE path)
        if(path IN_LIST files)
          set_source_files_properties("${path}" DIRECTORY "${folder}" PROPERTIES COMPILE_OPTIONS
                                      "-Wno-array-bounds;-Wno-stringop-overflow;-Wno-restrict")
          list(APPEND matched "${path}")
        endif()
      endforeach()
    endforeach()
  endwhile()
  # Without the Qt parts some listed files have no target; the list is checked whole in the full build.
  if(NOT BRENLO_GUI)
    return()
  endif()
  foreach(path IN LISTS files)
    # Nor are the benchmarks' files compiled in a build without them.
    if(NOT BRENLO_BENCH AND path MATCHES "/bench/")
      continue()
    endif()
    if(NOT path IN_LIST matched)
      message(FATAL_ERROR "brenlo_gcc12_string_warnings: no target compiles ${path}")
    endif()
  endforeach()
endfunction()
