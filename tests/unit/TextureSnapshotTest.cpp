// The texture snapshot on the fake OpenGL: what it binds, what it reads back
// and what it writes, and what it refuses.
#include "gl/state/State.h"
#include "gl/texture/Texture.h"
#include "image/TextureSnapshot.h"

#include "tests/support/fakegl/FakeGL.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

typedef std::vector<unsigned char> TBytes;

TBytes v_ReadFile(const std::string &s_path)
{
	std::ifstream t_in(s_path, std::ios::binary);
	return TBytes(std::istreambuf_iterator<char>(t_in), std::istreambuf_iterator<char>());
}

class TextureSnapshotTest : public testing::Test {
protected:
	std::string s_path;
	CGLState *p_state = nullptr; ///< the guard the snapshots bind through

	void SetUp() override
	{
		fakegl::Reset();
		char p_s_template[] = "/tmp/kestrava-snapshot.XXXXXX";
		const int n_fd = mkstemp(p_s_template);
		ASSERT_GE(n_fd, 0);
		close(n_fd);
		unlink(p_s_template);
		s_path = p_s_template;
		p_state = new CGLState();
	}

	void TearDown() override
	{
		delete p_state;
		p_state = nullptr;
		unlink(s_path.c_str());
	}
};

} // namespace

TEST_F(TextureSnapshotTest, WritesLevelZeroAsBGRAWithTheTextureBound)
{
	// 3 by 2 texels of RGB: the file holds them as blue, green, red, FF
	fakegl::SetInteger(GL_UNPACK_ALIGNMENT, {1}); // rows as listed, without padding
	const unsigned char p_packed[] = {
		0x10, 0x20, 0x30,  0x11, 0x21, 0x31,  0x12, 0x22, 0x32,
		0x40, 0x50, 0x60,  0x41, 0x51, 0x61,  0x42, 0x52, 0x62};
	CGLTexture_2D t_texture(p_state, 3, 2, GL_RGBA8, false, 0, GL_RGB, GL_UNSIGNED_BYTE, p_packed);
	ASSERT_NE(t_texture.n_Id, 0u);
	CGLTexture_2D t_other(p_state, 1, 1, GL_RGBA8, false, 0, GL_RGB, GL_UNSIGNED_BYTE, p_packed);
	t_texture.Disable(p_state); // the snapshot must bind and enable it again
	fakegl::ClearLog();

	ASSERT_TRUE(b_SaveTextureTGA(p_state, s_path.c_str(), &t_texture));
	// the readback between two error checks: its own errors are told apart
	EXPECT_EQ(fakegl::Log(), (std::vector<std::string>{"glEnable(0x0DE1)",
		"glBindTexture(0x0DE1, 1)", "glGetError()", "glGetTexImage(0x0DE1, 0, 0x80E1, 0x1401, ptr)",
		"glGetError()"}));
	const TBytes v_expected = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 2, 0, 32, 0x20,
		0x30, 0x20, 0x10, 0xff,  0x31, 0x21, 0x11, 0xff,  0x32, 0x22, 0x12, 0xff,
		0x60, 0x50, 0x40, 0xff,  0x61, 0x51, 0x41, 0xff,  0x62, 0x52, 0x42, 0xff};
	EXPECT_EQ(v_ReadFile(s_path), v_expected);
	// left bound and enabled, as the guard records it: binding again is free
	fakegl::ClearLog();
	t_texture.Bind_Enable(p_state);
	EXPECT_EQ(fakegl::Log().size(), 0u);
}

