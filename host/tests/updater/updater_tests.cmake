# Tests of the signed self-updater (included from host/tests/CMakeLists.txt).
find_program(VELTRANE_MINISIGN_TOOL minisign REQUIRED)

add_executable(updater_tests
  ${CMAKE_CURRENT_LIST_DIR}/test_http_server.cpp
  ${CMAKE_CURRENT_LIST_DIR}/minisign_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/signed_version_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/feed_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/download_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/install_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/package_manager_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/updater_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/updater_service_test.cpp)
target_include_directories(updater_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(updater_tests PRIVATE updater_service test_support GTest::gtest_main)
target_compile_definitions(updater_tests PRIVATE
  VELTRANE_MINISIGN="${VELTRANE_MINISIGN_TOOL}"
  VELTRANE_SIGN_UPDATE_SCRIPT="${PROJECT_SOURCE_DIR}/../scripts/sign-update.sh")
veltrane_warnings(updater_tests)
gtest_discover_tests(updater_tests TEST_PREFIX updater. DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
if(TARGET test_programs)
  add_dependencies(test_programs updater_tests)
endif()
