# The source lists of the library, of its images and of the verifier: one
# list each for the main build (CMakeLists.txt) and the fuzz project
# (fuzz/CMakeLists.txt), which builds them again with its own instrumentation.
# The images need no OpenGL: every file of image/ but the texture snapshot,
# which reads a texture back (a part of the library).
set(KESTRAVA_SNAPSHOT_SOURCE ${CMAKE_CURRENT_LIST_DIR}/image/TextureSnapshot.cpp)
file(GLOB KESTRAVA_IMAGE_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/image/*.cpp)
list(REMOVE_ITEM KESTRAVA_IMAGE_SOURCES ${KESTRAVA_SNAPSHOT_SOURCE})
file(GLOB KESTRAVA_LIB_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/gl/*/*.cpp)
list(APPEND KESTRAVA_LIB_SOURCES ${KESTRAVA_SNAPSHOT_SOURCE})
# the verifier but its command line (verify/main.cpp)
file(GLOB KESTRAVA_VERIFY_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/verify/*.cpp)
list(FILTER KESTRAVA_VERIFY_SOURCES EXCLUDE REGEX ".*/main\\.cpp$")

# The headers installed with the library: its interface, the images' and the
# one platform header the library calls through. The platform layers' own
# headers, the program's, the verifier's and the tests' stay in the tree.
set(KESTRAVA_PUBLIC_HEADERS
	gl/extensions/DriverWorkarounds.h
	gl/extensions/EntryPointLists.h
	gl/extensions/EntryPoints.h
	gl/extensions/ExtensionHandler.h
	gl/framebuffer/FrameBuffer.h
	gl/shader/ARBProgram.h
	gl/shader/ARBShader.h
	gl/shader/ActiveUniform.h
	gl/shader/CoreShader.h
	gl/shader/GLSLBackEnd.h
	gl/shader/InfoLog.h
	gl/shader/ParamTypeCodes.h
	gl/shader/Shader.h
	gl/shaderobject/Registry.h
	gl/shaderobject/ShaderInfo.h
	gl/shaderobject/ShaderObject.h
	gl/shaderobject/ShaderParams.h
	gl/state/State.h
	gl/state/StateCompare.h
	gl/state/StateQuery.h
	gl/state/StateShadow.h
	gl/texture/Texture.h
	gl/texture/ZeroImage.h
	image/FileReplacement.h
	image/TGA.h
	image/TextureSnapshot.h
	platform/Platform.h)
