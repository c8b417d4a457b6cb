// Texture objects and the texture snapshot on real OpenGL.
#include "program/stages/Stages.h"
#include "gl/state/State.h"
#include "gl/texture/Texture.h"
#include "image/TextureSnapshot.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/TextureLevel.h"

#include "run/RunLayout.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Checks texture objects and their TGA snapshots by comparing what the wrapper reports with what
// OpenGL itself returns. The fixture swaps the global `p_state` for a freshly captured guard and
// sets aside a temporary file; the tests create textures through that guard, and the snapshot
// helper writes one to the file and reads the bytes back. A current context must exist before the
// fixture runs. The last test runs a whole stage instead, so it lends the global to the stage and
// takes it back before checking anything.
typedef std::vector<unsigned char> TBytes;

/** A guard of its own (the record captured afresh), installed as the run's guard. */
class TextureGLTest : public testing::Test {
protected:
	// The global's value from before the test, put back by TearDown.
	CGLState *p_saved_state = nullptr;
	// Owned by the fixture; a test that repoints `p_state` must set it back to this.
	CGLState *p_guard = nullptr;
	// Stays empty if the temporary file cannot be created.
	std::string s_path;

	void SetUp() override
	{
		// Each call returns and clears one error flag, so the loop drains whatever earlier tests
		// left; otherwise the GL_NO_ERROR checks could fail for an error made elsewhere.
		while(glGetError() != GL_NO_ERROR)
			;
		p_saved_state = p_state;
		p_guard = new CGLState();
		p_guard->Update(); // other tests may have changed state behind a guard's back
		p_state = p_guard;
		char p_s_template[] = "/tmp/kestrava-gltex.XXXXXX";
		const int n_fd = mkstemp(p_s_template);
		ASSERT_GE(n_fd, 0);
		// Only the name is needed, since the snapshot is written by path.
		close(n_fd);
		s_path = p_s_template;
	}

	void TearDown() override
	{
		// The global is restored first, so it never points at the deleted guard.
		p_state = p_saved_state;
		delete p_guard;
		unlink(s_path.c_str());
	}

	TBytes v_Snapshot(CGLTexture_2D *p_texture)
	{
		// EXPECT rather than ASSERT, because ASSERT cannot be used in a function returning a
		// value. After a failure the read still happens, and the callers' size checks stop them
		// before they index the bytes.
		EXPECT_TRUE(b_SaveTextureTGA(p_state, s_path.c_str(), p_texture));
		std::ifstream t_in(s_path, std::ios::binary);
		return TBytes(std::istreambuf_iterator<char>(t_in), std::istreambuf_iterator<char>());
	}
};

} // namespace

TEST_F(TextureGLTest, CapabilitiesOfThisContext)
{
	const uint32_t n_saved = CGLTextureParams::n_Capabilities;
	CGLTextureParams::n_Capabilities = 0; // detect again, for this test only
	CGLTextureParams t_params(GL_TEXTURE_2D);
	// Read before the saved value is put back. Bit 0x40 is masked out of the comparison below, so
	// it may be set or clear.
	const uint32_t n_detected = CGLTextureParams::n_Capabilities;
	CGLTextureParams::n_Capabilities = n_saved;
	// an OpenGL 1.4 or newer context has all the version-given capabilities
	EXPECT_EQ(n_detected & ~0x40U, 0x8000003FU) << std::hex << n_detected;
}

TEST_F(TextureGLTest, TheStagesTextureHasMipmapsAndReadsBackItsNoise)
{
	TBytes v_rgb(256 * 256 * 3);
	// A row is 768 bytes and 768 * 7 is 21 * 256, so without the second term every row would be
	// the same. With it, byte 0 is 0 and byte 768 is 1, and swapped or shifted rows show up.
	for(size_t i = 0; i < v_rgb.size(); ++ i)
		v_rgb[i] = (unsigned char)(i * 7 + i / 768);
	CGLTexture_2D t_texture(p_state, 256, 256, GL_RGBA8, true, 0, GL_RGB, GL_UNSIGNED_BYTE, v_rgb.data());
	ASSERT_NE(t_texture.n_Id, 0u);
	EXPECT_EQ(t_texture.t_Params.n_MinFilter, GLenum(GL_LINEAR_MIPMAP_LINEAR));
	EXPECT_EQ(t_texture.t_Params.n_MagFilter, GLenum(GL_LINEAR));
	EXPECT_TRUE(t_texture.t_Params.b_GenerateMipmap);
	GLint n_bound = 0;
	// Asked of OpenGL, not of the guard, so a wrong cached binding cannot hide. The level query
	// below also depends on this binding.
	glGetIntegerv(GL_TEXTURE_BINDING_2D, &n_bound);
	EXPECT_EQ(GLuint(n_bound), t_texture.n_Id);
	EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
	// level 1 exists: the chain was built from the upload
	GLint n_level1_width = 0;
	glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &n_level1_width);
	EXPECT_EQ(n_level1_width, 128);

	const TBytes v_file = v_Snapshot(&t_texture);
	ASSERT_EQ(v_file.size(), size_t(n_run_file_size));
	size_t n_wrong = 0;
	for(size_t i = 0; i < 256 * 256; ++ i) {
		// Pixels follow the 18-byte header as blue, green, red, alpha, in the upload's row order:
		// texel 1 is file bytes 22 to 25 against source bytes 3 to 5. The upload had no alpha, so
		// it must read back as 0xff.
		const unsigned char *p_pixel = &v_file[18 + 4 * i], *p_texel = &v_rgb[3 * i];
		n_wrong += p_pixel[0] != p_texel[2] || p_pixel[1] != p_texel[1] ||
			p_pixel[2] != p_texel[0] || p_pixel[3] != 0xff;
	}
	EXPECT_EQ(n_wrong, 0u);
	EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(TextureGLTest, OpaqueWhiteReadsBackAsAllOnes)
{
	// With all bytes equal the channel order does not matter, and the file's pixels can be
	// compared directly with the upload.
	const TBytes v_white(4 * 4 * 4, 0xff);
	CGLTexture_2D t_texture(p_state, 4, 4, GL_RGBA8, false, 0, GL_RGBA, GL_UNSIGNED_BYTE, v_white.data());
	ASSERT_NE(t_texture.n_Id, 0u);
	const TBytes v_file = v_Snapshot(&t_texture);
	ASSERT_EQ(v_file.size(), 18u + 4 * 4 * 4);
	EXPECT_EQ(TBytes(v_file.begin() + 18, v_file.end()), v_white);
}

