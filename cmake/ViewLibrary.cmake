# A library of Qt views made of every source below `folder` (relative to the calling list
# file), subfolders included, so that a new file needs no edit here; after the folder come the
# libraries it links. Its headers are included by their path from the source root
# ("shell/kit/Messages.h"), and a library sees the headers of the libraries it links and no
# others: each publishes an include folder of its own in the build tree that holds its source
# folder alone, under that path. A view that includes a header of a library it does not link
# fails to build.
function(add_view_library name folder)
    get_filename_component(folder ${folder} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")

    file(RELATIVE_PATH path ${CMAKE_SOURCE_DIR} ${folder})
    set(published ${CMAKE_BINARY_DIR}/include/${name})
    get_filename_component(parent ${published}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${folder} ${published}/${path} SYMBOLIC)

    if(sources)
        add_library(${name} STATIC ${sources})
        set_target_properties(${name} PROPERTIES AUTOMOC ON)
        target_include_directories(${name} PUBLIC ${published})
        target_link_libraries(${name} PUBLIC ${ARGN})
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${published})
        target_link_libraries(${name} INTERFACE ${ARGN})
    endif()
endfunction()
