# The browser build, configured with emcmake against the libraries scripts/web-deps.sh made from
# Debian's sources (ASKISI_WEB_PREFIX). The same sources as the desktop build, linked twice:
#   askisi       the page's game (askisi.js, askisi.wasm, askisi.data = the content folder)
#   askisi-node  the same program for node, on the machine's own files, for `askisi run` and `shot`
# Included from the top-level CMakeLists before the engine, so the options reach every target;
# the targets' link settings are added once the whole project has been read.
set(ASKISI_WEB_PREFIX "" CACHE PATH "The prefix scripts/web-deps.sh installed the wasm libraries into")
set(ASKISI_WEB_OUT "${CMAKE_BINARY_DIR}" CACHE PATH "The folder the page is assembled in")
if(NOT ASKISI_WEB_PREFIX)
  message(FATAL_ERROR "The web build needs -DASKISI_WEB_PREFIX=... (use `make web`)")
endif()

# The game throws and catches C++ exceptions (a store that cannot be written, a bad file); wasm's own
# exception handling keeps that working with no JavaScript trampolines.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# The engine needs RTTI (its registry keys classes by typeid, and finding a component by class is a
# dynamic_cast), but nothing asks a std::function for its target's type or a shared_ptr for its
# deleter. With RTTI on, libc++ keeps, per lambda held in a std::function, the lambda's type name
# and its wrapper class's (a class with virtual functions carries its name): a thousand long
# mangled names, most of them the registry's field accessors, were half the wasm's data. The two
# queries are left out, and std::function is libc++'s form that calls through a table of plain
# function pointers instead of a class with virtual functions. Both only change header-only
# templates, which every object of the game is compiled with alike; the prebuilt libc++ holds no
# std::function, and its shared_ptr base keeps its deleter slot.
add_compile_definitions(_LIBCPP_NO_RTTI _LIBCPP_ABI_OPTIMIZED_FUNCTION)
# Debian's emscripten ships libc++ 13, without <coroutine>: web/compat fills the gaps of that
# library the game meets (<coroutine>, floating-point <charconv>, std::bit_cast in <bit>).
include(CheckIncludeFileCXX)
set(CMAKE_REQUIRED_FLAGS "-std=c++20")
check_include_file_cxx(coroutine ASKISI_HAVE_STD_COROUTINE)
unset(CMAKE_REQUIRED_FLAGS)
if(NOT ASKISI_HAVE_STD_COROUTINE)
  include_directories(SYSTEM "${PROJECT_SOURCE_DIR}/web/compat")
endif()
# No threads anywhere: the game runs on the page's main thread, one frame per animation frame.
set(ASKISI_BENCH OFF CACHE BOOL "" FORCE)
set(ASKISI_FUZZ OFF CACHE BOOL "" FORCE)

