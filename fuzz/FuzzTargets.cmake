# The fuzz targets need clang and libFuzzer; they are built in their own sub-build under
# build/fuzz, only when asked for: by make fuzz (the target fuzz_targets) and by the tests that run
# each on its seed corpus and a fixed run of mutations (run_seeded.sh), which build them first.
# Without clang they are skipped, and the sanitizer build leaves them out: they carry the same
# sanitizers themselves, and make test runs them.
find_program(QD_CLANGXX NAMES clang++ clang++-14)
if(QD_CLANGXX AND NOT QUADRIFT_SANITIZE)
  set(QD_FUZZ_BUILD ${CMAKE_BINARY_DIR}/fuzz)
  if(CMAKE_COMPILE_WARNING_AS_ERROR)
    set(QD_FUZZ_WERROR ON)
  else()
    set(QD_FUZZ_WERROR OFF)
  endif()
  set(QD_FUZZ_BUILD_COMMAND ${CMAKE_SOURCE_DIR}/fuzz/build_targets.sh ${CMAKE_COMMAND} ${QD_CLANGXX} ${QD_FUZZ_BUILD} ${QD_FUZZ_WERROR})
  # The sub-build reads the game's sources and content and the fuzz folder: while none of them
  # changes, fuzz_targets is up to date and make test prints no line for it. The test fuzz_build
  # asks the sub-build itself every time, so a change outside these still reaches the tests.
  file(GLOB_RECURSE QD_FUZZ_INPUTS CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/src/* ${CMAKE_SOURCE_DIR}/fuzz/* ${CMAKE_SOURCE_DIR}/content/*)
  add_custom_command(OUTPUT ${QD_FUZZ_BUILD}/targets.stamp
    COMMAND ${QD_FUZZ_BUILD_COMMAND}
    COMMAND ${CMAKE_COMMAND} -E touch ${QD_FUZZ_BUILD}/targets.stamp
    DEPENDS ${QD_FUZZ_INPUTS}
    COMMENT "Fuzz targets (clang, libFuzzer)" USES_TERMINAL)
  add_custom_target(fuzz_targets DEPENDS ${QD_FUZZ_BUILD}/targets.stamp)
  # Up to date after make test's build, it is a quick look then; on its own it compiles the game
  # once more, on a slow machine for many minutes.
  add_test(NAME fuzz_build COMMAND ${QD_FUZZ_BUILD_COMMAND})
  set_tests_properties(fuzz_build PROPERTIES FIXTURES_SETUP fuzz_targets TIMEOUT 3600)
  # Targets whose inputs are whole files, written to disk or decoded as pictures, or whose runs play
  # frames of a whole game, take fewer mutations: that keeps each test to seconds.
  set(QD_FUZZ_RUNS_prefs 2000)
  set(QD_FUZZ_RUNS_png 5000)
  set(QD_FUZZ_RUNS_map 5000)
  set(QD_FUZZ_RUNS_drone_stream 2000)
  foreach(target client_message server_message stream_writes stream_relay room_server room_client drone_stream
                 map drone strings service input_script best_laps lap_file prefs analytics png server_config replay)
    if(NOT DEFINED QD_FUZZ_RUNS_${target})
      set(QD_FUZZ_RUNS_${target} 20000)
    endif()
    add_test(NAME fuzz_${target}
      COMMAND ${CMAKE_SOURCE_DIR}/fuzz/run_seeded.sh ${QD_FUZZ_BUILD}/fuzz_${target} ${QD_FUZZ_BUILD}/seeds/${target}
              ${QD_FUZZ_BUILD}/found/test-${target} ${QD_FUZZ_BUILD}/crash-${target}- ${QD_FUZZ_RUNS_${target}})
    set_tests_properties(fuzz_${target} PROPERTIES TIMEOUT 120 FIXTURES_REQUIRED fuzz_targets)
  endforeach()
  # The room server on Redis takes the room server's scripts, each event a round trip to Redis.
  add_test(NAME fuzz_room_server_redis
    COMMAND ${CMAKE_SOURCE_DIR}/fuzz/run_with_redis.sh ${CMAKE_SOURCE_DIR}/fuzz/run_seeded.sh ${QD_FUZZ_BUILD}/fuzz_room_server_redis
            ${QD_FUZZ_BUILD}/seeds/room_server ${QD_FUZZ_BUILD}/found/test-room_server_redis ${QD_FUZZ_BUILD}/crash-room_server_redis- 300)
  set_tests_properties(fuzz_room_server_redis PROPERTIES TIMEOUT 120 FIXTURES_REQUIRED fuzz_targets)
elseif(QUADRIFT_SANITIZE)
  add_custom_target(fuzz_targets COMMAND ${CMAKE_COMMAND} -E echo "The sanitizer build has no fuzz targets: make fuzz builds them")
else()
  message(STATUS "clang++ not found: the fuzz targets are not built")
  add_custom_target(fuzz_targets COMMAND ${CMAKE_COMMAND} -E echo "clang++ not found: the fuzz targets are not built")
endif()
