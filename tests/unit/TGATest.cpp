// The TGA writer: exact file bytes, refused sizes, failing files and what
// it replaces.
#include "image/TGA.h"
#include "tests/support/DirectoryNames.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <functional>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Runs the TGA writer against real files and compares what lands on disk byte by byte. A test
// builds a pixel buffer, wraps it with t_Image, calls b_WriteTGA and reads the file back as
// TBytes, expecting an 18-byte header followed by 4, 3 or 1 bytes per pixel. Later tests cover
// refusals and failures, where the return value, errno and the directory's contents matter
// instead. Some of them change state of the whole process, namely the umask, the file-size limit,
// a signal handler and an alarm, and put it back before the next test.
typedef std::vector<unsigned char> TBytes;

/** A fresh directory per test, removed with everything in it. */
class TGATest : public testing::Test {
protected:
	const CTempDirectory t_dir{"tga"};
	// Declared after t_dir because members are initialised in order of declaration and this one
	// copies from it.
	const std::string s_dir = t_dir.s_dir;

	void SetUp() override
	{
		// A fatal failure in SetUp keeps the test body from running, so no test writes without its
		// directory.
		ASSERT_TRUE(t_dir.b_Made());
	}

	std::string s_Path(const char *p_s_name) const
	{
		return t_dir.s_Path(p_s_name);
	}
};

bool b_Exists(const std::string &s_path)
{
	// access() follows symbolic links, so a dangling link counts as absent.
	return access(s_path.c_str(), F_OK) == 0;
}

