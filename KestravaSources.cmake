# The library's sources: one list for the main build (CMakeLists.txt) and the
# fuzz project (fuzz/CMakeLists.txt), which builds them again with its own
# instrumentation.
file(GLOB KESTRAVA_LIB_SOURCES CONFIGURE_DEPENDS
	${CMAKE_CURRENT_LIST_DIR}/gl/*/*.cpp ${CMAKE_CURRENT_LIST_DIR}/image/*.cpp)
