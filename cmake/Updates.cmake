# What an installed tree says about itself, for the updater: the app's id,
# version, build number and commit, compiled into the app and written as
# build-info.json at the root of the app's own tree, <prefix>/lib/varnel.
# The file is the install's marker: the updater replaces only a folder that
# carries it with this id and holds nothing but the app.
#
# VARNEL_UPDATES: "self" for a per-user install that replaces itself;
# "external" for a tree a package manager owns, where the app only
# announces a newer release.
set(VARNEL_BUILD_NUMBER 1 CACHE STRING "The build number releases are compared by")
set(VARNEL_UPDATES "self" CACHE STRING "self or external: who replaces the installed tree")
set(VARNEL_APP_ID "dev.varnel.Varnel")
# The app's own tree inside an install prefix: the three programs in its
# bin/ and the marker. An update replaces this folder whole, so it never
# holds anything else (a prefix such as ~/.local or /usr/local does).
set(VARNEL_TREE_DIR "lib/varnel")
execute_process(COMMAND git rev-parse --short=10 HEAD
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  OUTPUT_VARIABLE VARNEL_COMMIT OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
configure_file(${CMAKE_SOURCE_DIR}/cmake/build-info.json.in ${CMAKE_BINARY_DIR}/build-info.json @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/cmake/UpdateBuildInfo.cpp.in ${CMAKE_BINARY_DIR}/generated/UpdateBuildInfo.cpp @ONLY)
target_sources(VarnelCore PRIVATE ${CMAKE_BINARY_DIR}/generated/UpdateBuildInfo.cpp)
install(FILES ${CMAKE_BINARY_DIR}/build-info.json DESTINATION ${VARNEL_TREE_DIR})

# Releases are verified with Ed25519 and SHA-256 through OpenSSL 3.
find_package(OpenSSL 3 REQUIRED COMPONENTS Crypto GLOBAL)
target_link_libraries(VarnelCore PUBLIC OpenSSL::Crypto)
