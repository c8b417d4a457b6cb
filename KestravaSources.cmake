# The source lists of the library and of the verifier: one list each for the
# main build (CMakeLists.txt) and the fuzz project (fuzz/CMakeLists.txt),
# which builds them again with its own instrumentation.
file(GLOB KESTRAVA_LIB_SOURCES CONFIGURE_DEPENDS
	${CMAKE_CURRENT_LIST_DIR}/gl/*/*.cpp ${CMAKE_CURRENT_LIST_DIR}/image/*.cpp)
# the verifier but its command line (verify/main.cpp)
file(GLOB KESTRAVA_VERIFY_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/verify/*.cpp)
list(FILTER KESTRAVA_VERIFY_SOURCES EXCLUDE REGEX ".*/main\\.cpp$")
