# A view sees only the player's public headers. Each public header is compiled on its own as
# a view would include it (in every build), and each stage header, included the same way, must
# not be found: tests/player/privacy/build-must-miss.cmake builds one target per stage header.
set(player_dir ${CMAKE_SOURCE_DIR}/player)
set(generated ${CMAKE_CURRENT_BINARY_DIR}/player-headers)
file(GLOB public_headers CONFIGURE_DEPENDS ${player_dir}/*.h)
file(GLOB stage_headers CONFIGURE_DEPENDS ${player_dir}/*/*.h)

set(public_sources)
foreach(header IN LISTS public_headers)
    get_filename_component(name ${header} NAME_WE)
    file(CONFIGURE OUTPUT ${generated}/public/${name}.cpp CONTENT "#include \"${name}.h\"\n")
    list(APPEND public_sources ${generated}/public/${name}.cpp)
endforeach()
add_library(player_public_headers OBJECT ${public_sources})
target_link_libraries(player_public_headers PRIVATE player)

set(checks)
foreach(header IN LISTS stage_headers)
    get_filename_component(name ${header} NAME_WE)
    file(CONFIGURE OUTPUT ${generated}/stage/${name}.cpp CONTENT "#include \"${name}.h\"\n")
    add_library(view_includes_${name} OBJECT EXCLUDE_FROM_ALL ${generated}/stage/${name}.cpp)
    target_link_libraries(view_includes_${name} PRIVATE player)
    list(APPEND checks "view_includes_${name}=${name}.h")
endforeach()
add_test(NAME player.StageHeadersArePrivate
    COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} "-DCHECKS=${checks}"
    -P ${CMAKE_CURRENT_SOURCE_DIR}/player/privacy/build-must-miss.cmake)
set_tests_properties(player.StageHeadersArePrivate PROPERTIES TIMEOUT 300 RUN_SERIAL ON)
