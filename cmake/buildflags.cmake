# The compiler's warnings for every target of the project, and hardening for
# what it ships, through one interface target that each target links.
# BRANNEX_WERROR makes a warning fail the build, as the test build does.

option(BRANNEX_WERROR "Treat compiler warnings as errors" OFF)

add_library(brannex_build_flags INTERFACE)
target_compile_options(brannex_build_flags INTERFACE -Wall -Wextra)
if(BRANNEX_WERROR)
    target_compile_options(brannex_build_flags INTERFACE -Werror)
endif()

# Bounds-checked libc calls, stack canaries, and a relocation table that is
# read-only once the program has started. The sanitizers bring checks of
# their own that the fortified calls would hide.
if(NOT BRANNEX_SANITIZE AND NOT BRANNEX_FUZZ)
    target_compile_options(brannex_build_flags INTERFACE
        -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2)
endif()
target_compile_options(brannex_build_flags INTERFACE -fstack-protector-strong)
target_link_options(brannex_build_flags INTERFACE -Wl,-z,relro -Wl,-z,now)
