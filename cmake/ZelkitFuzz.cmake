# ZELKIT_FUZZ: the libFuzzer build. Every library module is compiled with the
# fuzzer's coverage instrumentation and the address and undefined-behaviour
# sanitizers; the targets in fuzz/ link libFuzzer's driver. Tests, benchmarks,
# the command-line tool and the gallery are left out of this build.
if(NOT ZELKIT_FUZZ)
  return()
endif()
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "ZELKIT_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
endif()
set(ZELKIT_FUZZ_SANITIZERS address,undefined)
add_compile_options(-fsanitize=fuzzer-no-link,${ZELKIT_FUZZ_SANITIZERS}
  -fno-sanitize-recover=all -fno-omit-frame-pointer)
add_link_options(-fsanitize=${ZELKIT_FUZZ_SANITIZERS})
set(ZELKIT_BUILD_TESTS OFF)
set(ZELKIT_BUILD_BENCH OFF)
