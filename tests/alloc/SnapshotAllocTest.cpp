// Every allocation of a texture snapshot fails in turn: without its pixel
// buffer the snapshot reports failure before it opens the file, so no file
// appears, and the run's snapshot prints its one error line with the reason;
// otherwise the whole image is written.
#include "program/stages/StageSnapshot.h"
#include "program/stages/Stages.h"
#include "gl/state/State.h"
#include "gl/texture/Texture.h"
#include "image/TextureSnapshot.h"
#include "tests/alloc/AllocSweep.h"
#include "tests/alloc/CompleteContext.h"
#include "tests/alloc/OutputCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <memory>
#include <sys/stat.h>

namespace {

const char *const p_s_file = "snapshot.tga";

/** The size of a file, -1 when there is none. */
long n_FileSize(const char *p_s_name)
{
	struct stat t_stat;
	return (stat(p_s_name, &t_stat) == 0)? long(t_stat.st_size) : -1;
}

TEST(SnapshotAllocTest, WithoutItsBufferTheSnapshotSaysSoAndWritesNothing)
{
	alloc::ScriptCompleteContext();
	p_state = new CGLState;
	std::unique_ptr<CGLTexture_2D> p_texture(new CGLTexture_2D(p_state, 256, 256, GL_RGBA8, true, 0,
		GL_RGB, GL_UNSIGNED_BYTE, nullptr));
	ASSERT_NE(0u, p_texture->n_Id);
	const long n_points = alloc::n_Sweep("TGA snapshot", [&](long n_fail) {
		std::remove(p_s_file);
		COutputCapture t_capture;
		alloc::Arm(n_fail);
		const bool b_result = b_StageSnapshot(p_s_file, p_texture.get());
		alloc::Disarm();
		t_capture.Stop();
		EXPECT_EQ(!alloc::b_Injected(), b_result);
		// one error line, the program's: the library prints nothing of its own
		EXPECT_EQ((alloc::b_Injected())? std::string("error: error saving texture to file\n\t") +
			p_s_file + ": not enough memory\n" : "", t_capture.s_Err());
		EXPECT_EQ((alloc::b_Injected())? -1 : 18 + 256 * 256 * 4, n_FileSize(p_s_file));
		EXPECT_EQ(0u, alloc::n_LiveBlockNum());
	});
	EXPECT_EQ(1, n_points);
	p_texture.reset();
	delete p_state;
	p_state = nullptr;
}

} // namespace
