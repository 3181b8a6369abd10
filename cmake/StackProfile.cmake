# The stack a program's deep recursion needs, measured in the build at hand.
#
# add_stack_profile(<program>): the program is linked once more with a measuring profile
# (common/stack_measuring.cpp), and that copy is run on entries of two lengths, ascending and
# descending, the orders that make a list or a tree recursion deepest. What one level takes is the
# growth of the stack used per node added; the rest is the stack beneath the first level. The
# program itself is then linked with the profile measured (<program>_stack_profile.cpp).
# A build for another platform, whose programs cannot be run here, gets a cautious fixed profile.

function(add_stack_profile program)
    set(profile ${CMAKE_CURRENT_BINARY_DIR}/${program}_stack_profile.cpp)
    if(CMAKE_CROSSCOMPILING)
        file(WRITE ${profile} "#include \"deep_stack.h\"\n"
            "// Not measured: the programs of this build do not run where it is made.\n"
            "const StackProfile stackProfile{256, 1 << 20, false};\n")
    else()
        set(measuring ${program}_stack_measuring)
        add_executable(${measuring} EXCLUDE_FROM_ALL $<TARGET_OBJECTS:${program}_objects>
            ${PROJECT_SOURCE_DIR}/common/stack_measuring.cpp)
        target_link_libraries(${measuring} PRIVATE common)
        set_target_properties(${measuring} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
        add_custom_command(OUTPUT ${profile}
            COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${measuring}> -DOUTPUT=${profile}
                -P ${PROJECT_SOURCE_DIR}/cmake/MeasureStack.cmake
            DEPENDS ${measuring} ${PROJECT_SOURCE_DIR}/cmake/MeasureStack.cmake
            COMMENT "Measuring the stack one level of ${program}'s recursion takes"
            VERBATIM)
    endif()
    target_sources(${program} PRIVATE ${profile})
endfunction()
