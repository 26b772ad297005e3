# ZELVO_SANITIZER builds the whole tree, the JUCE modules included, with one set of runtime checks:
#   address  AddressSanitizer and UndefinedBehaviorSanitizer (scripts/test-sanitizers.sh address,
#            with clang: gcc's UndefinedBehaviorSanitizer writes its reports only to the standard
#            error, which the programs the tests start do not keep). Its checks stay recoverable
#            so that a suppression can apply; halt_on_error=1 ends the process at the first report;
#   thread   ThreadSanitizer (scripts/test-sanitizers.sh thread). The framework's own threads,
#            locks and atomics must be instrumented as well, or their hand-overs look like races.
# Empty (the default) builds without them.
set(ZELVO_SANITIZER "" CACHE STRING "Runtime checks to build with: empty, address or thread")
set_property(CACHE ZELVO_SANITIZER PROPERTY STRINGS "" address thread)

if(ZELVO_SANITIZER STREQUAL "")
    return()
elseif(ZELVO_SANITIZER STREQUAL "address")
    set(zelvo_sanitizer_flags -fsanitize=address,undefined)
elseif(ZELVO_SANITIZER STREQUAL "thread")
    set(zelvo_sanitizer_flags -fsanitize=thread)
else()
    message(FATAL_ERROR "ZELVO_SANITIZER is address, thread or empty, not '${ZELVO_SANITIZER}'")
endif()

# Frame pointers, so that the reports show whole stacks.
add_compile_options(${zelvo_sanitizer_flags} -fno-omit-frame-pointer)
add_link_options(${zelvo_sanitizer_flags})

# These builds only run the tests, and are built from nothing on a new machine: -O1, as the
# sanitizers' authors advise, and debug information down to the line tables, which is all a
# report's stack needs (file, line, function). Against RelWithDebInfo's -O2 -g they cut the
# compile time of a build from nothing by a fifth (clang, address) and two fifths (gcc, thread).
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(zelvo_line_tables -gline-tables-only)
else()
    set(zelvo_line_tables -g1)
endif()
foreach(language C CXX)
    set(CMAKE_${language}_FLAGS_RELWITHDEBINFO "-O1 ${zelvo_line_tables} -DNDEBUG")
endforeach()
