# Build options for the reliability checks: a sanitized build of everything,
# and the libFuzzer targets. Both instrument every target, so the fuzzers and
# the sanitized tests exercise the very libraries the programs link.

set(BRANNEX_SANITIZE "" CACHE STRING
    "Sanitizers for every target, e.g. address,undefined (empty for none)")
option(BRANNEX_FUZZ "Build the libFuzzer targets in fuzz/ (needs clang)" OFF)

if(BRANNEX_SANITIZE AND BRANNEX_FUZZ)
    message(FATAL_ERROR "BRANNEX_FUZZ brings its own sanitizers; leave BRANNEX_SANITIZE empty")
endif()

if(BRANNEX_SANITIZE)
    # A report must fail the run, not scroll past: no recovery from any check.
    add_compile_options(-fsanitize=${BRANNEX_SANITIZE} -fno-sanitize-recover=all
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${BRANNEX_SANITIZE} -fno-sanitize-recover=all)
endif()

if(BRANNEX_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "BRANNEX_FUZZ needs clang (configure with CXX=clang++)")
    endif()
    # Coverage for the fuzzer in every library; only the fuzz targets link
    # libFuzzer's main.
    set(BRANNEX_FUZZ_SANITIZERS address,undefined)
    add_compile_options(-fsanitize=fuzzer-no-link,${BRANNEX_FUZZ_SANITIZERS}
                        -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${BRANNEX_FUZZ_SANITIZERS})
endif()
