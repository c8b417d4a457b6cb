// The named workarounds of faults of particular OpenGL drivers, all in one
// table: which driver each applies to, why, and which test shows the fault.
#ifndef KESTRAVA_GL_EXTENSIONS_DRIVERWORKAROUNDS_H
#define KESTRAVA_GL_EXTENSIONS_DRIVERWORKAROUNDS_H

#include <cstddef>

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
 * Static operations only; never instantiated. Nothing is cached: each
 * question reads the current context's strings and the environment again.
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
};

#endif // KESTRAVA_GL_EXTENSIONS_DRIVERWORKAROUNDS_H
