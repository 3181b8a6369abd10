# Run by the build (cmake -P, from StackProfile.cmake): measures the stack of PROGRAM, a program
# linked with the measuring profile, and writes the profile to OUTPUT.
#
# The program reads numbers, each followed by a continuation answer (1, then 0 after the last),
# and reports on standard error "stack used: <bytes> bytes for <levels> levels".

set(short 2000)
set(long 6000)

function(stack_used order count result_bytes result_levels)
    set(input "")
    foreach(i RANGE 1 ${count})
        if(order STREQUAL "ascending")
            set(number ${i})
        else()
            math(EXPR number "${count} - ${i}")
        endif()
        if(i EQUAL count)
            string(APPEND input "${number}\n0\n")
        else()
            string(APPEND input "${number}\n1\n")
        endif()
    endforeach()
    get_filename_component(folder ${OUTPUT} DIRECTORY)
    set(file ${folder}/stack_measuring_input.txt)
    file(WRITE ${file} "${input}")
    execute_process(COMMAND ${PROGRAM} INPUT_FILE ${file} OUTPUT_VARIABLE ignored ERROR_VARIABLE report
        RESULT_VARIABLE status)
    file(REMOVE ${file})
    if(NOT status EQUAL 0 OR NOT report MATCHES "stack used: ([0-9]+) bytes for ([0-9]+) levels")
        message(FATAL_ERROR "measuring the stack of ${PROGRAM} failed (${status}): ${report}")
    endif()
    set(${result_bytes} ${CMAKE_MATCH_1} PARENT_SCOPE)
    set(${result_levels} ${CMAKE_MATCH_2} PARENT_SCOPE)
endfunction()

# Bytes per level: the steepest growth over both orders, rounded up.
set(perLevel 1)
set(beneath 0)
foreach(order ascending descending)
    stack_used(${order} ${short} shortBytes shortLevels)
    stack_used(${order} ${long} longBytes longLevels)
    math(EXPR levels "${longLevels} - ${shortLevels}")
    math(EXPR growth "(${longBytes} - ${shortBytes} + ${levels} - 1) / ${levels}")
    math(EXPR base "${shortBytes} - ${growth} * ${shortLevels}")
    if(growth GREATER perLevel)
        set(perLevel ${growth})
    endif()
    if(base GREATER beneath)
        set(beneath ${base})
    endif()
endforeach()

# An eighth more per level, and 64 KiB more beneath, for what the measured entries did not reach.
math(EXPR perLevel "${perLevel} + (${perLevel} + 7) / 8")
math(EXPR beneath "${beneath} + 65536")
file(WRITE ${OUTPUT}.new "#include \"deep_stack.h\"\n"
    "// Measured by the build: the recursion's stack per level, and beneath the first level.\n"
    "const StackProfile stackProfile{${perLevel}, ${beneath}, false};\n")
file(RENAME ${OUTPUT}.new ${OUTPUT})
