# SPDX-FileCopyrightText: 2026 the Zorvath developers
# SPDX-License-Identifier: GPL-2.0-or-later

# Installing the game as a desktop game: the program, its pictures and sounds, the menu
# entry, the metainfo, the icons and the manual page; and the version the program reports.
include(GNUInstallDirs)

# Debian keeps games in /usr/games; other prefixes may want bin.
set(ZORVATH_INSTALL_BINDIR "games" CACHE STRING
    "Where the program goes under the prefix: games or bin")
set(ZORVATH_INSTALL_DATADIR "${CMAKE_INSTALL_DATADIR}/zorvath")
set(ZORVATH_APP_ID "io.github.zorvath.Zorvath")
set(ZORVATH_ICON_SIZES 16 24 32 48 64 128 256)

# The program finds its data from its own place, so the install can be moved as a whole
# (a DESTDIR, a package); the relative path follows whatever folders were chosen.
foreach(kind BINDIR DATADIR)
    if(IS_ABSOLUTE "${ZORVATH_INSTALL_${kind}}")
        set(full_${kind} "${ZORVATH_INSTALL_${kind}}")
    else()
        set(full_${kind} "${CMAKE_INSTALL_PREFIX}/${ZORVATH_INSTALL_${kind}}")
    endif()
endforeach()
file(RELATIVE_PATH ZORVATH_DATA_FROM_PROGRAM "${full_BINDIR}" "${full_DATADIR}")
target_compile_definitions(zorvath_shell PRIVATE
    ZORVATH_VERSION="${PROJECT_VERSION}"
    ZORVATH_DATA_FROM_PROGRAM="${ZORVATH_DATA_FROM_PROGRAM}")

install(TARGETS zorvath RUNTIME DESTINATION "${ZORVATH_INSTALL_BINDIR}")
install(DIRECTORY assets/ DESTINATION "${ZORVATH_INSTALL_DATADIR}")
install(FILES desktop/${ZORVATH_APP_ID}.desktop
    DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES desktop/${ZORVATH_APP_ID}.metainfo.xml
    DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
foreach(size ${ZORVATH_ICON_SIZES})
    install(FILES desktop/icons/zorvath-${size}.png
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps"
        RENAME zorvath.png)
endforeach()
install(FILES docs/zorvath.6 DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")

# The tests install this build into a folder of their own and check what lands there.
if(ZORVATH_TESTS AND TARGET test_install)
    list(JOIN ZORVATH_ICON_SIZES "," icon_sizes)
    target_compile_definitions(test_install PRIVATE
        ZORVATH_BUILD_DIR="${CMAKE_BINARY_DIR}"
        ZORVATH_CMAKE="${CMAKE_COMMAND}"
        ZORVATH_INSTALL_BINDIR="${ZORVATH_INSTALL_BINDIR}"
        ZORVATH_INSTALL_DATADIR="${ZORVATH_INSTALL_DATADIR}"
        ZORVATH_INSTALL_SHAREDIR="${CMAKE_INSTALL_DATADIR}"
        ZORVATH_INSTALL_MANDIR="${CMAKE_INSTALL_MANDIR}"
        ZORVATH_APP_ID="${ZORVATH_APP_ID}"
        ZORVATH_ICON_SIZES=${icon_sizes}
        ZORVATH_PROJECT_VERSION="${PROJECT_VERSION}")
endif()
