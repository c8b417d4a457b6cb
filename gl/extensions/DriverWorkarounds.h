// The named workarounds of faults of particular OpenGL drivers, all in one
// table: which driver each applies to, why, and which test shows the fault.
#ifndef KESTRAVA_GL_EXTENSIONS_DRIVERWORKAROUNDS_H
#define KESTRAVA_GL_EXTENSIONS_DRIVERWORKAROUNDS_H

#include <cstddef>
#include <string>
#include <vector>

/** One entry of the table. */
struct TDriverWorkaround {
	/** Upper case; KESTRAVA_NO_WORKAROUND_<name>=1 in the environment switches it off. */
	const char *p_s_name;
	/** The driver: GL_RENDERER begins with this. */
	const char *p_s_renderer_prefix;
	/** And GL_VERSION contains this (null: any version). */
	const char *p_s_version_part;
	const char *p_s_why;
	/** The test that shows the driver's fault with the workaround off. */
	const char *p_s_test;
};

/** Indices into the table. */
enum EDriverWorkaround {
	/**
	 * glGenerateMipmapEXT is called a second time: softpipe's first one after
	 * smoothed lines leaves every level above 0 zero.
	 */
	workaround_GenerateMipmapTwice,
	/**
	 * A texture image created without data is uploaded from zeros: zink's
	 * and softpipe's fresh images hold what the memory under them held
	 * before (one entry per driver, each with its switch).
	 */
	workaround_ZeroEmptyTexturesZink,
	workaround_ZeroEmptyTexturesSoftpipe,
	workaround_Count
};

/**
 * What the driver of one context is, decided once: the state record keeps
 * one (CGLStateShadow::t_Driver, decided when a record is captured), so that
 * the objects ask no string and no environment variable each time, and a new
 * context, whose record is new, decides again.
 */
struct TDriverFacts {
	char p_s_Renderer[256] = {}; ///< GL_RENDERER, cut to fit; empty when OpenGL gives none
	char p_s_Version[256] = {};  ///< GL_VERSION, likewise
	/** Which entries of the table apply (CGLDriverWorkarounds::b_Applies), by EDriverWorkaround. */
	bool b_Workaround[workaround_Count] = {};
	/** The context has a pixel unpack buffer binding to ask (OpenGL 2.1 or a pixel buffer object extension). */
	bool b_UnpackBufferBinding = false;

	/** Reads the current context's strings and the environment's switches. */
	void Decide();
};

/**
 * Static operations only; never instantiated. Nothing is cached: each
 * question reads the current context's strings and the environment again
 * (TDriverFacts keeps the answers for a context).
 */
class CGLDriverWorkarounds {
public:
	CGLDriverWorkarounds() = delete;

	/** The table, workaround_Count entries in the order of EDriverWorkaround. */
	static const TDriverWorkaround *p_Table();

	/** Whether the entry names the driver of these strings (either may be null: then it does not). */
	static bool b_Matches(EDriverWorkaround n_workaround, const char *p_s_renderer, const char *p_s_version);

	/**
	 * Whether the workaround applies to a driver of these strings (either may
	 * be null: then none applies) and is not switched off in the environment.
	 */
	static bool b_Applies(EDriverWorkaround n_workaround, const char *p_s_renderer, const char *p_s_version);

	/** b_Applies for the current context's GL_RENDERER and GL_VERSION. */
	static bool b_Active(EDriverWorkaround n_workaround);

	/**
	 * The names NAME of the environment's KESTRAVA_NO_WORKAROUND_NAME
	 * variables (whatever their value) that name no entry of the table, in
	 * the environment's order; they switch nothing. Prints nothing.
	 */
	static std::vector<std::string> v_UnknownSwitches();
};

#endif // KESTRAVA_GL_EXTENSIONS_DRIVERWORKAROUNDS_H
