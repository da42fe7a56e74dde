# quadrift-load, and the tests of its parts and of the program itself.
pkg_check_modules(ENET_LOAD REQUIRED IMPORTED_TARGET libenet)
set(LOAD_DIR ${CMAKE_CURRENT_LIST_DIR})

add_library(qd_load STATIC
  ${LOAD_DIR}/FrameSchedule.cpp ${LOAD_DIR}/LatencyHistogram.cpp ${LOAD_DIR}/LoadOptions.cpp
  ${LOAD_DIR}/LoadServers.cpp ${LOAD_DIR}/LoadThread.cpp)
target_include_directories(qd_load PUBLIC ${LOAD_DIR})
target_link_libraries(qd_load PUBLIC quadrift_core PkgConfig::ENET_LOAD Threads::Threads)

add_executable(quadrift-load ${LOAD_DIR}/RoomLoad.cpp)
target_link_libraries(quadrift-load PRIVATE qd_load)
set_target_properties(quadrift-load PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

find_package(GTest REQUIRED)
include(GoogleTest)
file(GLOB LOAD_TESTS CONFIGURE_DEPENDS ${LOAD_DIR}/tests/*_test.cpp)
add_executable(test_bench_net_load ${LOAD_TESTS})
target_link_libraries(test_bench_net_load PRIVATE qd_load GTest::gtest GTest::gtest_main)
target_compile_definitions(test_bench_net_load PRIVATE QD_BINARY_DIR="${CMAKE_BINARY_DIR}")
target_include_directories(test_bench_net_load PRIVATE ${CMAKE_SOURCE_DIR}/tests)
set_target_properties(test_bench_net_load PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
# The program's own tests start it, and it starts the server.
add_dependencies(test_bench_net_load quadrift-load quadrift-server)
gtest_discover_tests(test_bench_net_load DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES TIMEOUT 300)
