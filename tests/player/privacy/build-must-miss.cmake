# Builds each target of CHECKS (target=header pairs) in BUILD_DIR and fails unless every one
# stops because its header is not found. The public headers' target, built the same way,
# must succeed, so that a broken build cannot pass for a private header.
function(build target result output)
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${target}
        RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
    set(${result} ${code} PARENT_SCOPE)
    set(${output} "${out}" PARENT_SCOPE)
endfunction()

build(player_public_headers code out)
if(NOT code EQUAL 0)
    message(FATAL_ERROR "the public headers do not build as a view includes them:\n${out}")
endif()
list(LENGTH CHECKS count)
if(count EQUAL 0)
    message(FATAL_ERROR "no stage header to check")
endif()
foreach(check IN LISTS CHECKS)
    string(REPLACE "=" ";" pair "${check}")
    list(GET pair 0 target)
    list(GET pair 1 header)
    build(${target} code out)
    string(REPLACE "." "\\." pattern "${header}")
    if(code EQUAL 0 OR NOT out MATCHES "${pattern}: No such file")
        message(FATAL_ERROR "a view can include ${header}:\n${out}")
    endif()
    message(STATUS "${header}: not visible to a view")
endforeach()
