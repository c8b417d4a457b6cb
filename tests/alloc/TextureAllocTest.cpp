// Every allocation of a texture's creation fails in turn on a driver that
// gets zeros for a texture without data: without its zeros the texture is
// still created, uploaded without data as on any other driver, and nothing
// stays allocated.
#include "gl/state/State.h"
#include "gl/texture/Texture.h"
#include "tests/alloc/AllocSweep.h"
#include "tests/support/fakegl/FakeGL.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(TextureAllocTest, WithoutItsZerosATextureIsStillCreatedWithoutData)
{
	fakegl::Reset();
	fakegl::SetString(GL_RENDERER, "zink (llvmpipe (LLVM 15.0.6, 256 bits))");
	CGLState t_guard;
	CGLTextureParams t_detect(GL_TEXTURE_2D); // the capabilities, out of the sweep
	const long n_points = alloc::n_Sweep("texture without data", [&](long n_fail) {
		fakegl::ClearLog();
		alloc::Arm(n_fail);
		const CGLTexture_2D t_texture(&t_guard, 256, 256, GL_RGBA8, true, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
		alloc::Disarm();
		EXPECT_NE(t_texture.n_Id, 0u);
		const std::vector<std::string> v_uploads = fakegl::Calls("glTexImage2D(");
		ASSERT_EQ(v_uploads.size(), 1u);
		EXPECT_EQ(v_uploads[0], (alloc::b_Injected())?
			"glTexImage2D(0x0DE1, 0, 32856, 256, 256, 0, 0x1907, 0x1401, null)" :
			"glTexImage2D(0x0DE1, 0, 32856, 256, 256, 0, 0x1908, 0x1401, ptr)");
		EXPECT_EQ(alloc::n_LiveBlockNum(), 0u);
	});
	// the zeros are an allocation the sweep reached
	EXPECT_GT(n_points, 0);
}

} // namespace
