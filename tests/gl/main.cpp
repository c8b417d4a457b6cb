// Entry of the tests on real OpenGL: one 1 by 1 GLUT window gives the context
// that stays current for every test, as in the program.
#include <GL/glut.h>
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>

namespace {

/**
 * Keeps every shared object loaded so far loaded until the process ends.
 * The OpenGL driver is unloaded at exit before LeakSanitizer looks; its own
 * allocations then show as "unknown module" and cannot be told apart from
 * ours. Pinned, they are named after the driver and tests/lsan.supp can
 * suppress exactly them.
 */
void PinLoadedModules()
{
	std::ifstream t_maps("/proc/self/maps");
	std::set<std::string> t_paths;
	for(std::string s_line; std::getline(t_maps, s_line); ) {
		const size_t n_path = s_line.find('/');
		if(n_path != std::string::npos && s_line.find(".so", n_path) != std::string::npos)
			t_paths.insert(s_line.substr(n_path));
	}
	for(const std::string &s_path : t_paths)
		dlopen(s_path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

} // namespace

int main(int n_arg_num, char **p_arg_list)
{
	testing::InitGoogleTest(&n_arg_num, p_arg_list);
	glutInit(&n_arg_num, p_arg_list);
	glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
	glutInitWindowSize(1, 1);
	glutCreateWindow("kestrava gl_tests");
	// a driver that cannot load lets Mesa fall back to another one silently:
	// the run for a chosen driver fails instead of testing the wrong one
	const char *p_s_expected = std::getenv("KESTRAVA_EXPECT_RENDERER");
	const char *p_s_renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
	if(p_s_expected && (!p_s_renderer || std::strncmp(p_s_renderer, p_s_expected, std::strlen(p_s_expected)))) {
		std::fprintf(stderr, "the OpenGL renderer is \"%s\", not %s\n", (p_s_renderer)? p_s_renderer : "(null)",
			p_s_expected);
		return 1;
	}
	PinLoadedModules();
	return RUN_ALL_TESTS();
}
