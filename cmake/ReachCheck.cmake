# Layering checked as the project builds. check_reach(NAME TARGET SEES header... HIDES
# header...) compiles, with the include directories that TARGET gives whoever links it, one
# source per header after SEES that includes it alone (so each stands on its own), and one
# source that stops the build when a header after HIDES can be included.
function(check_reach name target)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "SEES;HIDES")
    set(folder ${CMAKE_BINARY_DIR}/reach/${name})
    set(sources)
    foreach(header IN LISTS arg_SEES)
        string(MAKE_C_IDENTIFIER ${header} id)
        file(CONFIGURE OUTPUT ${folder}/${id}.cpp CONTENT "#include \"${header}\"\n")
        list(APPEND sources ${folder}/${id}.cpp)
    endforeach()
    set(checks "")
    foreach(header IN LISTS arg_HIDES)
        string(APPEND checks "#if __has_include(\"${header}\")\n"
            "#error \"${target} lets its users reach ${header}\"\n#endif\n")
    endforeach()
    file(CONFIGURE OUTPUT ${folder}/hidden.cpp CONTENT "${checks}")
    add_library(${name}_reach OBJECT ${sources} ${folder}/hidden.cpp)
    target_link_libraries(${name}_reach PRIVATE ${target})
endfunction()

# The headers below `folder`'s subfolders, each by its path from `folder` and by its bare name,
# the two ways an include could reach them.
function(stage_headers result folder)
    file(GLOB_RECURSE headers RELATIVE ${folder} CONFIGURE_DEPENDS ${folder}/*/*.h)
    set(names ${headers})
    foreach(header IN LISTS headers)
        get_filename_component(bare ${header} NAME)
        list(APPEND names ${bare})
    endforeach()
    set(${result} ${names} PARENT_SCOPE)
endfunction()
