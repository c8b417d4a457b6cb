// A close that fails: NFS and some full disks report a lost write only when
// the file is closed (EIO, ENOSPC). close is wrapped at link time in this
// test binary of its own (-Wl,--wrap=close), so that a test can make the
// close of a file written into its directory fail as such a file system
// would; the descriptor is closed all the same, as the kernel does.
#include "image/FileReplacement.h"
#include "image/TGA.h"
#include "tests/support/DirectoryNames.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int __real_close(int n_fd);
extern "C" int __wrap_close(int n_fd);

namespace {

/** The next close of a file in this directory fails with EIO (none when empty). */
std::string s_failing_dir;

/** Whether n_fd is open on a file directly in s_failing_dir (whatever its name is by now). */
bool b_InFailingDirectory(int n_fd)
{
	char p_s_link[64], p_s_path[4096];
	std::snprintf(p_s_link, sizeof(p_s_link), "/proc/self/fd/%d", n_fd);
	const ssize_t n_length = readlink(p_s_link, p_s_path, sizeof(p_s_path) - 1);
	if(n_length <= 0)
		return false;
	p_s_path[n_length] = 0;
	const char *p_s_slash = std::strrchr(p_s_path, '/');
	return p_s_slash && std::string(p_s_path, size_t(p_s_slash - p_s_path)) == s_failing_dir;
}

} // namespace

extern "C" int __wrap_close(int n_fd)
{
	if(s_failing_dir.empty() || !b_InFailingDirectory(n_fd))
		return __real_close(n_fd);
	s_failing_dir.clear();
	__real_close(n_fd);
	errno = EIO;
	return -1;
}

namespace {

std::string s_ReadFile(const std::string &s_path)
{
	std::ifstream t_in(s_path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(t_in), std::istreambuf_iterator<char>());
}

/** Writes a 2 by 1 image through the TGA writer. */
bool b_WriteSmallTGA(const char *p_s_name)
{
	uint32_t p_pixel[2] = {0xff102030u, 0x80405060u};
	TImage t_image;
	t_image.n_channel_bits = 8;
	t_image.b_grey = false;
	t_image.b_alpha = true;
	t_image.n_width = 2;
	t_image.n_height = 1;
	t_image.p_buffer = p_pixel;
	return b_WriteTGA(p_s_name, &t_image);
}

bool b_WriteByReplacement(const char *p_s_name)
{
	CFileReplacement t_file(p_s_name);
	return t_file.b_Opened() && t_file.b_Write("the new file\n", 13) && t_file.b_Commit();
}

TEST(CloseFailure, AFailedCloseKeepsTheEarlierFileRemovesTheTemporaryOneAndReportsEIO)
{
	const struct {
		const char *p_s_writer;
		bool (*p_write)(const char *p_s_name);
	} p_writer_list[] = {{"the replacement", b_WriteByReplacement}, {"the TGA writer", b_WriteSmallTGA}};
	for(const auto &r_writer : p_writer_list) {
		for(const bool b_earlier : {true, false}) {
			SCOPED_TRACE(std::string(r_writer.p_s_writer) + ((b_earlier)? ", an earlier file" : ", no earlier file"));
			const CTempDirectory t_dir("close");
			ASSERT_TRUE(t_dir.b_Made());
			const std::string s_name = t_dir.s_Path("0_empty.tga");
			const std::string s_earlier = "the earlier file\n";
			if(b_earlier) {
				std::ofstream(s_name, std::ios::binary) << s_earlier;
			}
			s_failing_dir = t_dir.s_dir;
			errno = 0;
			EXPECT_FALSE(r_writer.p_write(s_name.c_str()));
			EXPECT_EQ(EIO, errno) << std::strerror(errno);
			EXPECT_EQ("", s_failing_dir) << "no file was closed there";
			s_failing_dir.clear();
			EXPECT_EQ((b_earlier)? std::vector<std::string>{"0_empty.tga"} : std::vector<std::string>(),
				v_DirectoryNames(t_dir.s_dir)) << "the temporary file left, or the name replaced";
			if(b_earlier) {
				EXPECT_EQ(s_earlier, s_ReadFile(s_name));
			}
			// and with a close that works the same write replaces it
			EXPECT_TRUE(r_writer.p_write(s_name.c_str()));
			EXPECT_NE(s_earlier, s_ReadFile(s_name));
			EXPECT_EQ(std::vector<std::string>{"0_empty.tga"}, v_DirectoryNames(t_dir.s_dir));
		}
	}
}

} // namespace
