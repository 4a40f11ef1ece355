# Third-party libraries, all from Debian packages. Each is wrapped in an
# imported target named mv::<name>; a missing one stops configuration with the
# package to install (scripts/test.sh installs them all).
find_package(PkgConfig REQUIRED)

function(mv_missing what package)
  message(FATAL_ERROR "Missing ${what}: install the Debian package '${package}' (scripts/test.sh installs every dependency).")
endfunction()

macro(mv_pkg name module package)
  pkg_check_modules(MVPKG_${name} IMPORTED_TARGET GLOBAL ${module})
  if(NOT MVPKG_${name}_FOUND)
    mv_missing("${module}" "${package}")
  endif()
  add_library(mv::${name} ALIAS PkgConfig::MVPKG_${name})
endmacro()

function(mv_header_lib name header package)
  cmake_parse_arguments(ARG "" "PATH_SUFFIX" "LIBS" ${ARGN})
  find_path(MV_${name}_INCLUDE ${header} PATH_SUFFIXES ${ARG_PATH_SUFFIX})
  if(NOT MV_${name}_INCLUDE)
    mv_missing("${header}" "${package}")
  endif()
  set(libs)
  foreach(l ${ARG_LIBS})
    find_library(MV_${name}_${l} ${l})
    if(NOT MV_${name}_${l})
      mv_missing("library ${l}" "${package}")
    endif()
    list(APPEND libs ${MV_${name}_${l}})
  endforeach()
  add_library(mv_dep_${name} INTERFACE)
  target_include_directories(mv_dep_${name} SYSTEM INTERFACE ${MV_${name}_INCLUDE})
  target_link_libraries(mv_dep_${name} INTERFACE ${libs})
  add_library(mv::${name} ALIAS mv_dep_${name})
endfunction()

find_package(GTest QUIET)
if(MV_TESTS AND NOT GTest_FOUND)
  mv_missing("GoogleTest" "libgtest-dev")
endif()
find_package(benchmark QUIET)
if(MV_BENCH AND NOT benchmark_FOUND)
  mv_missing("Google Benchmark" "libbenchmark-dev")
endif()

mv_pkg(zlib zlib zlib1g-dev)
mv_pkg(png libpng libpng-dev)
mv_pkg(jpeg libjpeg libjpeg-dev)
mv_pkg(freetype freetype2 libfreetype-dev)
mv_pkg(ogg ogg libogg-dev)
mv_pkg(vorbis "vorbisfile;vorbis" libvorbis-dev)
mv_pkg(theora "theoradec" libtheora-dev)
mv_pkg(sqlite sqlite3 libsqlite3-dev)
mv_pkg(odbc odbc unixodbc-dev)
mv_pkg(bullet bullet libbullet-dev)
mv_pkg(sodium libsodium libsodium-dev)
mv_header_lib(snappy snappy-c.h libsnappy-dev LIBS snappy)
# Debian's libsquish.pc has an empty prefix (its include folder reads "/include"): found by hand.
mv_header_lib(squish squish.h libsquish-dev LIBS squish)
mv_header_lib(recast Recast.h librecast-dev PATH_SUFFIX recastnavigation LIBS Recast Detour)
# GMP: only the reference of the big-number tests and benchmarks.
if(MV_TESTS OR MV_BENCH)
  mv_header_lib(gmp gmp.h libgmp-dev LIBS gmp)
endif()
# Assimp: the oracle of the model import tests and the reference of the
# model import benchmarks.
if(MV_TESTS OR MV_BENCH)
  mv_header_lib(assimp assimp/Importer.hpp libassimp-dev LIBS assimp)
