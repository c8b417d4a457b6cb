// The entry-point variables' values read all at once, so that a test can
// tell whether an operation stored or cleared any of them.
#ifndef KESTRAVA_TESTS_SUPPORT_ENTRYPOINTVARIABLES_H
#define KESTRAVA_TESTS_SUPPORT_ENTRYPOINTVARIABLES_H

#include "gl/extensions/EntryPoints.h"
#include "platform/Platform.h"

#include <vector>

namespace entry_points {

/** Every entry-point variable's value, in the order of the lists. */
inline std::vector<TGLProc> v_Variables()
{
	std::vector<TGLProc> v_values;
#define KGL_READ_VARIABLE(type, name) v_values.push_back(reinterpret_cast<TGLProc>(glep::name));
	KGL_ALL_VARIABLES(KGL_READ_VARIABLE)
#undef KGL_READ_VARIABLE
	return v_values;
}

} // namespace entry_points

#endif // KESTRAVA_TESTS_SUPPORT_ENTRYPOINTVARIABLES_H