TEST_F(TextureSnapshotTest, ReportsTheWritersFailureWithItsReason)
{
	CGLTexture_2D t_texture(p_state, 2, 2, GL_RGBA8, false, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
	ASSERT_NE(t_texture.n_Id, 0u);
	EXPECT_FALSE(b_SaveTextureTGA(p_state, "/nonexistent-dir/x.tga", &t_texture));
	EXPECT_STREQ(p_s_SnapshotFailure(), std::strerror(ENOENT));
	EXPECT_FALSE(b_SaveTextureTGA(p_state, "/dev/full", &t_texture)); // a device is not replaced
	EXPECT_STREQ(p_s_SnapshotFailure(), std::strerror(EEXIST));
}

TEST_F(TextureSnapshotTest, AReadbackErrorFailsItAnEarlierErrorIsKeptForTheFinalCheck)
{
	CGLTexture_2D t_texture(p_state, 2, 2, GL_RGBA8, false, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
	ASSERT_NE(t_texture.n_Id, 0u);

	// the readback's own error: no file, the error named
	bool b_error_before = true;
	fakegl::ErrorOnCall("glGetTexImage", GL_INVALID_OPERATION);
	EXPECT_FALSE(b_SaveTextureTGA(p_state, s_path.c_str(), &t_texture, &b_error_before));
	EXPECT_STREQ(p_s_SnapshotFailure(), "OpenGL error 0x0502 in the readback");
	EXPECT_NE(access(s_path.c_str(), F_OK), 0);
	EXPECT_FALSE(fakegl::b_ErrorPending());
	EXPECT_FALSE(b_error_before);

	// errors left by earlier code are not the readback's: the file is written,
	// and the caller is told, for its own final check
	fakegl::PushError(GL_INVALID_ENUM);
	fakegl::PushError(GL_INVALID_VALUE);
	EXPECT_TRUE(b_SaveTextureTGA(p_state, s_path.c_str(), &t_texture, &b_error_before));
	EXPECT_EQ(access(s_path.c_str(), F_OK), 0);
	EXPECT_TRUE(b_error_before);
	EXPECT_FALSE(fakegl::b_ErrorPending());
	EXPECT_TRUE(b_SaveTextureTGA(p_state, s_path.c_str(), &t_texture, &b_error_before));
	EXPECT_FALSE(b_error_before);
}

TEST_F(TextureSnapshotTest, AReadbackThatFillsNothingWritesZerosNotTheHeap)
{
	// the implementation lost the texture's storage: the readback succeeds and
	// writes no byte (as some drivers do for a texture never given data);
	// the heap is poisoned, as MALLOC_PERTURB_ does, so that unset bytes show
	CGLTexture_2D t_texture(p_state, 16, 16, GL_RGBA8, false, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
	ASSERT_NE(t_texture.n_Id, 0u);
	fakegl::Textures().erase(t_texture.n_Id);
	mallopt(M_PERTURB, 0xa5);
	const bool b_saved = b_SaveTextureTGA(p_state, s_path.c_str(), &t_texture);
	mallopt(M_PERTURB, 0);
	ASSERT_TRUE(b_saved);
	const TBytes v_file = v_ReadFile(s_path);
	ASSERT_EQ(v_file.size(), 18u + 16 * 16 * 4);
	EXPECT_EQ(TBytes(v_file.begin() + 18, v_file.end()), TBytes(16 * 16 * 4, 0));
}

TEST_F(TextureSnapshotTest, RefusesWhatItCannotReadWithoutTouchingOpenGL)
{
	// a texture whose creation failed has no name of its own: reading
	// OpenGL's texture 0 instead would write pixels of some other image
	fakegl::ErrorOnCall("glTexImage2D", GL_OUT_OF_MEMORY);
	CGLTexture_2D t_failed(p_state, 2, 2, GL_RGBA8, false, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
	ASSERT_EQ(t_failed.n_Id, 0u);
	CGLTexture_2D t_good(p_state, 2, 2, GL_RGBA8, false, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
	fakegl::ClearLog();
	EXPECT_FALSE(b_SaveTextureTGA(p_state, s_path.c_str(), &t_failed));
	EXPECT_FALSE(b_SaveTextureTGA(p_state, s_path.c_str(), nullptr));
	EXPECT_FALSE(b_SaveTextureTGA(nullptr, s_path.c_str(), &t_good)); // no guard
	EXPECT_EQ(fakegl::Log().size(), 0u);
	EXPECT_NE(access(s_path.c_str(), F_OK), 0);
}
