# SPDX-FileCopyrightText: 2026 the Zorvath developers
# SPDX-License-Identifier: GPL-2.0-or-later

# Writes the page's service worker, PAGE_DIR/sw.js, from its TEMPLATE: the page's FILES (a
# comma-separated list, relative to PAGE_DIR) to keep, and a version hashed from their
# names and contents and from the template, so any change to any of them is a new cache.
#   cmake -DPAGE_DIR=DIR -DFILES=a,b,c -DTEMPLATE=web/sw.js -P cmake/web_sw.cmake
foreach(var PAGE_DIR FILES TEMPLATE)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "web_sw.cmake: ${var} is not given")
    endif()
endforeach()
string(REPLACE "," ";" files "${FILES}")
file(READ "${TEMPLATE}" template)
set(sums "${template}")
# The page's folder itself, which is where a visit to the page lands.
set(list "\"./\"")
foreach(f ${files})
    if(NOT EXISTS "${PAGE_DIR}/${f}")
        message(FATAL_ERROR "web_sw.cmake: no ${PAGE_DIR}/${f} to keep")
    endif()
    file(SHA256 "${PAGE_DIR}/${f}" sum)
    string(APPEND sums "\n${f} ${sum}")
    string(APPEND list ", \"${f}\"")
endforeach()
string(SHA256 version "${sums}")
string(SUBSTRING "${version}" 0 16 version)
string(REPLACE "@PAGE_VERSION@" "${version}" out "${template}")
string(REPLACE "@PAGE_FILES@" "${list}" out "${out}")
file(WRITE "${PAGE_DIR}/sw.js" "${out}")