TBytes v_ReadFile(const std::string &s_path)
{
	// A file that cannot be opened yields an empty vector, the same as an empty file; callers tell
	// them apart by the size or bytes they expect.
	std::ifstream t_in(s_path, std::ios::binary);
	return TBytes(std::istreambuf_iterator<char>(t_in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string &s_path, const std::string &s_data)
{
	std::ofstream t_out(s_path, std::ios::binary);
	t_out << s_data;
}

/** Pixel buffer from bytes in memory order (blue, green, red, alpha per pixel). */
std::vector<uint32_t> v_Pixels(const TBytes &v_bgra)
{
	// The length must be a multiple of 4: the division rounds down, while memcpy copies every byte
	// given. Copying memory rather than shifting keeps the byte order on any processor; on a
	// little-endian one {0xaa, 0xbb, 0xcc, 0xdd} becomes 0xddccbbaa.
	std::vector<uint32_t> v_pixels(v_bgra.size() / 4);
	std::memcpy(v_pixels.data(), v_bgra.data(), v_bgra.size());
	return v_pixels;
}

// The image only points to p_buffer, so the caller's pixels must outlive it.
TImage t_Image(int n_width, int n_height, bool b_alpha, bool b_grey, uint32_t *p_buffer)
{
	TImage t_image;
	t_image.n_channel_bits = 8;
	t_image.b_grey = b_grey;
	t_image.b_alpha = b_alpha;
	t_image.n_width = n_width;
	t_image.n_height = n_height;
	t_image.p_buffer = p_buffer;
	return t_image;
}

/** The header with every field but type, size and depth at 0, descriptor 0x20. */
TBytes v_Header(unsigned char n_type, int n_width, int n_height, unsigned char n_bits)
{
	// Width and height are stored low byte first: 300 (0x012C) gives 0x2C, 0x01 and 513 (0x0201)
	// gives 0x01, 0x02.
	return TBytes{0, 0, n_type, 0, 0, 0, 0, 0, 0, 0, 0, 0,
		(unsigned char)(n_width & 0xff), (unsigned char)(n_width >> 8),
		(unsigned char)(n_height & 0xff), (unsigned char)(n_height >> 8),
		n_bits, 0x20};
}

} // namespace

TEST_F(TGATest, HeaderAndSizeFollowTheImageKind)
{
	// The first header is spelled out as literal bytes, so the expectation does not rest on
	// v_Header alone. Greyscale counts only without alpha: with both flags set the file is type 2
	// with 32 bits, not type 3 with 8.
	const struct {
		const char *p_s_case;
		int n_width, n_height;
		bool b_alpha, b_grey;
		TBytes v_header;
		size_t n_pixel_bytes;
	} p_case_list[] = {
		{"256x256 with alpha", 256, 256, true, false,
			{0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
			 0x00, 0x01, 0x00, 0x01, 0x20, 0x20}, 4},
		{"256x256 without alpha", 256, 256, false, false, v_Header(2, 256, 256, 24), 3},
		{"non-square, both bytes of the size", 300, 513, true, false, v_Header(2, 300, 513, 32), 4},
		{"largest size the header holds", 65535, 1, false, false, v_Header(2, 65535, 1, 24), 3},
		{"greyscale with alpha is true-colour", 5, 3, true, true, v_Header(2, 5, 3, 32), 4},
		{"greyscale without alpha", 7, 2, false, true, v_Header(3, 7, 2, 8), 1},
		{"empty image", 0, 9, true, false, v_Header(2, 0, 9, 32), 4}
	};
	for(const auto &r_case : p_case_list) {
		SCOPED_TRACE(r_case.p_s_case);
		// The empty image has 0 * 9 = 0 pixels, and data() of an empty vector may be null. The
		// writer must still succeed there and leave just the 18 header bytes.
		std::vector<uint32_t> v_pixels(size_t(r_case.n_width) * size_t(r_case.n_height), 0x80402010U);
		const TImage t_image = t_Image(r_case.n_width, r_case.n_height, r_case.b_alpha,
			r_case.b_grey, v_pixels.data());
		const std::string s_path = s_Path("image.tga");
		ASSERT_TRUE(b_WriteTGA(s_path.c_str(), &t_image));
		const TBytes v_file = v_ReadFile(s_path);
		// Fatal on a mismatch, since the next line takes 18 bytes from the start. For 300 x 513
		// with alpha the size is 18 + 153900 * 4 = 615618.
		ASSERT_EQ(v_file.size(), 18 + v_pixels.size() * r_case.n_pixel_bytes);
		EXPECT_EQ(TBytes(v_file.begin(), v_file.begin() + 18), r_case.v_header);
	}
}

TEST_F(TGATest, PixelsAreWrittenInBufferOrderAsTheirBytes)
{
	// three pixels in a row, then a second row: every byte distinct
	const TBytes v_bgra = {
		0x01, 0x02, 0x03, 0x04,  0x11, 0x12, 0x13, 0x14,  0x21, 0x22, 0x23, 0x24,
		0x31, 0x32, 0x33, 0x34,  0x41, 0x42, 0x43, 0x44,  0xf1, 0xf2, 0xf3, 0xff};
	std::vector<uint32_t> v_pixels = v_Pixels(v_bgra);
	// Rows follow each other without padding or flipping: at 24 bits a row of three pixels takes 9
	// bytes, and the second row starts right at the tenth.
	const struct {
		const char *p_s_case;
		bool b_alpha, b_grey;
		TBytes v_pixel_bytes;
	} p_case_list[] = {
		{"32 bits: blue, green, red, alpha", true, false, v_bgra},
		{"24 bits: the alpha byte dropped", false, false,
			{0x01, 0x02, 0x03,  0x11, 0x12, 0x13,  0x21, 0x22, 0x23,
			 0x31, 0x32, 0x33,  0x41, 0x42, 0x43,  0xf1, 0xf2, 0xf3}},
		{"greyscale with alpha: as 32 bits", true, true, v_bgra},
		{"greyscale: the first byte of each pixel", false, true, {0x01, 0x11, 0x21, 0x31, 0x41, 0xf1}}
	};
	for(const auto &r_case : p_case_list) {
		SCOPED_TRACE(r_case.p_s_case);
		const TImage t_image = t_Image(3, 2, r_case.b_alpha, r_case.b_grey, v_pixels.data());
		const std::string s_path = s_Path("pixels.tga");
		ASSERT_TRUE(b_WriteTGA(s_path.c_str(), &t_image));
		const TBytes v_file = v_ReadFile(s_path);
		ASSERT_GE(v_file.size(), 18u);
		EXPECT_EQ(TBytes(v_file.begin() + 18, v_file.end()), r_case.v_pixel_bytes);
	}
}

TEST_F(TGATest, ImagesLargerThanOneWriteKeepEveryPixelInOrder)
{
	// 1031 by 1027 pixels: more than a megabyte even as greyscale (more than
	// any block a writer converts at once), and no multiple of a power of
	// two; every pixel's bytes differ from its neighbours'
	const int n_width = 1031, n_height = 1027;
	std::vector<uint32_t> v_pixels(size_t(n_width) * n_height);
	// Multiplying by an odd number modulo 2^32 maps different indices to different values, so a
	// lost, repeated or swapped pixel shows. The low byte alone does not repeat within 256 pixels,
	// which serves the greyscale case.
	for(size_t i = 0; i < v_pixels.size(); ++ i)
		v_pixels[i] = uint32_t(i * 2654435761u);
	const TBytes v_memory(reinterpret_cast<const unsigned char*>(v_pixels.data()),
		reinterpret_cast<const unsigned char*>(v_pixels.data() + v_pixels.size()));
	// The byte count also picks the format: 4 sets alpha, 1 sets grey, 3 sets neither. The
	// expected data keeps that many leading bytes of each four-byte pixel.
	for(const size_t n_pixel_bytes : {size_t(4), size_t(3), size_t(1)}) {
		SCOPED_TRACE(n_pixel_bytes);
		TBytes v_expected;
		for(size_t i = 0; i < v_memory.size(); i += 4)
			v_expected.insert(v_expected.end(), v_memory.begin() + long(i), v_memory.begin() + long(i + n_pixel_bytes));
		const TImage t_image = t_Image(n_width, n_height, n_pixel_bytes == 4, n_pixel_bytes == 1, v_pixels.data());
		const std::string s_path = s_Path("large.tga");
		ASSERT_TRUE(b_WriteTGA(s_path.c_str(), &t_image));
		const TBytes v_file = v_ReadFile(s_path);
		ASSERT_EQ(v_file.size(), 18 + v_expected.size());
		EXPECT_TRUE(TBytes(v_file.begin() + 18, v_file.end()) == v_expected);
	}
}

TEST_F(TGATest, SizesTheHeaderCannotHoldAreRefusedWithoutAFile)
{
	// 65536 is the first size past 16 bits, and its two stored bytes would both be 0. 70000 x
	// 70000 is 4900000000 pixels, more than 32 bits count. Two negative sides have a positive
	// product, so testing the product alone would let them through.
	const struct {
		int n_width, n_height;
	} p_case_list[] = {
		{65536, 1}, {1, 65536}, {70000, 70000}, {-1, 4}, {4, -1}, {-65536, -65536}
	};
	uint32_t n_pixel = 0;
	for(const auto &r_case : p_case_list) {
		SCOPED_TRACE(testing::Message() << r_case.n_width << " x " << r_case.n_height);
		// the buffer is never read for a refused size
		const TImage t_image = t_Image(r_case.n_width, r_case.n_height, true, false, &n_pixel);
		EXPECT_FALSE(b_WriteTGA(s_Path("new.tga").c_str(), &t_image));
		EXPECT_FALSE(b_Exists(s_Path("new.tga")));
	}
	// nor is an existing file of that name truncated
	WriteFile(s_Path("old.tga"), "previous contents");
	const TImage t_image = t_Image(65536, 1, true, false, &n_pixel);
	EXPECT_FALSE(b_WriteTGA(s_Path("old.tga").c_str(), &t_image));
	// The size is enough to tell: truncation would leave 0 bytes and a bare header 18, against the
	// 17 of the old text.
	EXPECT_EQ(v_ReadFile(s_Path("old.tga")).size(), std::strlen("previous contents"));
}

TEST_F(TGATest, AnExistingFileIsReplacedEntirely)
{
	const std::string s_path = s_Path("image.tga");
	// Much longer than the new file of 18 + 4 = 22 bytes, so an overwrite in place without
	// truncation would leave a tail of x.
	WriteFile(s_path, std::string(1000, 'x'));
	std::vector<uint32_t> v_pixels = v_Pixels({0xaa, 0xbb, 0xcc, 0xdd});
	const TImage t_image = t_Image(1, 1, true, false, v_pixels.data());
	ASSERT_TRUE(b_WriteTGA(s_path.c_str(), &t_image));
	TBytes v_expected = v_Header(2, 1, 1, 32);
	v_expected.insert(v_expected.end(), {0xaa, 0xbb, 0xcc, 0xdd});
	EXPECT_EQ(v_ReadFile(s_path), v_expected);
}

/** A file-size limit of the process (soft; restored afterwards), with SIGXFSZ ignored. */
class CFileSizeLimit {
public:
	// The signal is ignored before the limit drops, because SIGXFSZ ends the process by default;
	// ignored, the write fails with EFBIG instead. Only the soft limit changes, which an ordinary
	// process may raise again up to the hard one.
	explicit CFileSizeLimit(rlim_t n_bytes)
	{
		getrlimit(RLIMIT_FSIZE, &t_saved);
		p_old_handler = std::signal(SIGXFSZ, SIG_IGN);
		struct rlimit t_limit = t_saved;
		t_limit.rlim_cur = n_bytes;
		b_set = setrlimit(RLIMIT_FSIZE, &t_limit) == 0;
	}
	// The limit goes back first, so the old handler never meets the lowered one. The test reads
	// errno after this has run, so nothing added here may change it.
	~CFileSizeLimit()
	{
		setrlimit(RLIMIT_FSIZE, &t_saved);
		std::signal(SIGXFSZ, p_old_handler);
	}
	// False if the limit was not accepted; the test then stops, as a write without a limit would
	// prove nothing.
	bool b_set;

private:
	struct rlimit t_saved;
	void (*p_old_handler)(int);
};

TEST_F(TGATest, AFailedWriteLeavesTheEarlierFileAndNoTemporaryAndSaysWhy)
{
	std::vector<uint32_t> v_small(4, 0xffffffffU), v_large(size_t(512) * 512, 0x11223344U);
	const std::string s_old = s_Path("old.tga");
	const TBytes v_previous = {'o', 'l', 'd'};
	struct TCase {
		const char *p_s_case;
		std::string s_path;
		TImage t_image;
		rlim_t n_size_limit; // 0: none
		int n_errno;
	};
	// A limit of 10 falls inside the 18-byte header. 100000 falls inside the pixels of even the
	// smallest large image, greyscale with 512 * 512 = 262144 bytes, so each format fails after
	// part of its data is out.
	const TCase p_case_list[] = {
		{"directory missing", s_Path("missing/image.tga"), t_Image(2, 2, true, false, v_small.data()), 0, ENOENT},
		{"the path is a directory", s_dir, t_Image(2, 2, true, false, v_small.data()), 0, EISDIR},
		// replacing the node would remove the device; writing to it makes no file
		{"a device at the name", "/dev/full", t_Image(2, 2, true, false, v_small.data()), 0, EEXIST},
		{"size limit, in the header", s_old, t_Image(2, 2, true, false, v_small.data()), 10, EFBIG},
		{"size limit, midway, 32 bits", s_old, t_Image(512, 512, true, false, v_large.data()), 100000, EFBIG},
		{"size limit, midway, 24 bits", s_old, t_Image(512, 512, false, false, v_large.data()), 100000, EFBIG},
		{"size limit, midway, greyscale", s_old, t_Image(512, 512, false, true, v_large.data()), 100000, EFBIG}
	};
	for(const TCase &r_case : p_case_list) {
		SCOPED_TRACE(r_case.p_s_case);
		// Written anew for each case and before any limit applies. Cases aimed at other paths
		// check it too, as they must not touch it either.
		WriteFile(s_old, "old");
		// Cleared so that a code left by an earlier call cannot pass for the writer's own.
		errno = 0;
		bool b_written;
		if(r_case.n_size_limit) {
			// Lives only in this block, so the limit is gone before the checks and before the next
			// case writes old.tga. A failing ASSERT returns through the destructor and restores it
			// as well.
			CFileSizeLimit t_limit(r_case.n_size_limit);
			ASSERT_TRUE(t_limit.b_set);
			b_written = b_WriteTGA(r_case.s_path.c_str(), &r_case.t_image);
		} else
			b_written = b_WriteTGA(r_case.s_path.c_str(), &r_case.t_image);
		// Saved at once, because the checks below make file calls of their own that may set errno.
		const int n_errno = errno;
		EXPECT_FALSE(b_written);
		EXPECT_EQ(n_errno, r_case.n_errno) << std::strerror(n_errno);
		// the earlier file as it was, and nothing else left in the directory
		EXPECT_EQ(v_ReadFile(s_old), v_previous);
		EXPECT_EQ(v_DirectoryNames(s_dir), std::vector<std::string>{"old.tga"});
	}
	struct stat t_stat;
	// A process with rights to /dev could have swapped the device for a regular file, so its type
	// is checked after the loop.
	ASSERT_EQ(lstat("/dev/full", &t_stat), 0);
	EXPECT_TRUE(S_ISCHR(t_stat.st_mode));
}

TEST_F(TGATest, ALinkOrFIFOAtTheNameIsReplacedNotWrittenThrough)
{
	// an opened FIFO would block for ever: the alarm ends a writer that opens it
	alarm(60);
	std::vector<uint32_t> v_pixels = v_Pixels({0xaa, 0xbb, 0xcc, 0xdd});
	const TImage t_image = t_Image(1, 1, true, false, v_pixels.data());
	TBytes v_expected = v_Header(2, 1, 1, 32);
	v_expected.insert(v_expected.end(), {0xaa, 0xbb, 0xcc, 0xdd});
	const std::string s_name = s_Path("image.tga"), s_target = s_Path("target");
	const struct TCase {
		const char *p_s_case;
		std::function<void()> f_make;
		bool b_target_kept; // the symlink's target exists and keeps its bytes
	} p_case_list[] = {
		{"symlink to a file", [&]() { WriteFile(s_target, "target"); symlink(s_target.c_str(), s_name.c_str()); }, true},
		{"dangling symlink", [&]() { symlink(s_target.c_str(), s_name.c_str()); }, false},
		{"FIFO", [&]() { mkfifo(s_name.c_str(), 0666); }, false}
	};
	for(const TCase &r_case : p_case_list) {
		SCOPED_TRACE(r_case.p_s_case);
		// Needs both names free, since symlink and mkfifo do not replace an existing entry; the
		// unlink calls at the end of each round see to that.
		r_case.f_make();
		EXPECT_TRUE(b_WriteTGA(s_name.c_str(), &t_image));
		struct stat t_stat;
		// lstat looks at the entry itself. With stat, a link still in place would pass as the
		// regular file it points to.
		ASSERT_EQ(lstat(s_name.c_str(), &t_stat), 0);
		EXPECT_TRUE(S_ISREG(t_stat.st_mode));
		EXPECT_EQ(v_ReadFile(s_name), v_expected);
		if(r_case.b_target_kept)
			EXPECT_EQ(v_ReadFile(s_target), TBytes({'t', 'a', 'r', 'g', 'e', 't'}));
		else
			EXPECT_FALSE(b_Exists(s_target));
		unlink(s_name.c_str());
		unlink(s_target.c_str());
	}
	// Cancels the pending alarm, which would otherwise end the process during a later test.
	alarm(0);
}

TEST_F(TGATest, TheFileHasTheModeOfAPlainOpenLessTheUmask)
{
	uint32_t n_pixel = 0;
	const TImage t_image = t_Image(1, 1, true, false, &n_pixel);
	const std::string s_name = s_Path("image.tga");
	for(const mode_t n_umask : {mode_t(022), mode_t(077), mode_t(0)}) {
		SCOPED_TRACE(n_umask);
		// Without this the file of the previous round would exist, and its mode might be carried
		// over to the new one.
		unlink(s_name.c_str());
		const mode_t n_saved = umask(n_umask);
		const bool b_written = b_WriteTGA(s_name.c_str(), &t_image);
		// The umask belongs to the whole process, so it is put back before the ASSERT, which may
		// leave the function.
		umask(n_saved);
		ASSERT_TRUE(b_written);
		struct stat t_stat;
		ASSERT_EQ(stat(s_name.c_str(), &t_stat), 0);
		// The mask drops the file type but keeps the set-id and sticky bits, which must be clear.
		// The umasks 022, 077 and 0 give 0644, 0600 and 0666.
		EXPECT_EQ(t_stat.st_mode & 07777, 0666 & ~n_umask);
	}
}

TEST_F(TGATest, MissingArgumentsAreRefused)
{
	uint32_t n_pixel = 0;
	const TImage t_image = t_Image(1, 1, true, false, &n_pixel);
	EXPECT_FALSE(b_WriteTGA(nullptr, &t_image));
	EXPECT_FALSE(b_WriteTGA(s_Path("a.tga").c_str(), nullptr));
	// A null buffer is refused for an image that has pixels, here 2 x 2, and as with a null image
	// no file may appear under the name.
	const TImage t_no_pixels = t_Image(2, 2, true, false, nullptr);
	EXPECT_FALSE(b_WriteTGA(s_Path("b.tga").c_str(), &t_no_pixels));
	EXPECT_FALSE(b_Exists(s_Path("a.tga")));
	EXPECT_FALSE(b_Exists(s_Path("b.tga")));
}