TEST_F(TextureGLTest, ASizeOpenGLRejectsLeavesNoNameAndNoError)
{
	GLint n_max_size = 0;
	glGetIntegerv(GL_MAX_TEXTURE_SIZE, &n_max_size);
	const struct {
		const char *p_s_case;
		int n_width, n_height, n_internal_format;
	} p_case_list[] = {
		{"wider than the limit", n_max_size * 2, 1, GL_RGBA8},
		{"negative height", 4, -4, GL_RGBA8},
		{"not an internal format", 4, 4, 0x1234}
	};
	for(const auto &r_case : p_case_list) {
		SCOPED_TRACE(r_case.p_s_case);
		CGLTexture_2D t_texture(p_state, r_case.n_width, r_case.n_height,
			r_case.n_internal_format, true, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
		EXPECT_EQ(t_texture.n_Id, 0u);
		EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
		// Starts at -1 so that a query that writes nothing cannot pass for "no texture bound".
		GLint n_bound = -1;
		glGetIntegerv(GL_TEXTURE_BINDING_2D, &n_bound);
		EXPECT_EQ(n_bound, 0);
		EXPECT_FALSE(b_SaveTextureTGA(p_state, s_path.c_str(), &t_texture));
	}
}

TEST_F(TextureGLTest, TheFirstStageLeavesThreeMipmappedTexturesWithTheNoiseBound)
{
	// the stage itself, in a directory of its own, from rand()'s first values
	const CRunDirectory t_dir;
	ASSERT_FALSE(t_dir.s_dir.empty());
	p_state = nullptr; // the stage creates the run's guard
	std::srand(1); // a generator never seeded gives the sequence of seed 1
	TRun t_run;
	testing::internal::CaptureStdout();
	const bool b_done = b_Stage_StateAndTextures(t_run);
	const std::string s_stdout = testing::internal::GetCapturedStdout();
	// Keeps the stage's guard for deletion below and reinstates the fixture's before the first
	// ASSERT, which may leave the test early.
	CGLState *p_run_guard = p_state;
	p_state = p_guard;
	ASSERT_TRUE(b_done);
	EXPECT_EQ(s_stdout, "create state guard\ncreate empty texture\ncreate noise texture\n");
	ASSERT_NE(p_run_guard, nullptr);

	// the noise texture is left bound and enabled
	GLint n_bound = 0;
	glGetIntegerv(GL_TEXTURE_BINDING_2D, &n_bound);
	EXPECT_EQ(GLuint(n_bound), t_run.p_clock_texture->n_Id);
	EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));

	for(CGLTexture_2D *p_texture : {t_run.p_texture0, t_run.p_texture1, t_run.p_clock_texture}) {
		ASSERT_NE(p_texture, nullptr);
		EXPECT_NE(p_texture->n_Id, 0u);
		EXPECT_EQ(p_texture->n_Width, 256);
		EXPECT_EQ(p_texture->n_Height, 256);
		EXPECT_EQ(p_texture->n_InternalFormat, GL_RGBA8);
		EXPECT_EQ(p_texture->t_Params.n_MinFilter, GLenum(GL_LINEAR_MIPMAP_LINEAR));
		EXPECT_TRUE(p_texture->t_Params.b_GenerateMipmap);
	}
	EXPECT_NE(t_run.p_texture0->n_Id, t_run.p_texture1->n_Id);

	// level 0 holds rand()'s bytes as red, green, blue, opaque; the upload
	// built level 1 from it
	std::srand(1);
	GLint n_width0 = 0, n_width1 = 0;
	const TBytes v_level0 = v_ReadTextureLevel(t_run.p_clock_texture->n_Id, 0, n_width0);
	const TBytes v_level1 = v_ReadTextureLevel(t_run.p_clock_texture->n_Id, 1, n_width1);
	ASSERT_EQ(n_width0, 256);
	ASSERT_EQ(n_width1, 128);
	size_t n_wrong = 0;
	for(size_t i = 0; i < v_level0.size(); i += 4) {
		// The declarators are evaluated left to right, so each texel takes three draws in the
		// order red, green, blue. Drawing them before the comparison matters: inside the || chain
		// a mismatch would skip draws and shift every later texel.
		const int n_red = std::rand() & 0xff, n_green = std::rand() & 0xff, n_blue = std::rand() & 0xff;
		n_wrong += v_level0[i] != n_blue || v_level0[i + 1] != n_green ||
			v_level0[i + 2] != n_red || v_level0[i + 3] != 0xff;
	}
	EXPECT_EQ(n_wrong, 0u);
	EXPECT_EQ(n_OffTheBoxAverage(v_level0, n_width0, v_level1, 2), 0u);
	EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

	delete t_run.p_clock_texture;
	delete t_run.p_texture0;
	delete t_run.p_texture1;
	delete p_run_guard;
	p_guard->Update(); // the levels were read behind the guard's back
}
