# Builds the view-include probes: a view may include the encoder component's header, and no
# engine stage header, by its folder or by its bare name. Run with -DBUILD_DIR=...
function(build_probe target result output)
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${target}
        RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
    set(${result} ${code} PARENT_SCOPE)
    set(${output} "${out}" PARENT_SCOPE)
endfunction()

build_probe(engine_view_probe_public code out)
if(NOT code EQUAL 0)
    message(FATAL_ERROR "a view cannot include the encoder component's header:\n${out}")
endif()

foreach(header options/OptionText.h OptionText.h job/FFmpeg.h FFmpeg.h)
    string(MAKE_C_IDENTIFIER ${header} name)
    build_probe(engine_view_probe_${name} code out)
    if(code EQUAL 0)
        message(FATAL_ERROR "a view includes the engine stage header ${header}")
    endif()
    if(NOT out MATCHES "${header}: No such file or directory")
        message(FATAL_ERROR "the probe of ${header} failed for another reason:\n${out}")
    endif()
endforeach()
