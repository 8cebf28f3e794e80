# quorvel_public_headers(target room HEADERS a.h b.h ...)
#
# A room's door. Each library under src/ publishes the headers others may include, and only those: the
# build tree gets one include root per target, include/<target>/<room>/Name.h, each file a one-line
# forwarding header to the source, and that root is the target's only public include folder. Others keep
# writing #include "<room>/Name.h" ("access/reader/AccessFile.h", "dataset/DataSet.h"); a header left off
# the list has no door, so an include of it from outside the room fails to compile. The room's own sources
# see their folder privately and include their internals by bare name ("ReaderInternal.h").
#
# The habit, for a new room or a new header:
#   add_library(quorvel_myroom STATIC A.cpp A.h Inner.cpp Inner.h)
#   quorvel_public_headers(quorvel_myroom myroom HEADERS A.h)        # Inner.h stays inside
# `room` is the folder under src/ ("access/reader" for a room of the Access library). Never give a target
# the whole of src/ as an include folder. A white-box test that is about an internal gets the room's
# folder privately, by name, and includes the internal by bare name.
function(quorvel_public_headers target room)
    cmake_parse_arguments(P "" "" "HEADERS" ${ARGN})
    set(root "${PROJECT_BINARY_DIR}/include/${target}")
    set(doors)
    foreach(header IN LISTS P_HEADERS)
        cmake_path(ABSOLUTE_PATH header BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" OUTPUT_VARIABLE source)
        if(NOT EXISTS "${source}")
            message(FATAL_ERROR "${target}: public header ${header} does not exist")
        endif()
        cmake_path(GET header FILENAME name)
        set(door "${root}/${room}/${name}")
        # Written only when it changes, so a new configure rebuilds nothing.
        file(CONFIGURE OUTPUT "${door}" CONTENT "#include \"${source}\"\n" @ONLY)
        list(APPEND doors "${door}")
    endforeach()
    # A header taken off the list loses its door at the next configure.
    file(GLOB_RECURSE present "${root}/*")
    foreach(old IN LISTS present)
        if(NOT old IN_LIST doors)
            file(REMOVE "${old}")
        endif()
    endforeach()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE "${root}")
    else()
        target_include_directories(${target} PUBLIC "${root}" PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}")
    endif()
endfunction()
