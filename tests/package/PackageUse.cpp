// Uses the installed library from outside the tree on a real context of the
// program's own (GLUT's on GLX, or EGL's): a guard, a cached enable as OpenGL
// sees it, a texture created, written as a TGA file through this program's
// own guard (no global of the library's set) and deleted.
// Prints what failed and exits 1, or prints "package use: ok".
#include <kestrava/gl/extensions/ExtensionHandler.h>
#include <kestrava/gl/state/State.h>
#include <kestrava/gl/texture/Texture.h>
#include <kestrava/image/TextureSnapshot.h>

#include "PackageContext.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int n_failure_num = 0;

void Check(bool b_holds, const char *p_s_what)
{
	if(!b_holds) {
		std::fprintf(stderr, "package use: %s\n", p_s_what);
		++ n_failure_num;
	}
}

/** The texture as a TGA file in a directory of its own: an 18-byte header and 2 by 2 pixels of 4 bytes. */
void SaveTexture(CGLState *p_state, CGLTexture_2D *p_texture)
{
	char p_s_dir[] = "/tmp/kestrava-package.XXXXXX";
	if(!mkdtemp(p_s_dir)) {
		Check(false, "no temporary directory");
		return;
	}
	const std::string s_file = std::string(p_s_dir) + "/texture.tga";
	bool b_error_before = true;
	Check(b_SaveTextureTGA(p_state, s_file.c_str(), p_texture, &b_error_before), p_s_SnapshotFailure());
	Check(!b_error_before, "an OpenGL error was pending before the snapshot");
	struct stat t_stat;
	Check(stat(s_file.c_str(), &t_stat) == 0 && t_stat.st_size == 18 + 2 * 2 * 4, "the snapshot's file is not whole");
	unlink(s_file.c_str());
	rmdir(p_s_dir);
}

void UseTexture(CGLState *p_state)
{
	const unsigned char p_pixels[2 * 2 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
	GLuint n_name = 0;
	{
		CGLTexture_2D t_texture(p_state, 2, 2, GL_RGBA8, false, 0, GL_RGBA, GL_UNSIGNED_BYTE, p_pixels);
		n_name = t_texture.n_Id;
		Check(n_name != 0, "the texture has no name");
		Check(glIsTexture(n_name) == GL_TRUE, "OpenGL does not know the texture");
		GLint n_bound = 0;
		glGetIntegerv(GL_TEXTURE_BINDING_2D, &n_bound);
		Check(GLuint(n_bound) == n_name, "the new texture is not bound");
		SaveTexture(p_state, &t_texture);
	}
	Check(n_name == 0 || glIsTexture(n_name) == GL_FALSE, "the deleted texture still exists");
	const int n_unit = CGLState::n_CachedUnit(CGLState::p_Shadow);
	Check(n_unit >= 0 && CGLState::p_Shadow->n_Texture2D[n_unit] == 0,
		"the guard's record still holds the deleted texture");
}

} // namespace

int main(int n_arg_num, char **p_arg_list)
{
	if(!b_MakeContext(n_arg_num, p_arg_list))
		return 1;

	Check(CGLExtensionHandler::b_SupportedVersion(1, 1), "no OpenGL 1.1");
	CGLState t_state; // the first guard captures through the platform layer
	Check(CGLState::p_Shadow != nullptr, "the guard has no record");
	if(!CGLState::p_Shadow)
		return 1;
	Check(glIsEnabled(GL_BLEND) == GL_FALSE, "blending is on before the test");
	t_state.EnableBlend();
	Check(glIsEnabled(GL_BLEND) == GL_TRUE, "EnableBlend did not reach OpenGL");
	t_state.DisableBlend();
	Check(glIsEnabled(GL_BLEND) == GL_FALSE, "DisableBlend did not reach OpenGL");
	UseTexture(&t_state);
	Check(glGetError() == GL_NO_ERROR, "OpenGL reports an error");

	if(n_failure_num)
		return 1;
	std::printf("package use: ok\n");
	return 0;
}
