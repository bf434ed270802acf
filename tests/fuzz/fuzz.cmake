# Fuzz targets (libFuzzer, clang only), included by the top-level
# CMakeLists.txt when KIT_FUZZ is on, before the programs' directories: every
# library of the kit is then built with AddressSanitizer,
# UndefinedBehaviorSanitizer and libFuzzer's coverage instrumentation, and
# each target below links libFuzzer's main. tools/fuzz-smoke.sh builds and
# runs them.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "KIT_FUZZ needs clang: configure with CC=clang CXX=clang++")
endif()

# The sanitizers' runtimes do not link statically.
set(KIT_STATIC OFF CACHE BOOL "Link the programs statically")

add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                    -fno-omit-frame-pointer -g)
add_link_options(-fsanitize=address,undefined)

set(KIT_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})
add_library(kit_fuzz_support STATIC ${KIT_FUZZ_DIR}/fuzz_support.cpp)
target_include_directories(kit_fuzz_support PUBLIC ${KIT_FUZZ_DIR})
target_link_libraries(kit_fuzz_support PUBLIC kit_common)

# kit_add_fuzz_target(name source libraries...): the executable fuzz_<name>
# in <build>/fuzz, whose input goes to fuzz_<name>().
function(kit_add_fuzz_target name source)
  add_executable(fuzz_${name} ${KIT_FUZZ_DIR}/fuzz_main.cpp ${KIT_FUZZ_DIR}/${source})
  target_compile_definitions(fuzz_${name} PRIVATE FUZZ_ENTRY=fuzz_${name})
  target_link_libraries(fuzz_${name} PRIVATE kit_fuzz_support ${ARGN})
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(fuzz_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
endfunction()

kit_add_fuzz_target(kurvo kurvo_fuzz.cpp kurvo_lib)
kit_add_fuzz_target(unclasp unclasp_fuzz.cpp unclasp_lib)
kit_add_fuzz_target(glyfop glyfop_fuzz.cpp glyfop_lib)
kit_add_fuzz_target(tfmprep tfmprep_fuzz.cpp tfmprep_tables_a tfmprep_tables_g)
kit_add_fuzz_target(afmgen afmgen_fuzz.cpp afmgen_lib)
kit_add_fuzz_target(install_record install_record_fuzz.cpp kurvofont_lib)
kit_add_fuzz_target(otfprep otfprep_fuzz.cpp otfprep_lib)
