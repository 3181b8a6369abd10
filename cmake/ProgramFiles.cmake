# check_program_files(): writes the programs' names, one a line, to programs.txt in the build
# folder (tests/check_package.sh checks the install and the package against it), and stops the configuration, naming what is missing, when a program declared
# with add_program lacks its case file (cases/<name>.cases), its manual page (man/<name>.1) or its
# row in the README's table of programs ("| `<name>` | ..."). Each is where the tests, the manual
# and the package find the program, so a program without one would be built but left untested or
# undocumented without a word.
function(check_program_files)
    get_property(programs GLOBAL PROPERTY COLLECTION_PROGRAMS)
    set(readme ${PROJECT_SOURCE_DIR}/README.md)
    file(STRINGS ${readme} readmeRows REGEX "^\\| `[a-z]+` \\|")
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${readme})
    set(missing "")
    foreach(program IN LISTS programs)
        foreach(file cases/${program}.cases man/${program}.1)
            if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${file})
                string(APPEND missing "\n  ${program}: no ${file}")
            endif()
        endforeach()
        set(row ${readmeRows})
        list(FILTER row INCLUDE REGEX "^\\| `${program}` \\|")
        if(NOT row)
            string(APPEND missing "\n  ${program}: no row \"| `${program}` | ... |\" in README.md's table of programs")
        endif()
    endforeach()
    list(JOIN programs "\n" names)
    file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/programs.txt CONTENT "${names}\n")
    if(missing)
        message(FATAL_ERROR "Every program of add_program needs its case file, its manual page and its README row:"
            "${missing}")
    endif()
endfunction()