# find_package(nlohmann_json) and pkg-config look in the wasm prefix only, never at the host's.
list(APPEND CMAKE_FIND_ROOT_PATH "${ASKISI_WEB_PREFIX}")
list(APPEND CMAKE_PREFIX_PATH "${ASKISI_WEB_PREFIX}")
set(ENV{PKG_CONFIG_LIBDIR} "${ASKISI_WEB_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

function(askisi_web_targets)
  if(NOT TARGET askisi OR NOT TARGET askisi_engine_sdl)
    message(FATAL_ERROR "the web build needs the askisi executable with the SDL backend")
  endif()
  set(web_dir "${PROJECT_SOURCE_DIR}/web")
  set(common_link
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432 -sTOTAL_STACK=1048576
    -sEXIT_RUNTIME=0 -sFORCE_FILESYSTEM=1)

  # The Greek hyphenation patterns (Debian's hyphen-el) go into the page's data where the
  # Hyphenator looks on a Debian machine, so long words break at syllables as on the desktop. The
  # node runner reads the host's own copy through NODERAWFS.
  set(ASKISI_WEB_HYPHEN_FILE "/usr/share/hyphen/hyph_el_GR.dic" CACHE FILEPATH
    "The Greek hyphenation patterns packed into the page")
  if(NOT EXISTS "${ASKISI_WEB_HYPHEN_FILE}")
    message(FATAL_ERROR "${ASKISI_WEB_HYPHEN_FILE} is missing: install hyphen-el (scripts/install-deps.sh)")
  endif()
  if(NOT TARGET askisi_engine_sdl OR NOT ASKISI_HYPHEN_LIBRARY)
    message(FATAL_ERROR "the web build needs libhyphen in ${ASKISI_WEB_PREFIX} (scripts/web-deps.sh builds it)")
  endif()

  # The page's fonts, cut down to the characters the game shows (scripts/web-fonts.sh), in place of
  # the whole ones; the authoring schema is for editors and stays out of the page too.
  set(fonts_src "${PROJECT_SOURCE_DIR}/content/common/fonts")
  set(fonts_out "${CMAKE_BINARY_DIR}/page-fonts")
  file(GLOB font_files CONFIGURE_DEPENDS "${fonts_src}/*.ttf" "${fonts_src}/*.otf")
  # The families the settings offer beside DejaVu Sans, from Debian's fonts-opendyslexic and
  # fonts-sil-gentiumplus when installed.
  set(system_fonts "")
  foreach(face Regular Bold)
    foreach(f "/usr/share/fonts/opentype/opendyslexic/OpenDyslexic-${face}.otf"
              "/usr/share/fonts/truetype/gentiumplus/GentiumPlus-${face}.ttf")
      if(EXISTS "${f}")
        list(APPEND system_fonts "${f}")
      endif()
    endforeach()
  endforeach()
  # What the fonts are cut to: the texts of the content and of the game's own sources.
  file(GLOB_RECURSE scene_texts CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/content/*.json"
    "${PROJECT_SOURCE_DIR}/game/*.cpp" "${PROJECT_SOURCE_DIR}/game/*.h"
    "${PROJECT_SOURCE_DIR}/engine/*.cpp" "${PROJECT_SOURCE_DIR}/engine/*.h" "${PROJECT_SOURCE_DIR}/app/*.cpp")
  add_custom_command(OUTPUT "${fonts_out}/fonts.stamp"
    COMMAND bash "${PROJECT_SOURCE_DIR}/scripts/web-fonts.sh" "${fonts_src}" "${PROJECT_SOURCE_DIR}/content" "${fonts_out}" ${system_fonts}
    COMMAND ${CMAKE_COMMAND} -E touch "${fonts_out}/fonts.stamp"
    DEPENDS ${font_files} ${system_fonts} ${scene_texts} "${PROJECT_SOURCE_DIR}/scripts/web-fonts.sh" VERBATIM)
  add_custom_target(askisi-page-fonts DEPENDS "${fonts_out}/fonts.stamp")
  # The menus draw in DejaVu Sans; the other families come when the game first asks for one (the
  # learner's font setting), so the first frame waits for none of them: scripts/web-sounds.py lists
  # their cut copies with the files fetched on first use, and the package leaves them out.
  set(fetched_fonts "")
  set(fetched_font_exclusions "")
  foreach(f ${system_fonts})
    get_filename_component(n "${f}" NAME)
    list(APPEND fetched_fonts "${fonts_out}/${n}")
    list(APPEND fetched_font_exclusions "SHELL:--exclude-file ${fonts_out}/${n}")
  endforeach()

  # The sounds stay out of the content package: the page fetches each the first time it is played
  # (web/askisi-sounds.js), so the first frame waits for none. scripts/web-sounds.py copies them
  # beside the page and lists each with its header, from which the page makes the files at start.
  set(sounds_list "${CMAKE_BINARY_DIR}/page-sounds/askisi-sound-list.js")
  file(GLOB_RECURSE sound_files CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/content/*.wav" "${PROJECT_SOURCE_DIR}/content/*.ogg")
  file(GLOB_RECURSE picture_files_for_list CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/content/common/pictures/*.png")
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_custom_command(OUTPUT "${sounds_list}"
    COMMAND ${Python3_EXECUTABLE} "${PROJECT_SOURCE_DIR}/scripts/web-sounds.py" "${PROJECT_SOURCE_DIR}/content"
      "${ASKISI_WEB_OUT}" "${sounds_list}" ${fetched_fonts}
    DEPENDS ${sound_files} ${picture_files_for_list} "${PROJECT_SOURCE_DIR}/scripts/web-sounds.py"
      "${fonts_out}/fonts.stamp" VERBATIM)
  add_custom_target(askisi-page-sounds DEPENDS "${sounds_list}")
  # The exercises' pictures are fetched on first use the same way (the same script lists them); the
  # folders the menus show at once (ui/, topics/) stay in the package.
  set(picture_exclusions "")
  file(GLOB picture_folders LIST_DIRECTORIES true CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/content/common/pictures/*")
  foreach(folder ${picture_folders})
    get_filename_component(folder_name "${folder}" NAME)
    if(IS_DIRECTORY "${folder}" AND NOT folder_name MATCHES "^(ui|topics)$")
      list(APPEND picture_exclusions "SHELL:--exclude-file ${folder}/*.png")
    endif()
  endforeach()

  # The page's game.
  set_target_properties(askisi PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${ASKISI_WEB_OUT}")
  target_link_libraries(askisi PRIVATE ${common_link})
  target_compile_definitions(askisi PRIVATE ASKISI_WEB_PAGE=1)
  target_link_options(askisi PRIVATE
    -sENVIRONMENT=web -lidbfs.js
    "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/content@/content"
    "SHELL:--exclude-file *.md" "SHELL:--exclude-file *.wav" "SHELL:--exclude-file *.ogg"
    "SHELL:--exclude-file ${fonts_src}/*.ttf" "SHELL:--exclude-file ${fonts_src}/*.otf"
    "SHELL:--exclude-file ${PROJECT_SOURCE_DIR}/content/*.schema.json"
    "SHELL:--exclude-file ${PROJECT_SOURCE_DIR}/content/common/words/*"
    "SHELL:--exclude-file ${fonts_out}/*.stamp" ${picture_exclusions} ${fetched_font_exclusions}
    "SHELL:--preload-file ${fonts_out}@/content/common/fonts"
    "SHELL:--preload-file ${ASKISI_WEB_HYPHEN_FILE}@/usr/share/hyphen/hyph_el_GR.dic"
    "SHELL:--pre-js ${web_dir}/askisi-pre.js"
    "SHELL:--pre-js ${sounds_list}" "SHELL:--pre-js ${web_dir}/askisi-sounds.js"
    "SHELL:--pre-js ${web_dir}/askisi-xapi.js"
    "-sEXPORTED_RUNTIME_METHODS=['FS','addRunDependency','removeRunDependency','ccall','UTF8ToString','lengthBytesUTF8','stringToUTF8']"
    "-sEXPORTED_FUNCTIONS=['_main','_askisi_web_type','_askisi_web_key','_askisi_web_state','_askisi_web_rect','_askisi_web_layout','_askisi_share_link','_askisi_open_link','_askisi_qr_svg','_askisi_import_results','_malloc','_free']"
    -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=2)
  add_dependencies(askisi askisi-page-fonts askisi-page-sounds)
  set_property(TARGET askisi APPEND PROPERTY LINK_DEPENDS "${web_dir}/askisi-pre.js" "${ASKISI_WEB_HYPHEN_FILE}"
    "${fonts_out}/fonts.stamp" "${web_dir}/askisi-sounds.js" "${sounds_list}")
  file(GLOB_RECURSE content_files CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/content/*")
  set_property(TARGET askisi APPEND PROPERTY LINK_DEPENDS ${content_files})

  # The same program for node: the whole host file system as it is (NODERAWFS), so `askisi run`
  # reads content/ and tests/scenarios/ where they are and writes its data directory to disk.
  get_target_property(app_sources askisi SOURCES)
  add_executable(askisi-node ${app_sources})
  target_link_libraries(askisi-node PRIVATE askisi_commands askisi_engine_sdl ${common_link})
  target_compile_definitions(askisi-node PRIVATE ASKISI_HAVE_SDL=1)
  set_target_properties(askisi-node PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${ASKISI_WEB_OUT}")
  target_link_options(askisi-node PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1)

  # The page around the game: copied beside it so the folder is ready to serve.
  file(GLOB page_files CONFIGURE_DEPENDS "${web_dir}/*.html" "${web_dir}/*.js" "${web_dir}/*.css"
    "${web_dir}/*.webmanifest")
  list(FILTER page_files EXCLUDE REGEX "askisi-(pre|sounds|xapi)\\.js$")
  set(copied "")
  foreach(f ${page_files})
    get_filename_component(n "${f}" NAME)
    add_custom_command(OUTPUT "${ASKISI_WEB_OUT}/${n}" COMMAND ${CMAKE_COMMAND} -E copy "${f}" "${ASKISI_WEB_OUT}/${n}"
      DEPENDS "${f}" VERBATIM)
    list(APPEND copied "${ASKISI_WEB_OUT}/${n}")
  endforeach()
  add_custom_target(askisi-page ALL DEPENDS ${copied})
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL askisi_web_targets)
