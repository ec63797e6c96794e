# The portable Linux release: one folder, emberdash-<version>-linux-<arch>/, that runs from
# wherever it is unpacked on any distribution with glibc 2.31 or newer. The program is started
# directly; it finds its data beside itself, and in lib/ the libraries a player's system may lack,
# which scripts/libraries linux-<arch> built, each finding the others beside itself. The C library,
# GL, X11 and the sound servers' libraries are the system's own: a copy of any of them breaks
# where the system's driver or server differs.
include(cmake/CrossRelease.cmake)

# The C++ runtime goes in whole: the player's may be older than the compiler's.
target_link_options(emberdash PRIVATE -static-libstdc++ -static-libgcc)
set_target_properties(emberdash PROPERTIES INSTALL_RPATH "$ORIGIN/lib")

if(CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
    set(architecture arm64)
else()
    set(architecture ${CMAKE_SYSTEM_PROCESSOR})
endif()

install(TARGETS emberdash RUNTIME DESTINATION .)
install(DIRECTORY ${EMBERDASH_DATA_DIR}/images ${EMBERDASH_DATA_DIR}/audio DESTINATION .)
install(FILES ${EMBERDASH_DATA_DIR}/fonts/rabiohead.ttf DESTINATION fonts)
install(FILES ${EMBERDASH_DATA_DIR}/icons/emberdash.png DESTINATION .)
# The libraries under the names the program and each other ask for, and no more: the names a
# build links against, and the static and CMake files, stay behind.
file(GLOB bundled LIST_DIRECTORIES false ${EMBERDASH_LIBRARY_PREFIX}/lib/*.so.*)
install(FILES ${bundled} DESTINATION lib)
set(PORTABLE_PROCESSOR ${CMAKE_SYSTEM_PROCESSOR})
configure_file(packaging/linux/README.txt.in ${CMAKE_CURRENT_BINARY_DIR}/README.txt @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt DESTINATION .)
emberdash_install_licences()

emberdash_zip(linux-${architecture})
set(CPACK_GENERATOR TGZ)
set(CPACK_STRIP_FILES ON)
include(CPack)
