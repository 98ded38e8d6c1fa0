# The signed self-updater (included from the host's CMakeLists.txt after app_core).
if(NOT TARGET PkgConfig::SODIUM)
  pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
endif()
if(NOT TARGET PkgConfig::CURL)
  pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
endif()

add_library(updater_core STATIC
  ${CMAKE_CURRENT_LIST_DIR}/minisign.cpp
  ${CMAKE_CURRENT_LIST_DIR}/signed_version.cpp
  ${CMAKE_CURRENT_LIST_DIR}/feed.cpp
  ${CMAKE_CURRENT_LIST_DIR}/temp_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/download.cpp
  ${CMAKE_CURRENT_LIST_DIR}/install.cpp
  ${CMAKE_CURRENT_LIST_DIR}/package_manager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/updater.cpp)
target_include_directories(updater_core PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(updater_core PUBLIC app_core PkgConfig::SODIUM PkgConfig::CURL nlohmann_json::nlohmann_json)
veltrane_warnings(updater_core)
