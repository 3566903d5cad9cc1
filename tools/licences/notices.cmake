# The notices of the other projects a build contains are written from what it contains, by
# tools/licences/notices.py: the libraries a program loads (ldd), the headers its objects were
# compiled from (the compiler's dependency files), the compiler whose runtime it carries, and the
# fonts shipped with it, each traced to its Debian package and that package's copyright file.

find_package(Python3 COMPONENTS Interpreter REQUIRED)
set(CHOMPSTOP_NOTICES_TOOL ${PROJECT_SOURCE_DIR}/tools/licences/notices.py)

# Writes to `list_file` the object files of `target` and of every library of this project it is
# linked with, one a line, for the notices to read the headers they were compiled from. Call it
# once every target is defined.
function(chompstop_notice_objects target list_file)
  set(pending ${target})
  set(found)
  while(pending)
    list(POP_FRONT pending item)
    # A static library's private links are kept as $<LINK_ONLY:...>; they are linked all the same.
    if(item MATCHES "^\\$<LINK_ONLY:(.+)>$")
      set(item ${CMAKE_MATCH_1})
    endif()
    if(NOT TARGET ${item})
      continue()
    endif()
    get_target_property(aliased ${item} ALIASED_TARGET)
    if(aliased)
      set(item ${aliased})
    endif()
    get_target_property(imported ${item} IMPORTED)
    # Imported targets are others' code: their headers show in the dependency files and their
    # libraries in what the program loads.
    if(imported OR item IN_LIST found)
      continue()
    endif()
    list(APPEND found ${item})
    get_target_property(type ${item} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${item} LINK_LIBRARIES)
      if(links)
        list(APPEND pending ${links})
      endif()
    endif()
    get_target_property(interface_links ${item} INTERFACE_LINK_LIBRARIES)
    if(interface_links)
      list(APPEND pending ${interface_links})
    endif()
  endwhile()
  set(objects)
  foreach(item ${found})
    get_target_property(type ${item} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY)$")
      list(APPEND objects "$<JOIN:$<TARGET_OBJECTS:${item}>,\n>")
    endif()
  endforeach()
  list(JOIN objects "\n" content)
  file(GENERATE OUTPUT ${list_file} CONTENT "${content}\n")
endfunction()
