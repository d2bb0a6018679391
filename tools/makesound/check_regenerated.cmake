# SPDX-FileCopyrightText: 2026 the Zorvath developers
# SPDX-License-Identifier: GPL-2.0-or-later

# Runs makesound into OUT and compares every file of FILES with its copy in REF.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${TOOL} ${OUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "makesound failed: ${status}")
endif()
set(drifted "")
foreach(name ${FILES})
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/${name} ${REF}/${name}
        RESULT_VARIABLE differs)
    if(differs)
        list(APPEND drifted ${name})
    endif()
endforeach()
if(drifted)
    message(FATAL_ERROR "regenerated files differ from assets/: ${drifted}")
endif()
message(STATUS "all ${FILES} regenerate byte for byte")