endif()
# vorbisenc and theoraenc: the game's data generator, the tests and the
# benchmarks make their Ogg Vorbis and Ogg Theora files with them.
mv_pkg(vorbisenc vorbisenc libvorbis-dev)
mv_pkg(theoraenc theoraenc libtheora-dev)
# libxml2: only the reference of the XML benchmarks.
if(MV_BENCH)
  mv_pkg(xml2 libxml-2.0 libxml2-dev)
  # meshoptimizer and OpenMesh: only the references of the mesh benchmarks.
  mv_header_lib(meshoptimizer meshoptimizer.h libmeshoptimizer-dev LIBS meshoptimizer)
  mv_header_lib(openmesh OpenMesh/Core/Mesh/TriMesh_ArrayKernelT.hh libopenmesh-dev LIBS OpenMeshCore OpenMeshTools)
  # The GLU tessellator: only the reference of the outline-filling benchmark.
  mv_pkg(glu glu libglu1-mesa-dev)
  # Qhull (reentrant): only the reference of the convex hull benchmark.
  mv_header_lib(qhull libqhull_r/qhull_ra.h libqhull-dev LIBS qhull_r)
  # The Android ETC1 library: only the reference of the ETC1 benchmark. Its
  # header and library live in android/ sub-folders.
  find_path(MV_etc1_INCLUDE etc1.h PATH_SUFFIXES android/ETC1)
  find_library(MV_etc1_LIB ETC1 PATH_SUFFIXES android)
  if(NOT MV_etc1_INCLUDE OR NOT MV_etc1_LIB)
    mv_missing("etc1.h and libETC1" "android-libetc1-dev")
  endif()
  add_library(mv_dep_etc1 INTERFACE)
  target_include_directories(mv_dep_etc1 SYSTEM INTERFACE ${MV_etc1_INCLUDE})
  target_link_libraries(mv_dep_etc1 INTERFACE ${MV_etc1_LIB})
  add_library(mv::etc1 ALIAS mv_dep_etc1)
  # pugixml, glm, libzip and Abseil: only the references of the XML,
  # quaternion, pak and cache benchmarks.
  mv_pkg(pugixml pugixml libpugixml-dev)
  mv_header_lib(glm glm/glm.hpp libglm-dev)
  mv_pkg(zip libzip libzip-dev)
  find_package(absl CONFIG QUIET)
  if(NOT absl_FOUND)
    mv_missing("Abseil" "libabsl-dev")
  endif()
  # stb_image_resize and pixman: only the references of the image pipeline benchmarks.
  mv_pkg(stb stb libstb-dev)
  mv_pkg(pixman pixman-1 libpixman-1-dev)
  # tinyobjloader: only the reference of the OBJ import benchmark.
  mv_header_lib(tinyobjloader tiny_obj_loader.h libtinyobjloader-dev LIBS tinyobjloader)
  # Dear ImGui: only the reference of the GUI frame benchmark.
  mv_pkg(imgui imgui libimgui-dev)
endif()

# The LZMA SDK ships as C sources; it is compiled into the project as-is.
set(MV_LZMA_DIR /usr/include/lzma)
if(NOT EXISTS ${MV_LZMA_DIR}/LzmaEnc.c)
  mv_missing("the LZMA SDK sources" "lzma-dev")
endif()
add_library(mv_lzma_sdk STATIC ${MV_LZMA_DIR}/LzFind.c ${MV_LZMA_DIR}/LzmaDec.c ${MV_LZMA_DIR}/LzmaEnc.c)
target_include_directories(mv_lzma_sdk SYSTEM PUBLIC ${MV_LZMA_DIR})
# Debian's copy has no multi-threaded match finder.
target_compile_definitions(mv_lzma_sdk PUBLIC _7ZIP_ST)
# Third-party code: optimised in every build type (unoptimised it makes the
# sanitizer test runs of the compression tests slow) and not warned about.
target_compile_options(mv_lzma_sdk PRIVATE -w -O2)
set_target_properties(mv_lzma_sdk PROPERTIES POSITION_INDEPENDENT_CODE ON)
add_library(mv::lzma ALIAS mv_lzma_sdk)

# Fonts that stand in for the Windows ones.
find_file(MV_FONT_SANS LiberationSans-Regular.ttf PATHS /usr/share/fonts/truetype/liberation /usr/share/fonts/truetype/liberation2)
if(NOT MV_FONT_SANS)
  mv_missing("Liberation fonts" "fonts-liberation")
endif()
