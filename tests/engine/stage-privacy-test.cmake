# Builds the view-include probes in one go: a view may include the encoder component's header,
# and no engine stage header, by its folder or by its bare name. Run with -DBUILD_DIR=... and
# -DSTAGE_HEADERS=... (the probed stage headers, in the order of their probes).
set(targets engine_view_probe_public)
foreach(header IN LISTS STAGE_HEADERS)
    string(MAKE_C_IDENTIFIER ${header} name)
    list(APPEND targets engine_view_probe_${name})
endforeach()
# Keep going past the failing probes, so that each is tried.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${targets} -- -k 0
    OUTPUT_VARIABLE out ERROR_VARIABLE out)

if(out MATCHES "FAILED: [^\n]*engine_view_probe_public")
    message(FATAL_ERROR "a view cannot include the encoder component's header:\n${out}")
endif()
foreach(header IN LISTS STAGE_HEADERS)
    string(MAKE_C_IDENTIFIER ${header} name)
    if(NOT out MATCHES "FAILED: [^\n]*engine_view_probe_${name}[./]")
        message(FATAL_ERROR "a view includes the engine stage header ${header}:\n${out}")
    endif()
    string(REPLACE "." "\\." pattern ${header})
    if(NOT out MATCHES "fatal error: ${pattern}: No such file or directory")
        message(FATAL_ERROR "the probe of ${header} failed for another reason:\n${out}")
    endif()
endforeach()
