# marivel_media_tests_without_leak_check(<regex>): under the sanitizers, the tests of this
# folder whose names match run with every check but the leak check. Their programs (pageshot,
# the player) load the media framework's plug-ins, whose thread-local storage the leak checker
# misreads (GCC 12's sanitizer runtime and clang 14's alike): it crashes at exit ("Tracer caught
# signal 11") now and then, as the program happens to be laid out. The unit tests keep the leak
# check.
function(marivel_media_tests_without_leak_check regex)
  if(NOT MARIVEL_SANITIZE)
    return()
  endif()
  get_property(tests DIRECTORY PROPERTY TESTS)
  list(FILTER tests INCLUDE REGEX "${regex}")
  if(tests)
    set_property(TEST ${tests} APPEND PROPERTY ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=set:detect_leaks=0")
  endif()
endfunction()
