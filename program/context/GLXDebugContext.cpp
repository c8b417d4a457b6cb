// The question whether GLX makes a debug context (see GLXDebugContext.h).
#include "program/context/GLXDebugContext.h"

#include <GL/glx.h>
#include <GL/glxext.h>
#include <X11/Xlib.h>

#include <cstring>

namespace {

// An Xlib error handler is given no pointer of the caller's, so the result passes through this
// variable.
bool b_x_error = false;

/** Notes the refusal (GLXBadFBConfig, BadMatch) that would otherwise end the program. */
int n_NoteXError(Display *, XErrorEvent *)
{
	b_x_error = true;
	return 0;
}

/** Whether p_s_name is a whole word of p_s_list. */
bool b_Listed(const char *p_s_list, const char *p_s_name)
{
	const size_t n_length = std::strlen(p_s_name);
	for(const char *p_s_found = p_s_list; p_s_list && (p_s_found = std::strstr(p_s_found, p_s_name)); ++ p_s_found) {
		if((p_s_found == p_s_list || p_s_found[-1] == ' ') && (!p_s_found[n_length] || p_s_found[n_length] == ' '))
			return true;
	}
	return false;
}

} // namespace

bool b_GLXDebugContextAvailable(const char *p_s_display)
{
	// p_s_display must not be null, as its first character is read; an empty string becomes the
	// null that makes XOpenDisplay use $DISPLAY.
	Display *p_display = XOpenDisplay((*p_s_display)? p_s_display : nullptr);
	if(!p_display)
		return false;
	const int n_screen = DefaultScreen(p_display);
	const auto p_create = reinterpret_cast<PFNGLXCREATECONTEXTATTRIBSARBPROC>(
		glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXCreateContextAttribsARB")));
	bool b_available = false;
	int n_config_num = 0;
	const int p_config_attribute_list[] = {GLX_RENDER_TYPE, GLX_RGBA_BIT, GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT, None};
	// A non-null p_create does not prove support, since glXGetProcAddressARB can return one
	// regardless, so the screen's extension list is asked too.
	GLXFBConfig *p_config = (p_create && b_Listed(glXQueryExtensionsString(p_display, n_screen),
		"GLX_ARB_create_context"))? glXChooseFBConfig(p_display, n_screen, p_config_attribute_list, &n_config_num) :
		nullptr;
	if(p_config && n_config_num > 0) {
		const int p_attribute_list[] = {GLX_CONTEXT_MAJOR_VERSION_ARB, n_debug_context_major,
			GLX_CONTEXT_MINOR_VERSION_ARB, n_debug_context_minor, GLX_CONTEXT_FLAGS_ARB, GLX_CONTEXT_DEBUG_BIT_ARB, None};
		// Errors of earlier requests are delivered here, to the previous handler, and cannot be
		// taken for a refusal of the context.
		XSync(p_display, False);
		b_x_error = false;
		int (*p_previous)(Display*, XErrorEvent*) = XSetErrorHandler(n_NoteXError);
		const GLXContext t_context = p_create(p_display, p_config[0], nullptr, True, p_attribute_list);
		// It must come before the previous handler is restored, or the event would reach that one;
		// Xlib's default handler exits the program.
		XSync(p_display, False); // the refusal arrives as an error event
		XSetErrorHandler(p_previous);
		// Both are tested because a non-null context may be returned although the server has sent
		// an error.
		b_available = t_context && !b_x_error;
		if(t_context)
			glXDestroyContext(p_display, t_context);
	}
	if(p_config)
		XFree(p_config);
	XCloseDisplay(p_display);
	return b_available;
}
