# `cpack -G DEB` in a release build makes one Debian package of the whole collection: the
# programs in /usr/bin and their manual pages, the checker for learners' programs with the
# programs' case files in /usr/share/listlessons/cases, with the shared libraries they need
# computed from the built programs by dpkg-shlibdeps (from dpkg-dev), and the copyright file and
# changelog in /usr/share/doc/listlessons.

set(CPACK_PACKAGE_NAME listlessons)
set(CPACK_PACKAGE_VENDOR "List Lessons")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${LISTLESSONS_CONTACT})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# The long description, in lines that fit a terminal: the Debian package shows it as it is.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Small programs for learning linked lists, a linked queue, an employee register"
    "behind a menu, an ordered tree turned into a ring, records, pointers, strings"
    "and small arithmetic at a terminal. Each program does one thing, talks through"
    "standard input and standard output with fixed prompts, and prints the same"
    "bytes whether a person types the answers or a script pipes them in. Every"
    "program has a manual page; listlessons-input(7) gives the input rules they"
    "share. listlessons-check runs a learner's own version of a program through"
    "the same transcript cases and reports, case by case, where it differs.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

# A stripped install (the package's, or cmake --install --strip) also drops each program's
# .comment section, the compiler's name and version, as Debian's own packages do.
if(CMAKE_STRIP)
    get_property(programs GLOBAL PROPERTY COLLECTION_PROGRAMS)
    if(TARGET listlessons-check)
        list(APPEND programs listlessons-check)
    endif()
    foreach(program IN LISTS programs)
        install(CODE "if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:${program}>\"
        COMMAND_ERROR_IS_FATAL ANY)
endif()")
    endforeach()
endif()
set(CPACK_GENERATOR DEB)

# The copyright file (machine-readable, with the licence of LICENSE) and the changelog, in the
# package's documentation folder; the changelog compressed as Debian expects, by gzip -9 -n so
# that the same text gives the same bytes (uncompressed where gzip is missing).
set(packageDocDir ${CMAKE_INSTALL_DATAROOTDIR}/doc/${CPACK_PACKAGE_NAME})
# The copyright file names the project's contact (LISTLESSONS_CONTACT, the top CMakeLists.txt).
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/copyright.in debian/copyright @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/debian/copyright DESTINATION ${packageDocDir})
set(changelog ${CMAKE_CURRENT_LIST_DIR}/debian/changelog)
find_program(GZIP_PROGRAM gzip)
if(GZIP_PROGRAM)
    add_custom_command(OUTPUT debian/changelog.gz
        COMMAND ${CMAKE_COMMAND} -E copy ${changelog} debian/changelog
        COMMAND ${GZIP_PROGRAM} -9 -n -f debian/changelog
        DEPENDS ${changelog}
        COMMENT "Compressing the changelog"
        VERBATIM)
    add_custom_target(package_changelog ALL DEPENDS debian/changelog.gz)
    set(changelog ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog.gz)
endif()
install(FILES ${changelog} DESTINATION ${packageDocDir})
# What lintian notes and the package means, each with the reason beside it.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/listlessons.lintian-overrides
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME listlessons)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
