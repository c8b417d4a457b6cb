// Questions about the current OpenGL context and the loading of its entry
// points in groups.
#ifndef KESTRAVA_GL_EXTENSIONS_EXTENSIONHANDLER_H
#define KESTRAVA_GL_EXTENSIONS_EXTENSIONHANDLER_H

#include "gl/extensions/EntryPoints.h"

/**
 * Static operations only; never instantiated. Nothing is cached: every call
 * reads the context's strings again and every loader looks every name up
 * again, so each answer describes the context current at the time of the call.
 * This is by design, and so are the support tests built on these (the back
 * ends' and the frame buffer's b_Supported): they ask OpenGL again on every
 * call, while the texture capability flags (CGLTextureParams::n_Capabilities)
 * are read once per process.
 */
class CGLExtensionHandler {
public:
	CGLExtensionHandler() = delete;

	/** True when the context's version is at least n_major.n_minor. */
	static bool b_SupportedVersion(int n_major, int n_minor);
	/** Major * 10 + minor of the context's version, -1 when it cannot be read. */
	static int n_OpenGL_Version();
	/** True when p_s_extension_name is listed as a whole word in GL_EXTENSIONS. */
	static bool b_SupportedExtension(const char *p_s_extension_name);

	// The loaders: each looks up every entry point of its group, stores each
	// result (null included) in its variable and returns the number of names
	// that did not resolve; 0 means the group may be called.
	static int n_GetGL12FuncPointers();
	static int n_GetGL13FuncPointers();
	static int n_GetGL14FuncPointers();
	static int n_GetEXTFramebufferObjectFuncPointers();
	static int n_GetGL20FuncPointers();
	static int n_GetARBVertexProgramFuncPointers();
	static int n_GetARBFragmentProgramFuncPointers();
	static int n_GetARBVertexShaderFuncPointers();
	static int n_GetARBFragmentShaderFuncPointers();
	static int n_GetARBShaderObjectsFuncPointers();
	static int n_GetARBVertexBufferObjectFuncPointers();
	static int n_GetEXTGeometryShader4FuncPointers();
	static int n_GetEXTBlendMinmaxFuncPointers();
	/** Unsigned-integer uniform setters of GL_EXT_gpu_shader4 (four names). */
	static int n_GetEXTGPUShader4FuncPointers();
	/** Non-square matrix uniform setters of OpenGL 2.1 (six names). */
	static int n_GetGL21FuncPointers();
	/** Debug messages, groups and object labels of GL_KHR_debug (core in OpenGL 4.3; five names). */
	static int n_GetKHRDebugFuncPointers();
	/** Debug messages of GL_ARB_debug_output (two names). */
	static int n_GetARBDebugOutputFuncPointers();

	/**
	 * What the loader p_loader (one of those above) would return now, with
	 * nothing stored: the number of its group's names that do not resolve.
	 * -1 for a function that is no loader.
	 */
	static int n_MissingFuncPointers(int (*p_loader)());

private:
	/** Reads the major and minor version; false (after the notice) on failure. */
	static bool b_ReadVersion(int &r_n_major, int &r_n_minor);
};

#endif // KESTRAVA_GL_EXTENSIONS_EXTENSIONHANDLER_H
