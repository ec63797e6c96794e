# In a web page: the game as emberdash.js and emberdash.wasm, its data packed beside them in
# emberdash.data, and a page of the game's own that loads them, all by relative paths, packed as
# a zip with the page at its root, to be served as it is by any web server.
include(cmake/CrossRelease.cmake)

# The data goes into the page's file system at its root, where the game starts. It is packed as
# emcc's --preload-file packs it, by emscripten's own file packager, run here so that the same data
# packs to the same files wherever it is built: every file is named, in order (a folder would be
# walked in the order its file system lists it), and the package is named by what it holds, not
# at random.
set(out ${CMAKE_CURRENT_BINARY_DIR})
set(data ${EMBERDASH_DATA_DIR})
file(GLOB_RECURSE packed_data ${data}/images/* ${data}/audio/*)
list(APPEND packed_data ${data}/fonts/rabiohead.ttf)
list(SORT packed_data)
set(preloads)
foreach(file IN LISTS packed_data)
    file(RELATIVE_PATH inside ${data} ${file})
    list(APPEND preloads "${file}@/${inside}")
endforeach()
find_program(EMBERDASH_PYTHON python3 REQUIRED)
add_custom_command(OUTPUT ${out}/emberdash.data ${out}/emberdash-data.js
    COMMAND ${EMBERDASH_PYTHON} ${PROJECT_SOURCE_DIR}/tools/pack-web-data
        ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py emberdash.data --from-emcc --no-node
        --js-output=emberdash-data.js --preload ${preloads}
    DEPENDS ${packed_data} ${PROJECT_SOURCE_DIR}/tools/pack-web-data
    # The page names its package by the path given here: the build folder's is no part of it.
    WORKING_DIRECTORY ${out}
    COMMENT "Packing the web page's data"
    VERBATIM)
add_custom_target(emberdash_web_data DEPENDS ${out}/emberdash.data ${out}/emberdash-data.js)
add_dependencies(emberdash emberdash_web_data)
set_target_properties(emberdash PROPERTIES SUFFIX .js LINK_DEPENDS ${out}/emberdash-data.js)
# The page starts the game at the player's first click: the browser allows sound from then on.
# Each SHELL: option is split as a shell splits it: the package's path, which may hold a space, is
# quoted.
# The canvas keeps its picture from one frame to the next (emscripten's setting for that is named
# for tests), so that a frame draws again only what changed.
target_link_options(emberdash PRIVATE -sENVIRONMENT=web -sINVOKE_RUN=0
    -sEXPORTED_RUNTIME_METHODS=callMain -sFORCE_FILESYSTEM=1 -sGL_TESTING=1
    "SHELL:--pre-js \"${out}/emberdash-data.js\"")

# The page, installable: its manifest and the game's icon at the sizes that asks for, beside the
# page.
configure_file(${data}/icons/emberdash.png ${out}/favicon.png COPYONLY)
configure_file(${data}/icons/emberdash-192.png ${out}/icon-192.png COPYONLY)
configure_file(${data}/icons/emberdash-512.png ${out}/icon-512.png COPYONLY)
configure_file(packaging/web/manifest.webmanifest ${out}/manifest.webmanifest COPYONLY)
# The page and its service worker name the release: they are written once the game is built.
set(page_files emberdash.js emberdash.wasm emberdash.data favicon.png manifest.webmanifest
    icon-192.png icon-512.png)
add_custom_command(OUTPUT ${out}/index.html ${out}/sw.js
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR}/packaging/web -DOUTPUT=${out}
        -DVERSION=${PROJECT_VERSION} "-DFILES=${page_files}" -P ${PROJECT_SOURCE_DIR}/cmake/WebPage.cmake
    DEPENDS emberdash ${PROJECT_SOURCE_DIR}/cmake/WebPage.cmake packaging/web/index.html
        packaging/web/sw.js ${out}/favicon.png ${out}/icon-192.png ${out}/icon-512.png
        ${out}/manifest.webmanifest
    COMMENT "Writing the web page and its service worker for this release"
    VERBATIM)
add_custom_target(emberdash_web_page ALL DEPENDS ${out}/index.html ${out}/sw.js)
list(TRANSFORM page_files PREPEND ${out}/)
install(FILES ${page_files} ${out}/index.html ${out}/sw.js DESTINATION .)
emberdash_install_licences()

emberdash_zip(web)
# The page at the zip's root, where web game hosts look for it.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
include(CPack)
